#pragma once
// A report-mode list view: rows of a text and up to three sub-items, 1-based positions,
// columns of given width (0 hides a column that still holds its texts) and alignment,
// bold and colour per row text and per sub-item, check boxes, one selected row, sorting on
// column 0 and in-place editing of the row text.
//
// Events come from the player only: selecting or ticking a row from code raises nothing.
// Whenever the player leaves another row selected (a click, a drag, the keyboard), ItemClick
// follows for that row, unless the same click ticked or unticked it (ItemCheck). Once a row is
// selected, the player cannot leave the list without one: Ctrl+click or Ctrl+Space on the
// selected row and a click beside the rows keep it selected.

#include <QColor>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>
#include <QTimer>
#include <QTreeWidget>

class ListView;

class ListItem : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    ListItem();

    // Row text (column 0).
    QString Text() const;
    void SetText(const QString& text);

    // Sub-item k (1..3); a sub-item never set reads as "".
    QString SubItem(int k) const;
    void SetSubItem(int k, const QString& text);

    // Display position, 1-based; 0 for a row outside a list.
    int Index() const;

    // Makes the row the list's only selected row (no event).
    void Select();
    bool Selected() const;

    // Check state (no event when written).
    bool Checked() const;
    void SetChecked(bool checked);

    // Style of the row text.
    bool Bold() const;
    void SetBold(bool bold);
    QColor ForeColor() const;
    void SetForeColor(const QColor& colour);

    // Style of sub-item k alone.
    bool SubItemBold(int k) const;
    void SetSubItemBold(int k, bool bold);
    QColor SubItemForeColor(int k) const;
    void SetSubItemForeColor(int k, const QColor& colour);

    ListView* listView() const;

    bool operator<(const QTreeWidgetItem& other) const override;
    void setData(int column, int role, const QVariant& value) override;
};

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    enum class Align { Left, Right };

    explicit ListView(QWidget* parent = nullptr);

    // Columns (ColumnHeaders).
    void ColumnsClear();
    void ColumnsAdd(int widthTwips, Align align = Align::Left);
    int ColumnCount() const { return m_align.size(); }
    int ColumnWidthTwips(int column) const;

    // The list view's own width in twips.
    int Width() const;

    // Rows (ListItems).
    void Clear();
    ListItem* Add();
    int Count() const;
    ListItem* Item(int position) const;   // 1-based; nullptr outside 1..Count
    QList<ListItem*> Items() const;       // every row in display order

    ListItem* SelectedItem() const;

    // Check boxes on every row.
    void SetCheckboxes(bool on);
    bool Checkboxes() const { return m_checkboxes; }

    // In-place editing of the row text by the player.
    void SetLabelEdit(bool on);
    bool LabelEdit() const { return m_labelEdit; }
    // Starts editing the selected row's text as the player's F2 does; false when refused.
    bool StartLabelEdit();

    // SortKey / Sorted: ascending order on column 0, kept while rows change.
    void SetSortKey(int column) { m_sortKey = column; }
    int SortKey() const { return m_sortKey; }
    void SetSorted(bool sorted);
    bool Sorted() const { return m_sorted; }

    // The window-text colour used for rows without a colour of their own.
    static QColor WindowTextColor();

signals:
    void ItemClick(ListItem* item);
    void ItemCheck(ListItem* item);
    void BeforeLabelEdit(bool& cancel);
    void AfterLabelEdit(bool& cancel, QString& newString);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class ListItem;
    friend class ListViewEditDelegate;
    void itemCheckChangedByPlayer(ListItem* item);
    // Raises BeforeLabelEdit for the row of `index` and, unless refused, opens its editor.
    bool beginLabelEdit(const QModelIndex& index, QEvent* event);
    void finishLabelEdit(ListItem* item, const QString& typed);
    void applyColumnWidths();
    // Raises ItemClick for the selected row when the player's action left another row
    // selected than `before`.
    void reportSelectionMove(const QPersistentModelIndex& before);
    QPersistentModelIndex selectedIndex() const;

    QList<Align> m_align;
    QList<int> m_widthTwips;
    bool m_checkboxes = false;
    bool m_labelEdit = false;
    bool m_sorted = false;
    int m_sortKey = 0;
    int m_codeChange = 0;   // > 0 while the program itself changes a row
    bool m_clickToggledCheck = false;   // the click or key under way ticked or unticked a row
    bool m_clickReported = false;       // the click under way raised ItemClick
    QPersistentModelIndex m_selectedBeforePress;
    // A click on the selected row starts its editing once no second click has come.
    QTimer m_slowClickEdit;
    bool m_doubleClickDown = false;   // the press under way is a double-click's second one
};
