#pragma once
// The selected line of a single-selection list box: the line the player sees selected, or
// nullptr. The current line (the one with the focus frame) can stand without a selection, after
// Ctrl+click or Ctrl+Space on it, so whatever acts on "the selected line" reads this one.

#include <QListWidget>

inline QListWidgetItem* selectedLine(const QListWidget* list)
{
    const QList<QListWidgetItem*> lines = list->selectedItems();
    return lines.isEmpty() ? nullptr : lines.first();
}
