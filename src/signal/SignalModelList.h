#pragma once

#include <Qt>

class QListWidget;
class QListWidgetItem;
class TGrcItem;
class TGrcLibrary;

// The library item an entry of the "Signal Models" list stands for.
inline constexpr int kGrcItemRole = Qt::UserRole + 1;

// Refills the list with the library's items, in library order, each entry holding its item.
void FillItemList(const TGrcLibrary &library, QListWidget &list);

TGrcItem *grcItemOf(const QListWidgetItem *entry);
