/*
 * Shows a character sheet's front and back pages, one at a time, and saves both as BMP files
 * through SheetSave. The constructor builds the controls, then Form_Load lays them out in
 * centimetres and checks the front page's button, which runs optFeuille_Click to set the scroll
 * bars. Each control's centimetre geometry is stored as properties, so geometryCm reads back exact
 * values rather than rounded pixels. Saving runs these steps in order: check the name, confirm,
 * open ./Perso, reserve, draw the power on the front page, encode both pages, writePair, unlock,
 * report, then close.
 */
#include "sheet/frmFeuille.h"

#include "controls/KeyboardFocus.h"
#include "controls/Palette.h"
#include "controls/Units.h"
#include "refdata/Conversions.h"
#include "services/ChildHost.h"
#include "services/MsgBox.h"
#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/SaveMessages.h"
#include "sheet/SheetMarkers.h"
#include "sheet/SheetSave.h"

#include <QBuffer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>

// The sheet most recently created or activated; the QPointer becomes null once that window is
// destroyed.
QPointer<frmFeuille> gfrmFeuille;

namespace {
// 1440 twips per inch divided by 2.54 cm per inch gives about 566.93 twips per centimetre.
constexpr double kTwipsPerCm = 1440.0 / 2.54;

// Each table entry becomes a named marker on the page; shp() later finds it by that name.
template <size_t N>
void addMarkers(PagePicture* page, const SheetMarkers::Spec (&table)[N])
{
    for (const auto& s : table)
        page->addMarker(QString::fromLatin1(s.name), s.left, s.top, s.width, s.height);
}

// The nearest whole number as a scroll bar takes it: halves to the even neighbour, and never
// below the bar's minimum of 0 (a page narrower than the viewport leaves nothing to scroll).
int scrollMaximum(double cm)
{
    // A value the rounding refuses gives 0. Example: a 21 cm page in a 17.5 cm viewport gives 3.5,
    // which rounds to 4 steps; a difference of -2 gives 0.
    return qMax(0, int(fncRoundToInt16(cm).value_or(0)));
}

// The page as the bytes of a 24-bit BMP file; the text of the failure message otherwise.
std::optional<QString> encodePage(const PagePicture& page, const QString& path, QByteArray& bytes)
{
    // The buffer writes straight into the caller's `bytes`; `path` only names the file in the
    // message, and saveBmp's error text is put in it.
    QBuffer buffer(&bytes);
    QString error;
    if (buffer.open(QIODevice::WriteOnly) && page.saveBmp(buffer, &error))
        return std::nullopt;
    return QStringLiteral("Impossible d'enregistrer le fichier %1 : %2.\n").arg(path, error) + SaveMessages::kNotSaved;
}
} // namespace

// createControls must come before Form_Load, which places those controls and checks a page button.
frmFeuille::frmFeuille(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFeuille"));
    prcReadableGreyedText(this);
    setFixedSize(kClientWidthTwips / kTwipsPerPixel, kClientHeightTwips / kTwipsPerPixel);
    createControls();
    KeyboardFocus::install();
    Form_Load();
}

void frmFeuille::createControls()
{
    pctController = new QWidget(this);
    pctController->setObjectName(QStringLiteral("pctController"));
    pctController->setAutoFillBackground(true);
    pctController->setGeometry(twipsRect(0, 0, 10095, 375));

    const char* pageCaptions[] = {"Recto", "Verso"};
    const int optionLefts[] = {720, 1680};
    for (int i = 0; i < 2; ++i) {
        auto* opt = new QRadioButton(QString::fromLatin1(pageCaptions[i]), pctController);
        opt->setObjectName(QStringLiteral("optFeuille_%1").arg(i));
        // Tall and wide enough for the caption in the window's font.
        QRect r = twipsRect(optionLefts[i], 120, 735, 195);
        r.setWidth(qMax(r.width(), opt->sizeHint().width()));
        r.setHeight(qMax(r.height(), opt->sizeHint().height()));
        opt->setGeometry(r);
        optFeuille[size_t(i)] = opt;
        // toggled also fires for the button turning off; only the one turning on acts, so a page
        // change runs optFeuille_Click once.
        connect(opt, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optFeuille_Click(i);
        });
    }

    cmdSave[0] = new QPushButton(QStringLiteral("&Save"), pctController);
    cmdSave[0]->setGeometry(twipsRect(5400, 0, 1335, 375));
    cmdSave[1] = new QPushButton(QStringLiteral("Save && &Print"), pctController);
    cmdSave[1]->setGeometry(twipsRect(6720, 0, 1335, 375));
    // Both buttons lead to cmdSave_Click, which ignores the index, so this hidden one would save
    // the same way.
    cmdSave[1]->hide();
    for (int i = 0; i < 2; ++i) {
        cmdSave[size_t(i)]->setObjectName(QStringLiteral("cmdSave_%1").arg(i));
        connect(cmdSave[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdSave_Click(i); });
    }
    cmdClose = new QPushButton(QStringLiteral("&Close"), pctController);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(8040, 0, 1335, 375));
    connect(cmdClose, &QPushButton::clicked, this, &frmFeuille::cmdClose_Click);

    // The blank pages are decoded once; each sheet draws on its own copy.
    static const QImage blankRecto(QString::fromLatin1(SheetMarkers::kRectoResource));
    static const QImage blankVerso(QString::fromLatin1(SheetMarkers::kVersoResource));
    pctRecto = new PagePicture(blankRecto, this);
    pctRecto->setObjectName(QStringLiteral("pctRecto"));
    addMarkers(pctRecto, SheetMarkers::kRecto);
    pctVerso = new PagePicture(blankVerso, this);
    pctVerso->setObjectName(QStringLiteral("pctVerso"));
    addMarkers(pctVerso, SheetMarkers::kVerso);

    pctMesure = new QWidget(this);
    pctMesure->setObjectName(QStringLiteral("pctMesure"));

    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    HScroll = new QScrollBar(Qt::Horizontal, this);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    for (QScrollBar* bar : {VScroll, HScroll}) {
        // The range stays empty until a page is chosen and optFeuille_Click sets the maxima.
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        // The page moves when the thumb is released, not while it is dragged.
        bar->setTracking(false);
    }
    connect(HScroll, &QScrollBar::valueChanged, this, &frmFeuille::HScroll_Change);
    connect(VScroll, &QScrollBar::valueChanged, this, &frmFeuille::VScroll_Change);
}

// gfrmFeuille is set before hosting. When no child window is returned, the sheet is shown as a
// window of its own.
frmFeuille* frmFeuille::NewSheet()
{
    auto* sheet = new frmFeuille;
    gfrmFeuille = sheet;
    if (QMdiSubWindow* sub = ChildHost::hostChild(sheet)) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                            | Qt::WindowCloseButtonHint);
        // Activating the child window makes this sheet gfrmFeuille again.
        ChildHost::onActivated(sub, sheet, [sheet] { sheet->Form_Activate(); });
        sub->show();
        // A fixed border: the child window keeps the size of its client area.
        sub->setFixedSize(sub->size());
    } else {
        sheet->show();
    }
    return sheet;
}

double frmFeuille::twipsToCm(double twips)
{
    return twips / kTwipsPerCm;
}

int frmFeuille::cmToPixels(double cm)
{
    return qRound(cm * kTwipsPerCm / kTwipsPerPixel);
}

// The right and bottom edges are rounded from centimetre edges, not from the width, so controls
// sharing an edge meet without a gap or overlap.
void frmFeuille::placeCm(QWidget* control, double left, double top, double width, double height)
{
    control->setProperty("cmLeft", left);
    control->setProperty("cmTop", top);
    control->setProperty("cmWidth", width);
    control->setProperty("cmHeight", height);
    const int x = cmToPixels(left);
    const int y = cmToPixels(top);
    control->setGeometry(x, y, cmToPixels(left + width) - x, cmToPixels(top + height) - y);
}

// Only the position properties change; the width and height stored by placeCm are kept.
void frmFeuille::moveCm(QWidget* control, double left, double top)
{
    control->setProperty("cmLeft", left);
    control->setProperty("cmTop", top);
    control->move(cmToPixels(left), cmToPixels(top));
}

// A page's size comes from its image. Other controls use the properties set by placeCm, and a
// control never placed reads 0.
QRectF frmFeuille::geometryCm(const QWidget* control)
{
    const auto* page = qobject_cast<const PagePicture*>(control);
    const double width = page ? twipsToCm(page->widthTwips()) : control->property("cmWidth").toDouble();
    const double height = page ? twipsToCm(page->heightTwips()) : control->property("cmHeight").toDouble();
    return QRectF(control->property("cmLeft").toDouble(), control->property("cmTop").toDouble(), width, height);
}

void frmFeuille::Form_Load()
{
    // The page pictures have the size of their images and no border; the rest is laid out
    // in centimetres.
    const double clientWidth = twipsToCm(kClientWidthTwips);
    const double clientHeight = twipsToCm(kClientHeightTwips);
    const double bar = twipsToCm(kScrollBarTwips);

    placeCm(pctController, 0, 0, clientWidth, 1);
    const double mesureWidth = clientWidth - bar;
    const double mesureHeight = clientHeight - bar;
    placeCm(pctMesure, 0, 1, mesureWidth, mesureHeight);
    placeCm(HScroll, 0, mesureHeight, mesureWidth, bar);
    // The vertical bar starts under the 1 cm controller strip and ends where the horizontal bar
    // begins.
    placeCm(VScroll, mesureWidth, 1, bar, mesureHeight - 1);

    // This fires toggled, which shows the front page and sets the scroll ranges.
    optFeuille[0]->setChecked(true);
}

void frmFeuille::Form_Activate()
{
    gfrmFeuille = this;
}

// A hosted sheet is told of activation through ChildHost::onActivated; this covers a sheet shown
// as its own window.
bool frmFeuille::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    return QWidget::event(e);
}

void frmFeuille::optFeuille_Click(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    PagePicture* page = Index == 0 ? pctRecto : pctVerso;
    PagePicture* other = Index == 0 ? pctVerso : pctRecto;

    other->hide();
    page->show();
    const QRectF mesure = geometryCm(pctMesure);
    const QRectF p = geometryCm(page);
    // The page's visible height is the measuring area's height minus the 1 cm strip, hence the +1.
    // Example: a 29.7 cm page with a 20 cm area gives 10.7, so 11 steps.
    HScroll->setMaximum(scrollMaximum(p.width() - mesure.width()));
    VScroll->setMaximum(scrollMaximum(p.height() - mesure.height() + 1));
    // setValue(0) emits nothing when a bar is already at 0, so the page is moved to its start
    // explicitly.
    moveCm(page, 0, 1);
    HScroll->setValue(0);
    VScroll->setValue(0);
    // A bar is hidden when the page fits in that direction.
    VScroll->setVisible(p.height() > mesure.height());
    HScroll->setVisible(p.width() > mesure.width());

    // The bars and the controller strip stay above the page, which slides under them at negative
    // offsets.
    page->raise();
    VScroll->raise();
    HScroll->raise();
    pctController->raise();
}

PagePicture* frmFeuille::shownPage() const
{
    // The checked button decides the page, so the scroll handlers always move the visible one.
    return optFeuille[0]->isChecked() ? pctRecto : pctVerso;
}

void frmFeuille::HScroll_Change()
{
    // Each scroll step is 1 cm. Example: horizontal 3 and vertical 2 put the page's corner at (-3
    // cm, -1 cm).
    moveCm(shownPage(), -HScroll->value(), 1 - VScroll->value());
}

void frmFeuille::VScroll_Change()
{
    moveCm(shownPage(), -HScroll->value(), 1 - VScroll->value());
}

void frmFeuille::cmdSave_Click(int)
{
    // The window title is the name the two page files take.
    const QString sName = windowTitle();
    if (const auto fault = SheetSave::fncNameFault(sName)) {
        MsgBox(SaveMessages::fncNameRefusal(*fault), MsgIcon::Critical);
        return;
    }

    if (MsgBox(QStringLiteral("Après la sauvegarde, vous ne pourrez plus modifier le personnage.\n"
                              "Etes-vous certain de vouloir continuer ?"),
               MsgIcon::Question, MsgButtons::OKCancel, QStringLiteral("Sauvegarde de ") + sName)
        != MsgAnswer::OK)
        return;

    // However the save ends, the folders it had to keep are told last.
    SheetSave::SaveFolder folder;
    // Every exit after the folder exists goes through here: the failure first, then any working
    // folders set aside.
    auto end = [&folder](const QString& failure) {
        if (!failure.isEmpty())
            MsgBox(failure, MsgIcon::Critical);
        if (!folder.kept().isEmpty())
            MsgBox(SaveMessages::fncKept(folder.kept()), MsgIcon::Exclamation);
    };
    if (const SheetSave::Result failure = folder.open())
        return end(SaveMessages::fncFailure(*failure));

    // The question about an earlier sheet comes while the folder is free; from then to the last
    // rename this save has the turn. Another save holding it is waited for with the busy
    // cursor, the windows painting meanwhile but taking no input. A failure has freed the folder
    // before it is told.
    SheetSave::Asking asking;
    asking.overwrite = [] {
        return MsgBox(QStringLiteral("Un personnage avec un nom identique a déjà été créer.\n"
                                     "Voulez-vous écraser le précédent par celui-ci ?"),
                      MsgIcon::Question, MsgButtons::YesNo)
               == MsgAnswer::Yes;
    };
    asking.beginWait = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    asking.endWait = [] { QGuiApplication::restoreOverrideCursor(); };
    // A nested event loop keeps windows painting but drops clicks and keys until the timer quits
    // it.
    asking.pause = [](int milliseconds) {
        QEventLoop pause;
        QTimer::singleShot(milliseconds, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    };
    bool declined = false;
    if (const SheetSave::Result failure = folder.reserve(sName, asking, declined))
        return end(SaveMessages::fncFailure(*failure));
    if (declined)
        return end({});

    // The drawn power goes onto the front page now; a failed save takes it off again, so
    // that the sheet stays as it was.
    const QImage frontBefore = pctRecto->Image();
    if (m_drawn && m_drawn->mutation) {
        QString categ = m_drawn->sCateg + u' ' + m_drawn->sSign + u' ' + fncIntText(m_drawn->mutation->iNum);
        Tools::prcPrintTextInFrame(categ, *pctRecto, *shp(QStringLiteral("shpMutaCateg")), 0, 0);
        QString name = m_drawn->mutation->sName;
        Tools::prcPrintTextInFrame(name, *pctRecto, *shp(QStringLiteral("shpMutaName")), 0, 0);
        QString descro = m_drawn->mutation->sDescro;
        Tools::prcPrintTextInFrame(descro, *pctRecto, *shp(QStringLiteral("shpMutaDescro")), 0, 0);
    }

    QByteArray frontBytes;
    QByteArray backBytes;
    // The back page is encoded only if the front succeeded, and files are written only if both
    // encoded.
    std::optional<QString> message = encodePage(*pctRecto, SheetSave::fncPagePath(sName, 1), frontBytes);
    if (!message)
        message = encodePage(*pctVerso, SheetSave::fncPagePath(sName, 2), backBytes);
    if (!message) {
        if (const SheetSave::Result written = folder.writePair(sName, frontBytes, backBytes))
            message = SaveMessages::fncFailure(*written);
    }
    // The turn is given up before any message box, so another save does not wait on the player
    // reading it.
    folder.unlock();
    if (message) {
        // The front page goes back to its image from before the power was drawn.
        pctRecto->setImage(frontBefore);
        return end(*message);
    }

    MsgBox(sName + QStringLiteral(" sauvé(e) dans ./Perso/") + sName + QStringLiteral("_x.bmp."), MsgIcon::Information);
    end({});

    // The character's editor closes before the sheet.
    QPointer<frmFeuille> self(this);
    emit Saved(sName);
    if (self)
        prcCloseWindow();
}

void frmFeuille::cmdClose_Click()
{
    prcCloseWindow();
}

void frmFeuille::prcCloseWindow()
{
    // A hosted sheet closes its child window; otherwise the sheet's own widget is closed.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

PageMarker* frmFeuille::shp(const QString& name) const
{
    // The front page is searched first; null comes back when neither page has the marker.
    if (PageMarker* m = pctRecto->marker(name))
        return m;
    return pctVerso->marker(name);
}
