/*
 * Shows a list of library families and a list of the current family's signal models, and reports
 * which model is chosen. Selecting a family refills the model list. Selecting a model stores it
 * and emits selectedItemChanged only when it differs from the last one. reloadLists must run
 * whenever the libraries change, since model entries refer to library items.
 */
#include "LedSignePage.h"

#include "GrcLibraries.h"
#include "SignalModelDelegate.h"
#include "SignalModelList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kListColumnWidth = 220;

QListWidget *labelledList(const QString &caption, const QString &objectName, QVBoxLayout *column)
{
    auto *label = new QLabel(caption);
    auto *list = new QListWidget;
    list->setObjectName(objectName);
    list->setAccessibleName(caption);
    label->setBuddy(list);
    column->addWidget(label);
    column->addWidget(list);
    return list;
}

} // namespace

LedSignePage::LedSignePage(GrcLibraries &libraries, QWidget *parent)
    : QWidget(parent), m_libraries(libraries)
{
    setObjectName(QStringLiteral("LedSigne"));
    auto *column = new QVBoxLayout;
    m_families = labelledList(tr("Families"), QStringLiteral("Families"), column);
    m_signalModels = labelledList(tr("Signal Models"), QStringLiteral("SignalModels"), column);
    // The model list gets four times the height share of the family list.
    column->setStretchFactor(m_families, 1);
    column->setStretchFactor(m_signalModels, 4);

    m_signalModels->setItemDelegate(new SignalModelDelegate(m_signalModels));
    m_signalModels->setUniformItemSizes(true);
    // Models can only be dragged out of the list; nothing is dropped into it.
    m_signalModels->setDragEnabled(true);
    m_signalModels->setDragDropMode(QAbstractItemView::DragOnly);

    auto *listsPanel = new QWidget;
    listsPanel->setLayout(column);
    listsPanel->setFixedWidth(kListColumnWidth);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(listsPanel);
    layout->addStretch(1);

    connect(m_families, &QListWidget::currentRowChanged, this, &LedSignePage::showFamily);
    connect(m_signalModels, &QListWidget::currentRowChanged, this, &LedSignePage::chooseModel);
}

void LedSignePage::reloadLists()
{
    // The entries point into the libraries: drop them all before anything else.
    const QSignalBlocker blockModels(m_signalModels);
    m_signalModels->clear();
    // The current selection is dropped, and listeners are told only when there was one.
    if (m_selectedItem) {
        m_selectedItem = nullptr;
        emit selectedItemChanged(nullptr);
    }
    {
        // Blocked so that clearing and refilling do not call showFamily with passing rows.
        const QSignalBlocker blockFamilies(m_families);
        m_families->clear();
        m_families->addItems(m_libraries.names());
    }
    // This runs after the family blocker ends, so showFamily fills the models; the model list
    // stays blocked, so filling it does not choose a model.
    if (m_families->count() > 0)
        m_families->setCurrentRow(0);
}

void LedSignePage::showFamily(int row)
{
    // Rows outside the libraries, such as −1 from an emptied list, are ignored.
    if (row < 0 || row >= m_libraries.size())
        return;
    const QSignalBlocker blockModels(m_signalModels);
    fillItemList(m_libraries.at(row), *m_signalModels);
}

void LedSignePage::chooseModel(int row)
{
    GrcItem *item = grcItemOf(m_signalModels->item(row));
    // An entry without an item, or the item already chosen, emits nothing.
    if (!item || item == m_selectedItem)
        return;
    m_selectedItem = item;
    emit selectedItemChanged(item);
}
