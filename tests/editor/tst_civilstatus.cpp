#include "EditorFixture.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <memory>

namespace {
std::unique_ptr<frmPersonnage> openEditor()
{
    auto editor = std::make_unique<frmPersonnage>();
    gfrmPerso = editor.get();
    editor->Form_Load();
    return editor;
}

void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

const QString kOutside = "Le quartier d'origine du personnage n'est pas de Kessport.";
} // namespace

class tst_CivilStatus : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> fx;
    std::unique_ptr<MsgRecorder> boxes;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        fx = std::make_unique<EditorFixture>();
        boxes = std::make_unique<MsgRecorder>();
        QVERIFY(fx->load());
    }
    void cleanup()
    {
        boxes.reset();
        fx.reset();
        prcClearReferenceData();
    }

    void choosingADistrictShowsIt()
    {
        auto w = openEditor();
        w->cmbDistrict->setCurrentIndex(1);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description ville haute"));
        w->cmbDistrict->setCurrentIndex(-1);
        QCOMPARE(w->txtAllDescro->Text(), kOutside);
    }

    void typingADistrict_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("own district") << "Faubourg";
        QTest::newRow("listed name") << "Le Port";
    }
    void typingADistrict()
    {
        QFETCH(QString, typed);
        auto w = openEditor();
        w->txtAllDescro->SetText("avant");
        QTest::keyClicks(w->cmbDistrict->lineEdit(), typed);
        QCOMPARE(w->txtAllDescro->Text(), kOutside);
        QCOMPARE(w->cmbDistrict->currentText(), typed);
    }

    void choosingAGradeShowsIt()
    {
        auto w = openEditor();
        w->cmbProfil->setCurrentIndex(w->cmbProfil->findText("Patrouilleur"));
        QCOMPARE(w->cmbGrade->currentIndex(), 0);
        w->cmbGrade->setCurrentIndex(1);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description brigadier"));
        w->cmbGrade->setCurrentIndex(-1);
        QCOMPARE(w->txtAllDescro->Text(), QString("Description brigadier"));
    }

    void leavingTheNameSetsTheCaption()
    {
        auto w = openEditor();
        leave(w->txtPerso);
        QCOMPARE(w->windowTitle(), QString("Définition "));
        w->txtPerso->setText("Jade Morel");
        QCOMPARE(w->windowTitle(), QString("Définition "));
        leave(w->txtPerso);
        QCOMPARE(w->windowTitle(), QString("Définition Jade Morel"));
        w->txtPerso->setText("Jade");
        leave(w->txtPerso);
        QCOMPARE(w->windowTitle(), QString("Définition Jade"));
    }

    void twoEditorsMayShowTheSameName()
    {
        auto a = openEditor();
        auto b = openEditor();
        a->txtPerso->setText("Jade");
        leave(a->txtPerso);
        b->txtPerso->setText("Jade");
        leave(b->txtPerso);
        QCOMPARE(a->windowTitle(), QString("Définition Jade"));
        QCOMPARE(b->windowTitle(), QString("Définition Jade"));
        QCOMPARE(b->txtPerso->text(), QString("Jade"));
        QVERIFY(boxes->boxes.isEmpty());
    }
};

QTEST_MAIN(tst_CivilStatus)
#include "tst_civilstatus.moc"
