#pragma once
// The sheet window: the two pages of a composed character, one at a time, scrolled in a fixed
// viewport, with a tool strip to switch pages, save the sheet and close the window.

#include "refdata/Records.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class PageMarker;
class PagePicture;
class QPushButton;
class QRadioButton;
class QScrollBar;

class frmFeuille : public QWidget {
    Q_OBJECT
public:
    // Client area of the window, in twips.
    static constexpr int kClientWidthTwips = 10260;
    static constexpr int kClientHeightTwips = 8325;
    static constexpr int kScrollBarTwips = 255;

    explicit frmFeuille(QWidget* parent = nullptr);

    // Creates a sheet window as a child window of the main window (a top-level window when
    // there is none), makes it the current sheet and shows it.
    static frmFeuille* NewSheet();

    // ---- Handlers ------------------------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void optFeuille_Click(int Index);
    void HScroll_Change();
    void VScroll_Change();
    // Saves both pages under ./Perso/, then closes the sheet.
    void cmdSave_Click(int Index);
    void cmdClose_Click();

    // Closes the window as its close box does (its child window in the main window too).
    void prcCloseWindow();

    // ---- What the composer leaves for the saving -----------------------------------------
    // A power drawn at random and kept secret: printed onto the front page when it is saved.
    struct DrawnPower {
        QString sCateg;
        QString sSign;
        std::shared_ptr<clsMutation> mutation;
    };
    void setDrawnPower(std::optional<DrawnPower> drawn) { m_drawn = std::move(drawn); }
    const std::optional<DrawnPower>& drawnPower() const { return m_drawn; }

    // The marker of that name on either page (nullptr when there is none).
    PageMarker* shp(const QString& name) const;

    // Where a control was laid out, in centimetres of the window (see placeCm).
    static QRectF geometryCm(const QWidget* control);
    static int cmToPixels(double cm);
    static double twipsToCm(double twips);

    // ---- Controls --------------------------------------------------------------------------
    QWidget* pctController = nullptr;
    std::array<QRadioButton*, 2> optFeuille{};
    std::array<QPushButton*, 2> cmdSave{};
    QPushButton* cmdClose = nullptr;
    PagePicture* pctRecto = nullptr;
    PagePicture* pctVerso = nullptr;
    QWidget* pctMesure = nullptr;
    QScrollBar* VScroll = nullptr;
    QScrollBar* HScroll = nullptr;

signals:
    // Both pages are saved under `name` and the save is reported; the sheet closes itself
    // right after.
    void Saved(const QString& name);

protected:
    bool event(QEvent* event) override;

private:
    void createControls();
    // Places `control` at a position and size in centimetres (remembered for geometryCm).
    static void placeCm(QWidget* control, double left, double top, double width, double height);
    static void moveCm(QWidget* control, double left, double top);
    PagePicture* shownPage() const;

    std::optional<DrawnPower> m_drawn;
};

// The sheet window created or activated last.
extern QPointer<frmFeuille> gfrmFeuille;
