#pragma once

#include <Qt>

class QListWidget;
class QListWidgetItem;
class GrcItem;
class GrcLibrary;

// The library item an entry of the "Signal Models" list stands for.
inline constexpr int kGrcItemRole = Qt::UserRole + 1;

// Refills the list with the library's items, in library order, each entry holding its item.
void fillItemList(const GrcLibrary &library, QListWidget &list);

GrcItem *grcItemOf(const QListWidgetItem *entry);
