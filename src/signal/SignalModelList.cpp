/*
 * Fills a Qt list widget with a library's items and recovers the item behind an entry from a raw
 * pointer stored under kGrcItemRole; the list does not own the items.
 */
#include "SignalModelList.h"

#include "GrcLibrary.h"

#include <QListWidget>

void FillItemList(const TGrcLibrary &library, QListWidget &list)
{
    // Repainting is paused so that refilling does not redraw once per entry.
    list.setUpdatesEnabled(false);
    list.clear();
    for (const auto &item : library) {
        auto *entry = new QListWidgetItem(item->Name, &list);
        entry->setData(kGrcItemRole, QVariant::fromValue(static_cast<void *>(item.get())));
    }
    list.setUpdatesEnabled(true);
}

TGrcItem *grcItemOf(const QListWidgetItem *entry)
{
    return entry ? static_cast<TGrcItem *>(entry->data(kGrcItemRole).value<void *>()) : nullptr;
}
