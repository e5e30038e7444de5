#pragma once

#include <QString>

// How a flash ended, the decoder write and the Programmer update alike.
enum class FlashOutcome {
    Written,
    ModelMismatch,
    BadImage,
    PortFailed,
    NoBootloaderStart,
    NoPrompt,
    WrongMicroprocessor,
    NotIdentified,
    PagesFailed,
    Cancelled,
};

struct FlashResult
{
    FlashOutcome outcome = FlashOutcome::Written;
    QString message; // for a message box; empty when there is nothing to show
    QString attachedModelText;

    static FlashResult ended(FlashOutcome outcome, const QString &message = {})
    {
        FlashResult result;
        result.outcome = outcome;
        result.message = message;
        return result;
    }
};
