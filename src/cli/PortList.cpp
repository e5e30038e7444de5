/*
 * Builds the `zub ports` table: one row per catalog entry, with the access check made on its
 * system location.
 */
#include "PortList.h"

namespace PortList {

DataTable table(const QList<PortCatalog::Entry> &entries,
                const QHash<QString, QString> &vendorProducts, const PortAccess &access)
{
    DataTable result{{QStringLiteral("port"), QStringLiteral("device"),
                      QStringLiteral("description"), QStringLiteral("usb"),
                      QStringLiteral("access"), QStringLiteral("fix")},
                     {}};
    for (const PortCatalog::Entry &entry : entries) {
        const PortAccess::Verdict verdict = access.check(entry.systemLocation);
        result.rows.append(
            {entry.name, entry.systemLocation, entry.description,
             vendorProducts.value(entry.systemLocation),
             verdict.canOpen ? QStringLiteral("yes") : QStringLiteral("no: ") + verdict.reason,
             verdict.fix});
    }
    return result;
}

} // namespace PortList
