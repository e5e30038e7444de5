#include "AtmegaModel.h"

namespace AtmegaModels {

namespace {

// The largest boot section the three chips can be fused for (1024 words), the one they leave the
// factory with.
constexpr int kBootSectionBytes = 2048;

} // namespace

const QList<AtmegaModel> &table()
{
    static const QList<AtmegaModel> models{
        {'M', QStringLiteral("ATmega88"), 'l', QStringLiteral("Flash 8K"), 'R', 64, 6,
         8 * 1024 - kBootSectionBytes},
        {'F', QStringLiteral("ATmega162"), 'm', QStringLiteral("Flash 16K"), 'S', 128, 7,
         16 * 1024 - kBootSectionBytes},
        {'N', QStringLiteral("ATmega168"), 'm', QStringLiteral("Flash 16K"), 'S', 128, 7,
         16 * 1024 - kBootSectionBytes},
    };
    return models;
}

const AtmegaModel &current()
{
    return table().at(2);
}

} // namespace AtmegaModels
