#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The names behind the manufacturer ids decoders report in CV 8.
class Manufacturers
{
public:
    // Lines "id<TAB>name"; lines starting with '#', blank lines and lines that do not name an
    // id from 0 to 255 are passed over.
    static Manufacturers fromTable(const QByteArray &tsv);
    // The table shipped with the program.
    static const Manufacturers &shipped();

    // The name, "unknown (n)" for an id nobody was given; ours says that it is our own make.
    QString nameOf(int id) const;
    bool isKnown(int id) const { return m_names.contains(id); }
    int count() const { return int(m_names.size()); }

private:
    QHash<int, QString> m_names;
};
