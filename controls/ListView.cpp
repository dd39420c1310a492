/*
 * Turns a QTreeWidget into a flat report list with 1-based rows. ListItem keeps the row text in
 * column 0 and sub-items in columns 1 to 3. ListView counts the program's own row changes in
 * m_codeChange, so ListItem::setData raises ItemCheck only for check changes made by the player.
 * The mouse and key handlers record the selected row before the base class acts and raise
 * ItemClick when another row ends up selected. edit() delays a slow click's editing with a timer
 * and routes editing through beginLabelEdit, which raises BeforeLabelEdit; the delegate hands the
 * typed text to finishLabelEdit, which raises AfterLabelEdit.
 */
#include "controls/ListView.h"

#include "controls/Units.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Built once, on the first call, and shared by every comparison of rows. It is case-insensitive,
// so "abc" and "ABC" compare equal here.
const QCollator& rowCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::French, QLocale::France));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Sub-items live in columns 1 to 3. For any other k the getters return an empty string or the
// default colour, and the setters do nothing.
bool validSubItem(int k)
{
    return k >= 1 && k <= 3;
}

} // namespace

// Hands the text typed in place to the list view, which raises AfterLabelEdit before storing it.
class ListViewEditDelegate : public QStyledItemDelegate {
public:
    explicit ListViewEditDelegate(ListView* view) : QStyledItemDelegate(view), m_view(view) {}

    // For a column-0 edit in a line edit, the typed text is not stored directly: finishLabelEdit
    // stores it unless an AfterLabelEdit handler cancels or replaces it. Other editors and columns
    // keep the default storing.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Rows are created by ListView::Add as ListItem, so the cast holds for rows made that way.
        auto* item = static_cast<ListItem*>(m_view->itemFromIndex(index));
        if (!line || !item || index.column() != 0) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        m_view->finishLabelEdit(item, line->text());
    }

private:
    ListView* m_view;
};

// ---------------------------------------------------------------------------------------------
// ListItem

ListItem::ListItem() : QTreeWidgetItem(kType) {}

QString ListItem::Text() const
{
    return text(0);
}

void ListItem::SetText(const QString& value)
{
    setText(0, value);
}

QString ListItem::SubItem(int k) const
{
    return validSubItem(k) ? text(k) : QString();
}

void ListItem::SetSubItem(int k, const QString& value)
{
    if (validSubItem(k))
        setText(k, value);
}

// indexOfTopLevelItem counts from 0, so the first row gives 0 + 1 = 1. A row that is not at the
// top level gives -1 + 1 = 0, the same as a row outside any list.
int ListItem::Index() const
{
    QTreeWidget* view = treeWidget();
    return view ? view->indexOfTopLevelItem(const_cast<ListItem*>(this)) + 1 : 0;
}

ListView* ListItem::listView() const
{
    return qobject_cast<ListView*>(treeWidget());
}

// ClearAndSelect with Rows deselects every other row and makes this row the current one on column
// 0. The counter marks the change as the program's own.
void ListItem::Select()
{
    ListView* view = listView();
    if (!view)
        return;
    ++view->m_codeChange;
    view->setCurrentItem(this, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    --view->m_codeChange;
}

bool ListItem::Selected() const
{
    return isSelected();
}

bool ListItem::Checked() const
{
    return checkState(0) == Qt::Checked;
}

// The raised counter makes the setData override skip ItemCheck. A row outside any list raises
// nothing either, because setData finds no view.
void ListItem::SetChecked(bool checked)
{
    ListView* view = listView();
    if (view)
        ++view->m_codeChange;
    setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    if (view)
        --view->m_codeChange;
}

// Bold is applied on top of the font the cell already shows: its own font, otherwise the view's
// font, otherwise the application's. Only the weight changes, so the family and size stay as
// drawn.
static QFont baseFont(const ListItem* item, int column)
{
    if (item->data(column, Qt::FontRole).isValid())
        return item->font(column);
    if (QTreeWidget* view = item->treeWidget())
        return view->font();
    return QApplication::font();
}

// A row whose bold comes only from the view's font reads false, because only a font set on the
// cell itself counts.
bool ListItem::Bold() const
{
    return data(0, Qt::FontRole).isValid() && font(0).bold();
}

void ListItem::SetBold(bool bold)
{
    QFont f = baseFont(this, 0);
    f.setBold(bold);
    setFont(0, f);
}

QColor ListItem::ForeColor() const
{
    // A row whose colour was never set reads as the window-text colour rather than the colour of
    // an empty brush.
    return data(0, Qt::ForegroundRole).isValid() ? foreground(0).color() : ListView::WindowTextColor();
}

void ListItem::SetForeColor(const QColor& colour)
{
    setForeground(0, colour);
}

bool ListItem::SubItemBold(int k) const
{
    return validSubItem(k) && data(k, Qt::FontRole).isValid() && font(k).bold();
}

void ListItem::SetSubItemBold(int k, bool bold)
{
    if (!validSubItem(k))
        return;
    QFont f = baseFont(this, k);
    f.setBold(bold);
    setFont(k, f);
}

QColor ListItem::SubItemForeColor(int k) const
{
    if (validSubItem(k) && data(k, Qt::ForegroundRole).isValid())
        return foreground(k).color();
    return ListView::WindowTextColor();
}

void ListItem::SetSubItemForeColor(int k, const QColor& colour)
{
    if (validSubItem(k))
        setForeground(k, colour);
}

// Rows are compared on the sort column with the collator. When the collator finds them equal,
// plain code-unit order breaks the tie: "ABC" sorts before "abc" because 'A' (65) is less than 'a'
// (97), so the order never depends on insertion.
bool ListItem::operator<(const QTreeWidgetItem& other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const int c = rowCollator().compare(text(column), other.text(column));
    if (c != 0)
        return c < 0;
    return text(column) < other.text(column);
}

// Only column 0's check state is watched. Comparing the state before and after means that writing
// the state a row already has raises nothing. ItemCheck is raised only while m_codeChange is 0,
// that is, when the player ticks or unticks the row.
void ListItem::setData(int column, int role, const QVariant& value)
{
    if (role != Qt::CheckStateRole || column != 0) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    const Qt::CheckState before = checkState(0);
    QTreeWidgetItem::setData(column, role, value);
    ListView* view = listView();
    if (view && view->m_codeChange == 0 && checkState(0) != before)
        view->itemCheckChangedByPlayer(this);
}

// ---------------------------------------------------------------------------------------------
// ListView

ListView::ListView(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setHeaderHidden(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    // Editing stays off until SetLabelEdit turns it on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    // Columns keep the widths given in twips by ColumnsAdd. The user cannot resize them, and the
    // last column does not stretch.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    // One column is present from the start, so rows have their text column even before any
    // ColumnsAdd.
    setColumnCount(1);
    setItemDelegate(new ListViewEditDelegate(this));

    m_slowClickEdit.setSingleShot(true);
    connect(&m_slowClickEdit, &QTimer::timeout, this, [this] {
        // When the timer fires, editing starts only if label editing is still on, a current row
        // exists and no editor is already open.
        if (m_labelEdit && currentIndex().isValid() && state() != QAbstractItemView::EditingState)
            beginLabelEdit(currentIndex(), nullptr);
    });

    // A click on a row's check box ticks it (ItemCheck); it is not a click on the row.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // m_clickToggledCheck is set during this same click when it ticked the row's box.
        // m_clickReported tells mouseReleaseEvent that ItemClick has already been raised, so it is
        // not raised twice.
        if (m_clickToggledCheck || !item)
            return;
        m_clickReported = true;
        emit ItemClick(static_cast<ListItem*>(item));
    });
}

QColor ListView::WindowTextColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}

void ListView::ColumnsClear()
{
    m_align.clear();
    m_widthTwips.clear();
    setColumnCount(1);
    setColumnHidden(0, false);
}

// A negative width is stored as 0, which hides the column while keeping its texts. The column
// count follows the number of columns added and never drops below 1.
void ListView::ColumnsAdd(int widthTwips, Align align)
{
    m_align.append(align);
    m_widthTwips.append(qMax(0, widthTwips));
    setColumnCount(qMax(1, int(m_align.size())));
    applyColumnWidths();
    // Rows already there take the alignment of the new column.
    const int column = m_align.size() - 1;
    const Qt::Alignment a = (align == Align::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setTextAlignment(column, a);
}

// A column outside the list reads 0, the same as a hidden column.
int ListView::ColumnWidthTwips(int column) const
{
    return column >= 0 && column < m_widthTwips.size() ? m_widthTwips[column] : 0;
}

// A zero width hides the column instead of sizing it to 0 pixels. Only positive widths are
// converted and applied.
void ListView::applyColumnWidths()
{
    for (int i = 0; i < m_widthTwips.size(); ++i) {
        setColumnHidden(i, m_widthTwips[i] == 0);
        if (m_widthTwips[i] > 0)
            setColumnWidth(i, twipsToPixels(m_widthTwips[i]));
    }
}

int ListView::Width() const
{
    return width() * kTwipsPerPixel;
}

// The counter is raised so that nothing done to the rows as they go counts as the player's action.
void ListView::Clear()
{
    ++m_codeChange;
    clear();
    --m_codeChange;
}

// New rows take the check-box and editing settings in force now. Their unchecked state is set
// while the counter is raised, so adding a row never raises ItemCheck.
ListItem* ListView::Add()
{
    ++m_codeChange;
    auto* item = new ListItem;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_checkboxes)
        flags |= Qt::ItemIsUserCheckable;
    if (m_labelEdit)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    for (int c = 0; c < m_align.size(); ++c)
        item->setTextAlignment(c, (m_align[c] == Align::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (m_checkboxes)
        item->setCheckState(0, Qt::Unchecked);
    addTopLevelItem(item);
    --m_codeChange;
    return item;
}

int ListView::Count() const
{
    return topLevelItemCount();
}

ListItem* ListView::Item(int position) const
{
    // Positions are 1-based: position 1 reads topLevelItem(0), and 0 or anything past Count gives
    // nullptr.
    if (position < 1 || position > topLevelItemCount())
        return nullptr;
    return static_cast<ListItem*>(topLevelItem(position - 1));
}

QList<ListItem*> ListView::Items() const
{
    QList<ListItem*> rows;
    rows.reserve(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i)
        rows.append(static_cast<ListItem*>(topLevelItem(i)));
    return rows;
}

ListItem* ListView::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The view allows single selection only, so the list holds at most one row.
    return selected.isEmpty() ? nullptr : static_cast<ListItem*>(selected.first());
}

// Turning boxes on gives an unchecked box only to rows that have no state yet. Turning them off
// removes the state entirely so the box disappears. The raised counter keeps that removal, which
// can turn Checked into Unchecked, from raising ItemCheck.
void ListView::SetCheckboxes(bool on)
{
    m_checkboxes = on;
    ++m_codeChange;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        item->setFlags(on ? item->flags() | Qt::ItemIsUserCheckable : item->flags() & ~Qt::ItemIsUserCheckable);
        if (on && !item->data(0, Qt::CheckStateRole).isValid())
            item->setCheckState(0, Qt::Unchecked);
        else if (!on)
            item->setData(0, Qt::CheckStateRole, QVariant());
    }
    --m_codeChange;
}

void ListView::SetLabelEdit(bool on)
{
    m_labelEdit = on;
    // Editing starts on a click on the already selected row or on the edit key (F2).
    setEditTriggers(on ? (QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        item->setFlags(on ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    }
}

// This goes through the edit() override as F2 does, so BeforeLabelEdit can still refuse. It
// returns false when no row is selected or label editing is off.
bool ListView::StartLabelEdit()
{
    ListItem* item = SelectedItem();
    if (!item || !m_labelEdit)
        return false;
    return edit(indexFromItem(item, 0), QAbstractItemView::EditKeyPressed, nullptr);
}

// With sorting enabled the view keeps its order as rows change. Turning sorting off leaves the
// rows in their current order.
void ListView::SetSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted) {
        header()->setSortIndicator(m_sortKey, Qt::AscendingOrder);
        setSortingEnabled(true);
        sortItems(m_sortKey, Qt::AscendingOrder);
    } else {
        setSortingEnabled(false);
    }
}

bool ListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // m_doubleClickDown is cleared on every press. Setting it here stops the release that ends a
    // double-click from starting a slow-click edit.
    if (trigger == QAbstractItemView::DoubleClicked)
        m_doubleClickDown = true;
    if (trigger == QAbstractItemView::DoubleClicked || trigger == QAbstractItemView::CurrentChanged)
        m_slowClickEdit.stop();
    // Without label editing, on an invalid index or while an editor is open, the base class
    // decides.
    if (!m_labelEdit || !index.isValid() || state() == QAbstractItemView::EditingState)
        return QTreeWidget::edit(index, trigger, event);

    if (trigger == QAbstractItemView::SelectedClicked) {
        // The click goes to the row's delegate first (a check box). The editing starts once the
        // time of a double-click has passed without a second click: a double-click edits
        // nothing. The wait is kept here rather than by Qt's delayed editing, which comes back
        // through QAbstractItemView::edit(index), and that writes a warning on the terminal
        // whenever BeforeLabelEdit refuses the row.
        if (QTreeWidget::edit(index, QAbstractItemView::NoEditTriggers, event))
            return true;
        // The release that ends a double-click comes as one more click on the selected row where
        // the row's check box took the double-click, the mouse having moved onto the row's text
        // meanwhile (the toolkit drops that release itself otherwise).
        if (m_doubleClickDown || !(editTriggers() & trigger) || !selectionModel()->isSelected(index))
            return false;
        m_slowClickEdit.start(QApplication::doubleClickInterval());
        return true;
    }
    // A trigger the view is not set for is left to the base class. Allowed triggers, and
    // AllEditTriggers, go on to beginLabelEdit.
    if (trigger != QAbstractItemView::AllEditTriggers && !(editTriggers() & trigger))
        return QTreeWidget::edit(index, trigger, event);
    // F2 starts at once, also while a click waits.
    m_slowClickEdit.stop();
    return beginLabelEdit(index, event);
}

// Only the row text is edited, so the index moves to column 0. An unselected row is selected
// first, without an event, so that the edited row and the selected row are the same. cancel is
// read right after emit, so only a handler connected directly can refuse.
bool ListView::beginLabelEdit(const QModelIndex& index, QEvent* event)
{
    const QModelIndex first = index.sibling(index.row(), 0);
    auto* item = static_cast<ListItem*>(itemFromIndex(first));
    if (!item)
        return false;
    if (!item->isSelected())
        item->Select();
    bool cancel = false;
    emit BeforeLabelEdit(cancel);
    if (cancel)
        return false;
    // This calls the base class directly, so the opening editor does not come back through this
    // class's own edit().
    return QTreeWidget::edit(first, QAbstractItemView::AllEditTriggers, event);
}

// Handlers may rewrite newString, and the possibly rewritten text is what gets stored. Cancelling
// keeps the old text. SetText does not touch the check state, so storing raises no ItemCheck.
void ListView::finishLabelEdit(ListItem* item, const QString& typed)
{
    bool cancel = false;
    QString newString = typed;
    emit AfterLabelEdit(cancel, newString);
    if (!cancel)
        item->SetText(newString);
}

// The flag is set so that the itemClicked handler, mouseReleaseEvent and keyPressEvent raise no
// ItemClick for this same action.
void ListView::itemCheckChangedByPlayer(ListItem* item)
{
    m_clickToggledCheck = true;
    emit ItemCheck(item);
}

// Examples: Ctrl+click on the selected row asks for Deselect or Toggle, and a click below the last
// row asks for Clear on an invalid index. Both become NoUpdate, so the row stays selected.
QItemSelectionModel::SelectionFlags ListView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
    // Only the player's clicks and keys come with an event; they move the selection from row
    // to row but never take it away.
    if (event
        && (command.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)
            || (!index.isValid() && command.testFlag(QItemSelectionModel::Clear))))
        return QItemSelectionModel::NoUpdate;
    return command;
}

// The persistent index stays valid while rows are sorted or removed. With no row selected, nothing
// is raised.
void ListView::reportSelectionMove(const QPersistentModelIndex& before)
{
    ListItem* now = SelectedItem();
    if (now && indexFromItem(now, 0) != before)
        emit ItemClick(now);
}

QPersistentModelIndex ListView::selectedIndex() const
{
    ListItem* row = SelectedItem();
    return row ? QPersistentModelIndex(indexFromItem(row, 0)) : QPersistentModelIndex();
}

// The flags for each click are reset before the base class handles the press, because the press
// itself may tick a box through setData.
void ListView::mousePressEvent(QMouseEvent* event)
{
    m_clickToggledCheck = false;
    m_clickReported = false;
    m_doubleClickDown = false;
    m_selectedBeforePress = selectedIndex();
    QTreeWidget::mousePressEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent* event)
{
    // itemClicked is emitted from within the base class's release handling, so by the time it
    // returns, m_clickReported shows whether ItemClick was already raised.
    QTreeWidget::mouseReleaseEvent(event);
    // A press on one row released on another, or a drag, selects without a click.
    if (!m_clickReported && !m_clickToggledCheck)
        reportSelectionMove(m_selectedBeforePress);
    // Stays set until the next press resets it.
    m_clickReported = true;
}

void ListView::keyPressEvent(QKeyEvent* event)
{
    // The selection is recorded before the key is handled; arrows and similar keys move it inside
    // the base class.
    const QPersistentModelIndex before = selectedIndex();
    m_clickToggledCheck = false;
    QTreeWidget::keyPressEvent(event);
    // No ItemClick is raised when the key opened an editor or when Space ticked a box.
    if (state() != QAbstractItemView::EditingState && !m_clickToggledCheck)
        reportSelectionMove(before);
}
