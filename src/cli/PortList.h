#pragma once

#include "DataTable.h"
#include "PortAccess.h"
#include "PortCatalog.h"

#include <QHash>

// `zub ports`: every port under each of its names, with its USB identity and whether this user
// may open it (and if not, why and the fix).
namespace PortList {

// vendorProducts: "vvvv:pppp" by system location, for the USB adapters.
DataTable table(const QList<PortCatalog::Entry> &entries,
                const QHash<QString, QString> &vendorProducts, const PortAccess &access);

} // namespace PortList
