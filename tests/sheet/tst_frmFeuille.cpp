// The sheet window: its layout in centimetres, the page switch and scrolling, and the saving of
// both pages under ./Perso/ with its questions, reports and failures.

#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "frame/Globals.h"
#include "frame/frmMain.h"
#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/frmFeuille.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <memory>

namespace {

constexpr double kCm = 1440.0 / 2.54;   // twips per centimetre

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A 24-bit BMP file of the given pixel size.
void checkBmp(const QString& path, int width, int height)
{
    const QByteArray b = readFile(path);
    QVERIFY2(b.size() > 54, qPrintable(path));
    QCOMPARE(b.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 18), width);
    QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 22), height);
    QCOMPARE(qFromLittleEndian<quint16>(b.constData() + 28), quint16(24));
}

QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Pixels that differ between two images of the same size, inside and outside a twips rectangle.
struct Difference {
    int inside = 0;
    int outside = 0;
};
Difference difference(const QImage& a, const QImage& b, const QList<QRect>& twipsRects)
{
    Difference d;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            if (x.pixel(i, j) == y.pixel(i, j))
                continue;
            bool in = false;
            for (const QRect& r : twipsRects)
                in = in || QRect(r.left() / 15, r.top() / 15, r.width() / 15 + 1, r.height() / 15 + 1).contains(i, j);
            (in ? d.inside : d.outside)++;
        }
    }
    return d;
}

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

    void firstSaveMakesFolderAndBothFiles();
    void cancelChangesNothing();
    void overwriteAnsweredNo();
    void overwriteAnsweredYes();
    void frontWithoutBackIsCompleted();
    void backAloneIsReplacedWithoutQuestion();
    void drawnPowerIsRevealedInTheSavedFront();
    void unsafeNameIsRefused_data();
    void unsafeNameIsRefused();
    void folderThatCannotBeMadeStopsTheSave();
    void pageThatCannotBeWrittenLosesNothing();
    void frontThatCannotBeReplacedLosesNothing();
    void closesTheEditorItWasComposedFrom();
    void closesNoEditorWhenRenamedOrGone();

private:
    frmFeuille* newSheet(const QString& name);
    frmPersonnage* newEditor(const QString& caption);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCurrent;
    QPointer<frmMain> m_main;
};

void tst_frmFeuille::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_oldCurrent = QDir::currentPath();
}

void tst_frmFeuille::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_main = new frmMain;
    m_main->resize(1000, 800);
    m_main->show();
    gfrmMain = m_main;
}

void tst_frmFeuille::cleanup()
{
    delete m_main;
    flushDeletes();
    QDir::setCurrent(m_oldCurrent);
    m_dir.reset();
}

frmFeuille* tst_frmFeuille::newSheet(const QString& name)
{
    frmFeuille* f = frmFeuille::NewSheet();
    f->setWindowTitle(name);
    f->pctRecto->setFontName("Times New Roman");
    f->pctVerso->setFontName("Times New Roman");
    QString player = QStringLiteral("Joueuse");
    Tools::prcPrintTextInFrame(player, *f->pctRecto, *f->shp("shpJoueur"), 0, 0);
    return f;
}

frmPersonnage* tst_frmFeuille::newEditor(const QString& caption)
{
    frmPersonnage* e = frmPersonnage::NewPJ();
    e->setWindowTitle(caption);
    return e;
}

void tst_frmFeuille::layoutInCentimetres()
{
    frmFeuille* f = frmFeuille::NewSheet();
    QCOMPARE(f->size(), QSize(684, 555));   // 10260 x 8325 twips
    const double clientW = 10260 / kCm;
    const double clientH = 8325 / kCm;
    const double bar = 255 / kCm;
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
    for (QWidget* w : {static_cast<QWidget*>(f->optFeuille[0]), static_cast<QWidget*>(f->optFeuille[1])})
        QVERIFY(w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height());

    // Markers: 31 on the front, 8 on the back, at the table's twips.
    QCOMPARE(f->pctRecto->markers().size(), 31);
    QCOMPARE(f->pctVerso->markers().size(), 8);
    QCOMPARE(markerRect(f, "shpCaract_0"), QRect(360, 3990, 435, 255));
    QCOMPARE(markerRect(f, "shpCaract_1"), QRect(360, 4740, 435, 255));
    QCOMPARE(markerRect(f, "shpNames_0"), QRect(1065, 1350, 2280, 6330));
    QCOMPARE(markerRect(f, "shpMatos"), QRect(3690, 10215, 5985, 3765));
    QCOMPARE(f->pctRecto->size(), QSize(660, 1028));
    QCOMPARE(f->pctVerso->size(), QSize(657, 1024));
}

void tst_frmFeuille::pageSwitch_data()
{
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
    QCOMPARE(f->HScroll->maximum(), 0);   // the page is narrower than the viewport
    QCOMPARE(f->VScroll->value(), 0);
    QCOMPARE(f->HScroll->value(), 0);
    QVERIFY(!f->VScroll->isHidden());
    QVERIFY(f->HScroll->isHidden());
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
    f->VScroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(f->VScroll->value(), 1);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, 0));
    f->VScroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, -1));
    QCOMPARE(f->pctRecto->y(), frmFeuille::cmToPixels(-1));
    f->VScroll->setValue(7);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, -6));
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
    f->VScroll->setSliderPosition(6);
    QCOMPARE(f->pctRecto->pos(), start);
    f->VScroll->setSliderDown(false);
    QCOMPARE(frmFeuille::geometryCm(f->pctRecto).topLeft(), QPointF(0, -5));
}

void tst_frmFeuille::captionAndActivation()
{
    frmFeuille* a = newSheet("Anouk");
    QCOMPARE(gfrmFeuille.data(), a);
    frmFeuille* b = newSheet("Basile");
    QCOMPARE(gfrmFeuille.data(), b);
    auto* subA = qobject_cast<QMdiSubWindow*>(a->parentWidget());
    QVERIFY(subA);
    QCOMPARE(subA->windowTitle(), QStringLiteral("Anouk"));
    QVERIFY(!(subA->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(subA->minimumSize(), subA->maximumSize());
    m_main->mdiArea()->setActiveSubWindow(subA);
    QCOMPARE(gfrmFeuille.data(), a);
}

void tst_frmFeuille::closeButtonClosesWithoutAsking()
{
    MsgRecorder rec;
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->cmdClose->click();
    flushDeletes();
    QVERIFY(f.isNull());
    QVERIFY(rec.boxes.isEmpty());
    QVERIFY(!QDir("Perso").exists());
}

void tst_frmFeuille::firstSaveMakesFolderAndBothFiles()
{
    MsgRecorder rec;
    QPointer<frmFeuille> f = newSheet("Zoé d'Arville");
    const QImage front = f->pctRecto->Image();
    f->cmdSave[0]->click();

    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[0].text, QStringLiteral("Après la sauvegarde, vous ne pourrez plus modifier le personnage.\n"
                                               "Etes-vous certain de vouloir continuer ?"));
    QCOMPARE(rec.boxes[0].icon, MsgIcon::Question);
    QCOMPARE(rec.boxes[0].buttons, MsgButtons::OKCancel);
    QCOMPARE(rec.boxes[0].title, QStringLiteral("Sauvegarde de Zoé d'Arville"));
    QCOMPARE(rec.boxes[1].text, QStringLiteral("Zoé d'Arville sauvé(e) dans ./Perso/Zoé d'Arville_x.bmp."));
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    QCOMPARE(rec.boxes[1].title, QStringLiteral("Morvane"));

    checkBmp("Perso/Zoé d'Arville_1.bmp", 660, 1028);
    checkBmp("Perso/Zoé d'Arville_2.bmp", 657, 1024);
    QCOMPARE(folderEntries("Perso"), QStringList({"Zoé d'Arville_1.bmp", "Zoé d'Arville_2.bmp"}));
    // The saved front page is the page with what was printed on it.
    QCOMPARE(QImage("Perso/Zoé d'Arville_1.bmp").convertToFormat(QImage::Format_RGB32), front);
    flushDeletes();
    QVERIFY(f.isNull());
}

void tst_frmFeuille::cancelChangesNothing()
{
    MsgRecorder rec;
    rec.answers = {MsgAnswer::Cancel};
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->cmdSave[1]->click();   // the hidden button has the same handler
    QCOMPARE(rec.boxes.size(), 1);
    QVERIFY(!QDir("Perso").exists());
    flushDeletes();
    QVERIFY(!f.isNull());
}

void tst_frmFeuille::overwriteAnsweredNo()
{
    QVERIFY(QDir().mkdir("Perso"));
    writeFile("Perso/Anouk_1.bmp", "old front");
    writeFile("Perso/Anouk_2.bmp", "old back");
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::No};
    QPointer<frmPersonnage> editor = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->setComposedFrom(editor, std::nullopt);
    f->cmdSave[0]->click();

    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].text, QStringLiteral("Un personnage avec un nom identique a déjà été créer.\n"
                                               "Voulez-vous écraser le précédent par celui-ci ?"));
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Question);
    QCOMPARE(rec.boxes[1].buttons, MsgButtons::YesNo);
    QCOMPARE(rec.boxes[1].title, QStringLiteral("Morvane"));
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), QByteArray("old front"));
    QCOMPARE(readFile("Perso/Anouk_2.bmp"), QByteArray("old back"));
    flushDeletes();
    QVERIFY(!f.isNull());
    QVERIFY(!editor.isNull());
}

void tst_frmFeuille::overwriteAnsweredYes()
{
    QVERIFY(QDir().mkdir("Perso"));
    writeFile("Perso/Anouk_1.bmp", "old front");
    writeFile("Perso/Anouk_2.bmp", "old back");
    MsgRecorder rec;
    rec.answers = {MsgAnswer::OK, MsgAnswer::Yes};
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 3);
    QCOMPARE(rec.boxes[2].icon, MsgIcon::Information);
    checkBmp("Perso/Anouk_1.bmp", 660, 1028);
    checkBmp("Perso/Anouk_2.bmp", 657, 1024);
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
}

void tst_frmFeuille::frontWithoutBackIsCompleted()
{
    QVERIFY(QDir().mkdir("Perso"));
    writeFile("Perso/Anouk_1.bmp", "old front");
    MsgRecorder rec;
    newSheet("Anouk")->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 3);
    checkBmp("Perso/Anouk_1.bmp", 660, 1028);
    checkBmp("Perso/Anouk_2.bmp", 657, 1024);
}

void tst_frmFeuille::backAloneIsReplacedWithoutQuestion()
{
    QVERIFY(QDir().mkdir("Perso"));
    writeFile("Perso/Anouk_2.bmp", "old back");
    MsgRecorder rec;
    newSheet("Anouk")->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Information);
    checkBmp("Perso/Anouk_2.bmp", 657, 1024);
}

void tst_frmFeuille::drawnPowerIsRevealedInTheSavedFront()
{
    MsgRecorder rec;
    QPointer<frmFeuille> f = newSheet("Anouk");
    auto power = std::make_shared<clsMutation>();
    power->sCateg = "Bêta";
    power->sSign = "Plus";
    power->iNum = 7;
    power->sName = "Peau d'écorce";
    power->sDescro = "La peau durcit comme l'écorce d'un chêne au moindre choc.";
    // Print the empty texts as the composer does for a drawn power.
    for (const char* m : {"shpMutaCateg", "shpMutaName", "shpMutaDescro"}) {
        QString none;
        Tools::prcPrintTextInFrame(none, *f->pctRecto, *f->shp(m), 0, 0);
    }
    f->setComposedFrom(nullptr, frmFeuille::DrawnPower{"Bêta", "Plus", power});
    const QImage shown = f->pctRecto->Image();
    const int linesBefore = f->pctRecto->printedLines().size();

    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    const QImage saved("Perso/Anouk_1.bmp");
    const Difference d = difference(shown, saved,
                                    {markerRect(f, "shpMutaCateg"), markerRect(f, "shpMutaName"),
                                     markerRect(f, "shpMutaDescro")});
    QVERIFY(d.inside > 200);
    QCOMPARE(d.outside, 0);
    QStringList revealed;
    for (const auto& l : f->pctRecto->printedLines().mid(linesBefore))
        revealed << l.text;
    QCOMPARE(revealed.mid(0, 2), QStringList({"Bêta Plus 7", "Peau d'écorce"}));
    QVERIFY(revealed.mid(2).join(' ').startsWith("La peau durcit"));
}

void tst_frmFeuille::unsafeNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << "../Anouk";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("tab") << "An\touk";
    QTest::newRow("line feed") << "An\nouk";
}

void tst_frmFeuille::unsafeNameIsRefused()
{
    QFETCH(QString, name);
    MsgRecorder rec;
    QPointer<frmPersonnage> editor = newEditor("Définition " + name);
    QPointer<frmFeuille> f = newSheet(name);
    f->setComposedFrom(editor, std::nullopt);
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 1);
    QCOMPARE(rec.boxes[0].icon, MsgIcon::Critical);
    QVERIFY(rec.boxes[0].text.contains(name));
    QVERIFY(!QDir("Perso").exists());
    QCOMPARE(folderEntries("."), QStringList());
    flushDeletes();
    QVERIFY(!f.isNull());
    QVERIFY(!editor.isNull());
}

void tst_frmFeuille::folderThatCannotBeMadeStopsTheSave()
{
    writeFile("Perso", "a file in the way");
    MsgRecorder rec;
    QPointer<frmPersonnage> editor = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->setComposedFrom(editor, std::nullopt);
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(rec.boxes[1].icon, MsgIcon::Critical);
    QVERIFY(rec.boxes[1].text.contains("./Perso/"));
    QVERIFY(rec.boxes[1].text.contains("File exists"));
    QCOMPARE(readFile("Perso"), QByteArray("a file in the way"));
    flushDeletes();
    QVERIFY(!f.isNull());
    QVERIFY(!editor.isNull());
}

void tst_frmFeuille::pageThatCannotBeWrittenLosesNothing()
{
    // An earlier sheet whose back page cannot be replaced (a folder holds its name).
    QVERIFY(QDir().mkpath("Perso/Anouk_2.bmp"));
    writeFile("Perso/Anouk_1.bmp", "old front");
    MsgRecorder rec;
    QPointer<frmPersonnage> editor = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = newSheet("Anouk");
    auto power = std::make_shared<clsMutation>();
    power->iNum = 3;
    power->sName = "Secret";
    power->sDescro = "Ne doit pas paraître.";
    f->setComposedFrom(editor, frmFeuille::DrawnPower{"Alpha", "Plus", power});
    const QImage shown = f->pctRecto->Image();

    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 3);   // confirmation, overwrite, failure
    QCOMPARE(rec.boxes[2].icon, MsgIcon::Critical);
    QVERIFY(rec.boxes[2].text.contains("./Perso/Anouk_2.bmp"));
    QVERIFY(!rec.texts().join('|').contains("sauvé(e)"));
    QCOMPARE(readFile("Perso/Anouk_1.bmp"), QByteArray("old front"));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
    // The secret power did not stay on the sheet shown.
    QCOMPARE(f->pctRecto->Image(), shown);
    flushDeletes();
    QVERIFY(!f.isNull());
    QVERIFY(!editor.isNull());
}

void tst_frmFeuille::frontThatCannotBeReplacedLosesNothing()
{
    QVERIFY(QDir().mkpath("Perso/Anouk_1.bmp"));
    writeFile("Perso/Anouk_2.bmp", "old back");
    MsgRecorder rec;
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 3);
    QCOMPARE(rec.boxes[2].icon, MsgIcon::Critical);
    QVERIFY(rec.boxes[2].text.contains("./Perso/Anouk_1.bmp"));
    QCOMPARE(readFile("Perso/Anouk_2.bmp"), QByteArray("old back"));
    QCOMPARE(folderEntries("Perso"), QStringList({"Anouk_1.bmp", "Anouk_2.bmp"}));
    flushDeletes();
    QVERIFY(!f.isNull());
}

void tst_frmFeuille::closesTheEditorItWasComposedFrom()
{
    MsgRecorder rec;
    QPointer<frmPersonnage> first = newEditor("Définition Anouk");
    QPointer<frmPersonnage> second = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->setComposedFrom(second, std::nullopt);
    gfrmPerso = first;   // another editor activated since
    f->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    flushDeletes();
    QVERIFY(!first.isNull());
    QVERIFY(second.isNull());
    QVERIFY(f.isNull());
}

void tst_frmFeuille::closesNoEditorWhenRenamedOrGone()
{
    MsgRecorder rec;
    QPointer<frmPersonnage> renamed = newEditor("Définition Anouk");
    QPointer<frmPersonnage> other = newEditor("Définition Anouk");
    QPointer<frmFeuille> f = newSheet("Anouk");
    f->setComposedFrom(renamed, std::nullopt);
    renamed->setWindowTitle("Définition Anouka");
    f->cmdSave[0]->click();
    flushDeletes();
    QVERIFY(!renamed.isNull());
    QVERIFY(!other.isNull());
    QVERIFY(f.isNull());

    // The editor closed before the save: the save completes and closes nothing else.
    QPointer<frmPersonnage> gone = newEditor("Définition Basile");
    QPointer<frmFeuille> g = newSheet("Basile");
    g->setComposedFrom(gone, std::nullopt);
    gone->prcCloseWindow();
    flushDeletes();
    QVERIFY(gone.isNull());
    rec.clear();
    g->cmdSave[0]->click();
    QCOMPARE(rec.boxes.size(), 2);
    checkBmp("Perso/Basile_1.bmp", 660, 1028);
    flushDeletes();
    QVERIFY(g.isNull());
    QVERIFY(!renamed.isNull());
    QVERIFY(!other.isNull());
}

QTEST_MAIN(tst_frmFeuille)
#include "tst_frmFeuille.moc"
