#include "AtmegaModel.h"

namespace AtmegaModels {

const QList<AtmegaModel> &table()
{
    static const QList<AtmegaModel> models{
        {'M', QStringLiteral("ATmega88"), 'l', QStringLiteral("Flash 8K"), 'R', 64, 6},
        {'F', QStringLiteral("ATmega162"), 'm', QStringLiteral("Flash 16K"), 'S', 128, 7},
        {'N', QStringLiteral("ATmega168"), 'm', QStringLiteral("Flash 16K"), 'S', 128, 7},
    };
    return models;
}

const AtmegaModel &current()
{
    return table().at(2);
}

} // namespace AtmegaModels
