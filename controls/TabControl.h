#pragma once
// A tab control whose tab strip can stand in several rows (TabsPerRow). Each tab has a page
// that covers the whole control, strip included, so that controls are placed on a page at
// positions measured from the control's top-left corner; the strip lies above the pages.

#include <QList>
#include <QString>
#include <QWidget>

class TabStrip;

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(int tabCount, QWidget* parent = nullptr);

    int Tabs() const { return m_tabs.size(); }

    // The container of tab i's controls.
    QWidget* page(int i) const;

    QString TabCaption(int i) const;
    void SetTabCaption(int i, const QString& caption);

    bool TabVisible(int i) const;
    void SetTabVisible(int i, bool visible);

    // Whether the player can choose tab i.
    bool TabEnabled(int i) const;
    void SetTabEnabled(int i, bool enabled);

    int TabsPerRow() const { return m_tabsPerRow; }
    void SetTabsPerRow(int n);

    // The current tab. Setting another tab makes it current and raises Click at once.
    int Tab() const { return m_current; }
    void SetTab(int i);

    // Height of the strip in pixels (rows times the row height).
    int stripHeight() const;
    int rowCount() const;
    // Rectangle of tab i in the strip (empty for a hidden tab).
    QRect tabRect(int i) const;

signals:
    // Raised after the current tab changed; previousTab is the tab left.
    void Click(int previousTab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TabStrip;
    struct TabInfo {
        QString caption;
        bool visible = true;
        bool enabled = true;
        QWidget* page = nullptr;
    };
    void relayout();
    void playerChose(int i);
    int rowHeight() const;

    QList<TabInfo> m_tabs;
    QList<QRect> m_rects;
    int m_tabsPerRow = 0;   // 0: every visible tab in one row
    int m_current = 0;
    TabStrip* m_strip = nullptr;
};
