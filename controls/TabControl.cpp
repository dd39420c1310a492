/*
 * Lays out the tabs of a TabControl in rows, paints them and turns the player's clicks and arrow
 * keys into tab changes. TabControl keeps one TabInfo record per tab and one rectangle per tab in
 * m_rects; relayout fills those rectangles, with empty ones for hidden tabs, and sizes the strip
 * and the pages. TabStrip, a friend child widget, reads m_tabs, m_current and tabRect to paint,
 * and sends each choice to playerChose. playerChose checks the tab, then calls SetTab, which shows
 * the chosen page, moves its row next to the page and emits Click. Setters that change the number
 * of rows call relayout, while caption and enabled changes only repaint the strip.
 */
#include "controls/TabControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

// The strip of tabs drawn above the pages; it forwards the player's choices.
class TabStrip : public QWidget {
public:
    explicit TabStrip(TabControl* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName("tabStrip");
        // Tab focus only, so the strip is reached by the keyboard; playerChose gives it focus
        // itself after a click.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Two passes: other tabs first, then the current tab, whose widened rectangle is drawn
        // over its neighbours and one pixel into the page frame.
        const int n = m_owner->Tabs();
        // Tabs of the current tab's row last, so that the current tab joins the page.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < n; ++i) {
                const QRect r = m_owner->tabRect(i);
                // Hidden tabs have empty rectangles and are skipped in both passes.
                if (r.isEmpty())
                    continue;
                const bool current = i == m_owner->m_current;
                if ((pass == 1) != current)
                    continue;
                QStyleOptionTab opt;
                opt.initFrom(this);
                opt.shape = QTabBar::RoundedNorth;
                // The current tab grows by 2 pixels left, right and up and by 1 down, onto the
                // frame line drawn at stripHeight() - 1.
                opt.rect = current ? r.adjusted(-2, -2, 2, 1) : r;
                opt.text = m_owner->m_tabs[i].caption;
                opt.position = QStyleOptionTab::Middle;
                // initFrom copies the widget's own focus state onto every tab, so it is cleared
                // here and given back to the current tab only.
                opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
                if (current) {
                    opt.state |= QStyle::State_Selected;
                    if (hasFocus())
                        opt.state |= QStyle::State_HasFocus;
                }
                // A tab is drawn disabled when it is disabled itself or when the whole control is
                // disabled.
                if (!m_owner->m_tabs[i].enabled || !m_owner->isEnabled()) {
                    opt.state &= ~QStyle::State_Enabled;
                    opt.palette.setCurrentColorGroup(QPalette::Disabled);
                }
                style()->drawControl(QStyle::CE_TabBarTab, &opt, &p, this);
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        for (int i = 0; i < m_owner->Tabs(); ++i) {
            // Hidden tabs never match because their rectangles are empty; playerChose refuses
            // disabled tabs.
            if (m_owner->tabRect(i).contains(event->position().toPoint())) {
                m_owner->playerChose(i);
                return;
            }
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Only Left and Right move; every other key goes to QWidget.
        const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        if (step == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        const int n = m_owner->Tabs();
        // The search starts one step from the current tab and wraps around. For example, with n =
        // 4, current 0 and Left, k = 1 gives ((-1 % 4) + 4) % 4 = 3. Because k stops before n, the
        // current tab is never chosen again, and nothing happens when no other tab is visible and
        // enabled.
        for (int k = 1; k < n; ++k) {
            const int i = ((m_owner->m_current + step * k) % n + n) % n;
            if (m_owner->m_tabs[i].visible && m_owner->m_tabs[i].enabled) {
                m_owner->playerChose(i);
                return;
            }
        }
    }

private:
    TabControl* m_owner;
};

TabControl::TabControl(int tabCount, QWidget* parent) : QWidget(parent)
{
    for (int i = 0; i < tabCount; ++i) {
        TabInfo t;
        t.caption = QStringLiteral("Tab %1").arg(i);
        // Pages are created before the strip, so the strip is the later sibling; relayout still
        // raises it above them.
        t.page = new QWidget(this);
        t.page->setObjectName(QStringLiteral("tabPage_%1").arg(i));
        // Only page 0 is shown, matching m_current's start value of 0.
        t.page->setVisible(i == 0);
        m_tabs.append(t);
    }
    // The strip must exist before relayout, which sets its geometry.
    m_strip = new TabStrip(this);
    relayout();
}

QWidget* TabControl::page(int i) const
{
    return i >= 0 && i < m_tabs.size() ? m_tabs[i].page : nullptr;
}

QString TabControl::TabCaption(int i) const
{
    return i >= 0 && i < m_tabs.size() ? m_tabs[i].caption : QString();
}

void TabControl::SetTabCaption(int i, const QString& caption)
{
    if (i < 0 || i >= m_tabs.size())
        return;
    m_tabs[i].caption = caption;
    // The caption does not change the tab rectangles, so a repaint is enough.
    m_strip->update();
}

bool TabControl::TabVisible(int i) const
{
    return i >= 0 && i < m_tabs.size() && m_tabs[i].visible;
}

void TabControl::SetTabVisible(int i, bool visible)
{
    if (i < 0 || i >= m_tabs.size())
        return;
    m_tabs[i].visible = visible;
    // Showing or hiding a tab can change the number of rows and the columns, so everything is laid
    // out again.
    relayout();
}

bool TabControl::TabEnabled(int i) const
{
    return i >= 0 && i < m_tabs.size() && m_tabs[i].enabled;
}

void TabControl::SetTabEnabled(int i, bool enabled)
{
    if (i < 0 || i >= m_tabs.size())
        return;
    m_tabs[i].enabled = enabled;
    m_strip->update();
}

void TabControl::SetTabsPerRow(int n)
{
    // A negative count is taken as 0, which puts every visible tab in one row.
    m_tabsPerRow = qMax(0, n);
    relayout();
}

void TabControl::SetTab(int i)
{
    // Choosing the current tab again, or an index out of range, does nothing, so Click is raised
    // only on a real change.
    if (i < 0 || i >= m_tabs.size() || i == m_current)
        return;
    const int previous = m_current;
    m_current = i;
    for (int k = 0; k < m_tabs.size(); ++k)
        m_tabs[k].page->setVisible(k == i);
    relayout();
    // Click is raised after the page switch and relayout, so handlers already see the new tab and
    // its row in place.
    emit Click(previous);
}

void TabControl::playerChose(int i)
{
    // Only visible, enabled tabs of an enabled control can be chosen by the player; SetTab itself
    // has no such check.
    if (!TabVisible(i) || !TabEnabled(i) || !isEnabled())
        return;
    m_strip->setFocus(Qt::MouseFocusReason);
    SetTab(i);
}

int TabControl::rowHeight() const
{
    // Font height plus 10 pixels of padding, so a font change calls for a relayout.
    return fontMetrics().height() + 10;
}

int TabControl::rowCount() const
{
    int visible = 0;
    for (const auto& t : m_tabs)
        visible += t.visible ? 1 : 0;
    // With no visible tab the strip keeps one empty row.
    if (visible == 0)
        return 1;
    const int perRow = m_tabsPerRow > 0 ? m_tabsPerRow : visible;
    // Ceiling division: 7 visible tabs at 3 per row give (7 + 2) / 3 = 3 rows.
    return (visible + perRow - 1) / perRow;
}

int TabControl::stripHeight() const
{
    // The extra 2 pixels are the top margin above the first row, where the current tab's raised
    // top is drawn.
    return rowCount() * rowHeight() + 2;
}

QRect TabControl::tabRect(int i) const
{
    return i >= 0 && i < m_rects.size() ? m_rects[i] : QRect();
}

void TabControl::relayout()
{
    QList<int> visible;
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].visible)
            visible.append(i);
    const int rows = rowCount();
    // At least 1, so that the divisions below never divide by zero when no tab is visible.
    const int perRow = m_tabsPerRow > 0 ? m_tabsPerRow : qMax(1, int(visible.size()));
    const int h = rowHeight();
    const int w = width();

    // The row that holds the current tab stands next to the page, as on a card index.
    const int currentPos = visible.indexOf(m_current);
    // When the current tab is hidden, the bottom row stays put and the row order is unchanged.
    const int currentRow = currentPos >= 0 ? currentPos / perRow : rows - 1;

    m_rects = QList<QRect>(m_tabs.size());
    for (int pos = 0; pos < visible.size(); ++pos) {
        const int row = pos / perRow;
        const int col = pos % perRow;
        // Rows are drawn from the top; the current row goes to the bottom line and the rows
        // after it move up by one.
        int line = row;
        if (row == currentRow)
            line = rows - 1;
        else if (row > currentRow)
            line = row - 1;
        // Edges are computed from the whole width, so the remainder is spread over the row: w =
        // 100 with 3 per row gives edges 0, 33, 66 and 100.
        const int x0 = w * col / perRow;
        const int x1 = w * (col + 1) / perRow;
        // Tabs not in `visible` keep the empty QRect given by the list constructor.
        m_rects[visible[pos]] = QRect(x0, 2 + line * h, x1 - x0, h);
    }

    const int sh = stripHeight();
    m_strip->setGeometry(0, 0, w, sh);
    // Every page covers the whole control, so the strip must stay above them to remain clickable.
    m_strip->raise();
    m_strip->update();
    for (const auto& t : m_tabs)
        t.page->setGeometry(0, 0, w, height());
    update();
}

void TabControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts one pixel inside the strip so the current tab, which extends one pixel
    // down, overlaps its top line.
    frame.rect = QRect(0, stripHeight() - 1, width(), height() - stripHeight() + 1);
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

void TabControl::resizeEvent(QResizeEvent*)
{
    relayout();
}

void TabControl::changeEvent(QEvent* event)
{
    // A new font changes rowHeight, and a new style can change the metrics; both alter the layout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
    QWidget::changeEvent(event);
}
