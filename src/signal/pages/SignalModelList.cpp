/*
 * Ties list entries to library items: each entry keeps a non-owning pointer to its item, so it
 * refers to the item only while the library holds it, and a null entry yields no item.
 */
#include "SignalModelList.h"

#include "GrcLibrary.h"

#include <QListWidget>

void fillItemList(const GrcLibrary &library, QListWidget &list)
{
    list.setUpdatesEnabled(false);
    list.clear();
    for (const auto &item : library) {
        auto *entry = new QListWidgetItem(item->name, &list);
        entry->setData(kGrcItemRole, QVariant::fromValue(static_cast<void *>(item.get())));
    }
    list.setUpdatesEnabled(true);
}

GrcItem *grcItemOf(const QListWidgetItem *entry)
{
    return entry ? static_cast<GrcItem *>(entry->data(kGrcItemRole).value<void *>()) : nullptr;
}
