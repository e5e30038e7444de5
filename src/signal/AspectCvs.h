#pragma once

#include <QList>
#include <QString>

class SignalLayout;

// One row of the "Aspect CV's" or "Controller CV's" grid.
struct CvGridRow
{
    int cv = 0;
    int value = 0;
    QString description;
    bool checked = false;
    int aspect = 0;    // aspect rows only
    QString outSignal; // aspect rows only: the owning slot of outputs 1..8, digit by digit

    bool operator==(const CvGridRow &) const = default;
};

// Where "Write to CV" puts its values: the CV table of the CV page, found by CV number. CVs the
// table does not hold are skipped.
class CvTableWriter
{
public:
    virtual ~CvTableWriter() = default;
    virtual void setCv(int cv, int value, const QString &description, bool checked) = 0;
};

namespace AspectCvs {

inline constexpr int kDefaultStartCv = 129;
// "Write to CV" covers this many CVs from StartCV on: 48 aspects of four bytes.
inline constexpr int kAspectCvSpan = 192;

// Four checked rows per aspect row of the layout's table, none when it has a single row.
QList<CvGridRow> aspectRows(const SignalLayout &layout, int startCv);

// The decoder's fixed controller CVs, unchecked.
QList<CvGridRow> controllerRows();

// The CV of a controller row's maximum intensity for output k: 50 + k.
inline int maxIntensityCv(int output)
{
    return 50 + output;
}

// The toolkit's message for a number field whose text is not a whole number.
QString notAnIntegerMessage(const QString &text);

// What goes into the CV table, in order: the checked controller rows, the checked aspect rows, and
// a cleared, unchecked entry for every CV of the aspect span beyond the aspect rows.
QList<CvGridRow> cvTableEntries(const QList<CvGridRow> &controller, const QList<CvGridRow> &aspect,
                                int startCv);

// Hands each entry to the CV table.
void writeToCvTable(const QList<CvGridRow> &entries, CvTableWriter &table);

} // namespace AspectCvs
