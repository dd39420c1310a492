// The sheet window: its layout in centimetres, the page switch and scrolling, its caption and
// its close button. The saving has tests of its own (tst_sheetsave, tst_concurrentsave).

#include "SheetFixture.h"
#include "common/MsgRecorder.h"
#include "sheet/PagePicture.h"
#include "sheet/frmFeuille.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// 1440 twips per inch over 2.54 cm per inch gives about 566.93 twips per centimetre.
constexpr double kCm = 1440.0 / 2.54;   // twips per centimetre

// Gives the marker's rectangle in twips, as the marker holds it.
QRect markerRect(frmFeuille* f, const char* name)
{
    const PageMarker* m = f->shp(QString::fromLatin1(name));
    return QRect(m->Left(), m->Top(), m->Width(), m->Height());
}

} // namespace

class tst_frmFeuille : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutInCentimetres();
    void pageSwitch_data();
    void pageSwitch();
    void scrollingMovesThePageByCentimetres();
    void draggingMovesThePageOnlyWhenReleased();
    void captionAndActivation();
    void closeButtonClosesWithoutAsking();

private:
    // Built before each test and torn down after it, so each test starts from a fresh scene.
    SheetScene m_scene;
};

void tst_frmFeuille::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_frmFeuille::init()
{
    QVERIFY(m_scene.setUp());
}

void tst_frmFeuille::cleanup()
{
    m_scene.tearDown();
}

void tst_frmFeuille::layoutInCentimetres()
{
    frmFeuille* f = frmFeuille::NewSheet();
    // At 15 twips per pixel: 10260 / 15 = 684 and 8325 / 15 = 555.
    QCOMPARE(f->size(), QSize(684, 555));   // 10260 x 8325 twips
    // About 18.10 by 14.68 cm; a bar is 255 twips, about 0.45 cm, or 17 pixels.
    const double clientW = 10260 / kCm;
    const double clientH = 8325 / kCm;
    const double bar = 255 / kCm;
    // Both sides are derived from the same twips values, so a tolerance of 1e-9 is enough.
    auto same = [](const QRectF& a, const QRectF& b) {
        return qAbs(a.left() - b.left()) < 1e-9 && qAbs(a.top() - b.top()) < 1e-9
            && qAbs(a.width() - b.width()) < 1e-9 && qAbs(a.height() - b.height()) < 1e-9;
    };
    QVERIFY(same(frmFeuille::geometryCm(f->pctController), QRectF(0, 0, clientW, 1)));
    QVERIFY(same(frmFeuille::geometryCm(f->pctMesure), QRectF(0, 1, clientW - bar, clientH - bar)));
    QVERIFY(same(frmFeuille::geometryCm(f->HScroll), QRectF(0, clientH - bar, clientW - bar, bar)));
    QVERIFY(same(frmFeuille::geometryCm(f->VScroll), QRectF(clientW - bar, 1, bar, clientH - bar - 1)));

    // On screen: the strip is 1 cm high, the bars are 17 pixels thick and meet at the corner.
    QCOMPARE(f->pctController->geometry(), QRect(0, 0, 684, 38));
    // 684 - 17 = 667; the bar's height, 538 - 38 = 500, reaches down to the horizontal bar.
    QCOMPARE(f->VScroll->geometry(), QRect(667, 38, 17, 500));
    QCOMPARE(f->HScroll->geometry(), QRect(0, 538, 667, 17));
    QCOMPARE(f->HScroll->geometry().bottom(), f->height() - 1);

    // The tool strip's controls; the second save button is never shown.
    QCOMPARE(f->optFeuille[0]->text(), QStringLiteral("Recto"));
    QCOMPARE(f->optFeuille[1]->text(), QStringLiteral("Verso"));
    QCOMPARE(f->cmdSave[0]->text(), QStringLiteral("&Save"));
    QCOMPARE(f->cmdSave[1]->text(), QStringLiteral("Save && &Print"));
    QCOMPARE(f->cmdClose->text(), QStringLiteral("&Close"));
    QVERIFY(f->cmdSave[1]->isHidden());
    f->optFeuille[1]->setChecked(true);
    f->optFeuille[0]->setChecked(true);
    QVERIFY(f->cmdSave[1]->isHidden());
    // Each radio button gets at least its size hint, so its label is not cut off.
    for (QWidget* w : {static_cast<QWidget*>(f->optFeuille[0]), static_cast<QWidget*>(f->optFeuille[1])})
        QVERIFY(w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height());

    // Markers: 31 on the front, 8 on the back, at the table's twips.
    QCOMPARE(f->pctRecto->markers().size(), 31);
    QCOMPARE(f->pctVerso->markers().size(), 8);
    QCOMPARE(markerRect(f, "shpCaract_0"), QRect(360, 3990, 435, 255));
    QCOMPARE(markerRect(f, "shpCaract_1"), QRect(360, 4740, 435, 255));
    QCOMPARE(markerRect(f, "shpNames_0"), QRect(1065, 1350, 2280, 6330));
    QCOMPARE(markerRect(f, "shpMatos"), QRect(3690, 10215, 5985, 3765));
    // The page sizes are those of the blank page images.
    QCOMPARE(f->pctRecto->size(), QSize(660, 1028));
    QCOMPARE(f->pctVerso->size(), QSize(657, 1024));
}

void tst_frmFeuille::pageSwitch_data()
{
    // vmax is the number of one-centimetre steps; pageHeightCm converts the page's pixel height to
    // twips (times 15), then to centimetres.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("vmax");
    QTest::addColumn<double>("pageHeightCm");
    QTest::newRow("front") << 0 << 14 << 1028 * 15 / kCm;   // 27.20 - 14.23 + 1 = 13.96
    QTest::newRow("back") << 1 << 14 << 1024 * 15 / kCm;    // 27.09 - 14.23 + 1 = 13.86
}

void tst_frmFeuille::pageSwitch()
{
    QFETCH(int, index);
    QFETCH(int, vmax);
    QFETCH(double, pageHeightCm);

    frmFeuille* f = frmFeuille::NewSheet();
    PagePicture* page = index == 0 ? f->pctRecto : f->pctVerso;
    PagePicture* other = index == 0 ? f->pctVerso : f->pctRecto;

    // Start from the other page, scrolled down, then switch.
    f->optFeuille[1 - index]->setChecked(true);
    f->VScroll->setValue(5);
    f->optFeuille[index]->setChecked(true);

    QVERIFY(!page->isHidden());
    QVERIFY(other->isHidden());
    QCOMPARE(f->VScroll->maximum(), vmax);
    // The page is 660 pixels wide, narrower than the 667-pixel viewport, so there is nothing to
    // scroll sideways.
    QCOMPARE(f->HScroll->maximum(), 0);   // the page is narrower than the viewport
    QCOMPARE(f->VScroll->value(), 0);
    QCOMPARE(f->HScroll->value(), 0);
    QVERIFY(!f->VScroll->isHidden());
    QVERIFY(f->HScroll->isHidden());
    // At value 0 the page's top sits at 1 cm, just under the tool strip, where pctMesure begins.
    QCOMPARE(frmFeuille::geometryCm(page).topLeft(), QPointF(0, 1));
    QCOMPARE(page->pos(), f->pctMesure->pos());
    QCOMPARE(frmFeuille::geometryCm(page).height(), pageHeightCm);
    QCOMPARE(f->VScroll->singleStep(), 1);
    QCOMPARE(f->VScroll->pageStep(), 1);
    QCOMPARE(f->VScroll->minimum(), 0);

    // The page lies behind the bars and the tool strip.
    const QObjectList& z = f->children();
    QVERIFY(z.indexOf(page) < z.indexOf(f->VScroll));
    QVERIFY(z.indexOf(f->VScroll) < z.indexOf(f->HScroll));
    QVERIFY(z.indexOf(f->HScroll) < z.indexOf(f->pctController));
    QCOMPARE(f->childAt(10, 10), f->pctController);

    // At the largest value the page's bottom edge lies at the top of the horizontal bar,
    // within the half centimetre lost by rounding.
    f->VScroll->setValue(f->VScroll->maximum());
    const QRectF at = frmFeuille::geometryCm(page);
    const double barTop = frmFeuille::geometryCm(f->HScroll).top();
    QVERIFY2(qAbs(at.bottom() - barTop) <= 0.5, qPrintable(QString::number(at.bottom() - barTop)));
}

void tst_frmFeuille::scrollingMovesThePageByCentimetres()
{
    frmFeuille* f = frmFeuille::NewSheet();
    // A single step moves the page up 1 cm, from 1 to 0.
    f->VScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(f->VScroll->value(), 1);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, 0));
    // The page step is also 1, so value 2 puts the top at -1 cm.
    f->VScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, -1));
    QCOMPARE(f->pctRecto->y(), frmFeuille::cmToPixels(-1));
    f->VScroll->setValue(7);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, -6));
    // At value 7 the top is at -6 cm: -6 x 566.93 / 15 = -226.8, which rounds to -227 pixels.
    QCOMPARE(f->pctRecto->y(), -227);

    // Back to the front page after the back page: shown from its top again.
    f->optFeuille[1]->setChecked(true);
    f->optFeuille[0]->setChecked(true);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, 1));
}

void tst_frmFeuille::draggingMovesThePageOnlyWhenReleased()
{
    frmFeuille* f = frmFeuille::NewSheet();
    const QPoint start = f->pctRecto->pos();
    f->VScroll->setSliderDown(true);
    // While the slider is held down, moving it leaves the page where it was; on release the top
    // goes to 1 - 6 = -5 cm.
    f->VScroll->setSliderPosition(6);
    QCOMPARE(f->pctRecto->pos(), start);
    f->VScroll->setSliderDown(false);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, -5));
}

void tst_frmFeuille::captionAndActivation()
{
    // gfrmFeuille follows the newest sheet, and later the one whose sub-window is activated.
    frmFeuille* a = taggedSheet("Anouk", "Joueuse");
    QCOMPARE(gfrmFeuille.data(), a);
    frmFeuille* b = taggedSheet("Basile", "Joueuse");
    QCOMPARE(gfrmFeuille.data(), b);
    auto* subA = qobject_cast<QMdiSubWindow*>(a->parentWidget());
    QVERIFY(subA);
    QCOMPARE(subA->windowTitle(), QStringLiteral("Anouk"));
    // No maximize button, and equal minimum and maximum sizes, keep the sub-window at the sheet's
    // fixed size.
    QVERIFY(!(subA->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(subA->minimumSize(), subA->maximumSize());
    m_scene.main->setActiveSubWindow(subA);
    QCOMPARE(gfrmFeuille.data(), a);
}

void tst_frmFeuille::closeButtonClosesWithoutAsking()
{
    MsgRecorder rec;
    QPointer<frmFeuille> f = taggedSheet("Anouk", "Joueuse");
    f->cmdClose->click();
    // flushDeletes runs the deferred deletions, so the QPointer becomes null once the window is
    // gone.
    flushDeletes();
    QVERIFY(f.isNull());
    QVERIFY(rec.boxes.isEmpty());
    // Closing writes nothing, so no ./Perso folder is made.
    QVERIFY(!QDir("Perso").exists());
}

QTEST_MAIN(tst_frmFeuille)
#include "tst_frmFeuille.moc"
