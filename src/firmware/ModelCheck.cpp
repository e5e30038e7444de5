#include "ModelCheck.h"

namespace ModelCheck {

Result evaluate(const QList<std::optional<quint8>> &reads, const QString &fileModel)
{
    Result result;
    for (int i = 0; i < kModelCvs.size(); ++i) {
        if (i >= reads.size() || !reads[i]) {
            result.logLine = kBusyLog;
            // A decoder whose model could not be read never matches, whatever the file names.
            return result;
        }
        result.attachedModel += quint32(*reads[i]) << (8 * i);
    }
    result.attachedText = QStringLiteral("%1").arg(result.attachedModel, 8, 10, QLatin1Char('0'));
    result.logLine = QStringLiteral("Attached device Model:") + result.attachedText;
    result.matches = result.attachedText == fileModel || result.attachedModel == kAnyModel;
    return result;
}

} // namespace ModelCheck
