#pragma once

#include <QString>

#include <optional>

// One CV a burst write sends, as the rows show it.
struct BurstRow
{
    int cv = 0;
    quint8 value = 0;
    // The texts the log quotes.
    QString cvText;
    QString valueText;
};

// What a burst write works on: where its rows come from and how the decoder's identity is read
// and shown.
class BurstRows
{
public:
    virtual ~BurstRows() = default;

    // Claims the rows for a run; false, after telling the user why, when none can start.
    virtual bool begin() = 0;
    // Reads the identity CV as the CV Read button does and returns the value then shown for it.
    virtual QString readIdentity(int cv) = 0;
    // Takes the rows to write (the user may have changed them meanwhile); false, after telling the
    // user why, when there are none to take.
    virtual bool takeRows() = 0;
    // The next row to send, shown as under way; nullopt after the last.
    virtual std::optional<BurstRow> nextRow() = 0;
    virtual void finish() = 0;
};
