#pragma once

#include <QWidget>

class QListWidget;
class GrcItem;
class GrcLibraries;

// The "Led Signe" page: the library lists from which signals are chosen.
class LedSignePage : public QWidget
{
    Q_OBJECT

public:
    explicit LedSignePage(GrcLibraries &libraries, QWidget *parent = nullptr);

    // Fills "Families" from the loaded libraries and shows the first family's models.
    void reloadLists();

    // The library item last chosen in "Signal Models", or none.
    GrcItem *selectedItem() const { return m_selectedItem; }

    QListWidget *familiesList() const { return m_families; }
    QListWidget *signalModelsList() const { return m_signalModels; }

signals:
    void selectedItemChanged(GrcItem *item);

private:
    void showFamily(int row);
    void chooseModel(int row);

    GrcLibraries &m_libraries;
    QListWidget *m_families;
    QListWidget *m_signalModels;
    GrcItem *m_selectedItem = nullptr;
};
