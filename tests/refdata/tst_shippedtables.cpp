// The reference tables shipped with the program load without any report, agree with the
// rules of the editor, and every name they hold fits wherever the program shows it: the
// editor's combo boxes, labels and list columns in their real fonts, and the sheet's fields.

#include "LoaderHelpers.h"
#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "sheet/FramePrinter.h"
#include "sheet/PagePicture.h"
#include "sheet/SheetMarkers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Room for the text of a combo box: an editable one types into its line edit, which keeps two
// pixels on each side; a drop-down list draws its entry one pixel inside its edit field.
int comboTextRoom(const QComboBox* combo)
{
    if (const QLineEdit* edit = combo->lineEdit())
        return edit->contentsRect().width() - 4;
    // The option is built as the style paints a non-editable combo with this combo's frame, so the
    // edit-field rectangle matches what is drawn; the 2 removed are the one pixel on each side.
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    opt.subControls = QStyle::SC_All;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width() - 2;
}

// The first entry of `combo` too wide to show whole, with the widths; none when all fit.
std::optional<QString> cutComboEntry(const QComboBox* combo)
{
    // Widths are measured in the combo's own font, the one it draws its entries with.
    const QFontMetrics fm(combo->font());
    const int room = comboTextRoom(combo);
    for (int i = 0; i < combo->count(); ++i) {
        const int width = fm.horizontalAdvance(combo->itemText(i));
        // The comparison is strict: a text exactly as wide as the room counts as shown whole.
        if (width > room)
            return QStringLiteral("%1: « %2 » needs %3 px, has %4").arg(combo->objectName(), combo->itemText(i)).arg(width).arg(room);
    }
    return std::nullopt;
}

std::optional<QString> cutLabel(const QLabel* label)
{
    // The text is measured as one run in the label's font against contentsRect, which leaves out
    // the label's frame and margins.
    const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
    const int room = label->contentsRect().width();
    if (width > room)
        return QStringLiteral("%1: « %2 » needs %3 px, has %4").arg(label->objectName(), label->text()).arg(width).arg(room);
    return std::nullopt;
}

// The first row whose text needs more than column 0 of `view` (check box and margins
// included: what the list's delegate asks for it), or a column that runs under the list's
// scroll bar; none when every row shows whole.
std::optional<QString> cutListRow(ListView* view)
{
    // Forcing the layout makes header positions and column widths current after the editor changed
    // the list, without waiting for a repaint.
    view->doItemsLayout();
    for (int c = 0; c < view->ColumnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        // A column's right edge is its position in the viewport plus its width; anything past the
        // viewport's width runs under the scroll bar.
        const int right = view->header()->sectionViewportPosition(c) + view->columnWidth(c);
        if (right > view->viewport()->width())
            return QStringLiteral("%1: column %2 ends at %3 px, the list shows %4")
                .arg(view->objectName()).arg(c).arg(right).arg(view->viewport()->width());
    }
    // The option copies the view's font, its metrics and the small icon size as decoration, so the
    // delegate's size hint counts the check box and margins as the list would draw them.
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.font = view->font();
    opt.fontMetrics = QFontMetrics(view->font());
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    opt.decorationSize = QSize(icon, icon);
    for (ListItem* row : view->Items()) {
        const QModelIndex index = view->indexFromItem(row, 0);
        // Only column 0 is measured, for every row the list holds, against that column's current
        // width.
        const int needed = view->itemDelegate()->sizeHint(opt, index).width();
        if (needed > view->columnWidth(0))
            return QStringLiteral("%1: « %2 » needs %3 px, has %4").arg(view->objectName(), row->Text()).arg(needed).arg(view->columnWidth(0));
    }
    return std::nullopt;
}

// Recto markers are searched before verso markers and the first name that matches wins; nullptr
// when neither side has the name, which callers check with QVERIFY.
const SheetMarkers::Spec* sheetMarker(const QString& name)
{
    for (const auto& s : SheetMarkers::kRecto)
        if (name == QLatin1String(s.name))
            return &s;
    for (const auto& s : SheetMarkers::kVerso)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// A blank page in the sheet's font at `points`, with the marker `name` on it.
std::unique_ptr<PagePicture> sheetPage(const SheetMarkers::Spec& marker, double points)
{
    // The page always has the recto's dimensions, also for a verso marker; only the marker's box
    // matters for the measurements.
    auto page = std::make_unique<PagePicture>(QImage(SheetMarkers::kRectoWidth, SheetMarkers::kRectoHeight,
                                                     QImage::Format_RGB32));
    page->setFontSize(points);
    page->setFontName(QStringLiteral("Times New Roman"));
    page->addMarker(QLatin1String(marker.name), marker.left, marker.top, marker.width, marker.height);
    return page;
}

// Words of a text as the frame printer takes them, without its line-break tokens.
QStringList printedWords(const QString& text)
{
    QString t = text;
    // Replacing each "[CR]" token with a space makes it split words like any whitespace, and
    // SkipEmptyParts drops the empty pieces that leading, trailing or repeated spaces leave.
    t.replace(QStringLiteral("[CR]"), QStringLiteral(" "));
    return t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

class tst_ShippedTables : public QObject {
    Q_OBJECT

    ReportLog m_log;

    // Codes are whole numbers held as doubles, so exact equality is enough: 58 is the martial-arts
    // skill and 101 stands for the vehicle chosen later.
    static bool holds(const clsProfil& p, double code)
    {
        for (double c : *p.colSkillPro)
            if (c == code)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, so the load does not touch the user's
        // own files.
        QStandardPaths::setTestModeEnabled(true);
        // Clearing first means the load starts from no reference data; every report from the load
        // goes into m_log for loadWithoutReport.
        prcClearReferenceData();
        Tools::prcLoadReferenceData(m_log.fn(), QStringLiteral(VQ_ASSETS_DIR));
    }
    void cleanupTestCase() { prcClearReferenceData(); }

    void loadWithoutReport()
    {
        QCOMPARE(m_log.texts(), QStringList());
    }

    void filesAreWindows1252WithCrLf()
    {
        // Every table that tableNames() lists is opened from the same assets folder the load used.
        for (const auto& name : tableNames()) {
            QFile f(QDir(QStringLiteral(VQ_ASSETS_DIR)).filePath(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray bytes = f.readAll();
            QVERIFY2(bytes.endsWith("\r\n"), qPrintable(name));
            // Counting every "\n" and every "\r" as part of a "\r\n" rules out a lone line feed or
            // carriage return anywhere in the file.
            QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
            QCOMPARE(bytes.count("\r"), bytes.count("\r\n"));
            // French letters are single bytes: the text is not UTF-8.
            QVERIFY2(!bytes.contains("\xC3\xA9"), qPrintable(name));
        }
    }

    void ethnicGroupsAndGrades()
    {
        QVERIFY(gcolEthnie.Count() >= 6);
        QVERIFY(gcolGrade.Count() >= 3);
        for (const auto& g : gcolGrade)
            QVERIFY(!g->sDescro.contains("[return]"));
    }

    void skills()
    {
        // Item is 1-based and each skill's key equals its position, which later code relies on
        // when it uses 18, 16, 44 and 58 both as positions and as keys.
        QCOMPARE(gcolSkill.Count(), 60);
        int two = 0;
        for (int i = 1; i <= 60; ++i) {
            const auto s = gcolSkill.Item(i);
            QCOMPARE(int(s->iKey), i);
            QVERIFY2(s->iStart >= 0 && s->iStart <= 2, qPrintable(s->sName));
            two += s->iStart == 2;
            QVERIFY(!s->sDescro.contains("[return]"));
            QVERIFY(!s->sName.isEmpty() && s->sName.size() <= 25);
        }
        // Among the 60 skills, between one and six start at level 2.
        QVERIFY(two >= 1 && two <= 6);
        // Positions 16, 18 and 44 are the three vehicle skills that everyProfileIsBuildable puts
        // in place of code 101.
        QVERIFY(gcolSkill.Item(16)->sName.contains("moto"));
        QVERIFY(gcolSkill.Item(18)->sName.contains("automobile"));
        QVERIFY(gcolSkill.Item(44)->sName.contains("hélicoptère"));
        QCOMPARE(gcolSkill.Item(58)->sName, QString("Arts martiaux"));
        for (int key : {56, 57, 59, 60}) {
            QVERIFY(gcolSkill.Item(key)->sName.contains("(à nommer)"));
            // The four skills to name start at level 0, so each one a profile holds costs a point.
            QCOMPARE(gcolSkill.Item(key)->iStart, int16_t(0));
        }
    }

    void profiles()
    {
        QVERIFY(giProfilAsserm > 0);
        const auto sworn = gcolProfil.Item(giProfilAsserm);
        QCOMPARE(sworn->sName, QString("Assermenté"));
        // The sworn profile does not carry the sworn flag itself; profiles carrying that flag get
        // its skills added in everyProfileIsBuildable.
        QVERIFY(!sworn->bAsserm);
        QVERIFY(gcolProfil.Count() >= 9);

        int swornFlag = 0, martial = 0, vehicle = 0, withBreak = 0;
        QSet<QString> names;
        for (const auto& p : gcolProfil) {
            names.insert(p->sName);
            swornFlag += p->bAsserm;
            martial += holds(*p, 58);
            vehicle += holds(*p, 101);
            withBreak += p->sDescro.contains("\r\n");
            QVERIFY(!p->sDescro.contains("[return]"));
        }
        QCOMPARE(names.size(), gcolProfil.Count());
        QVERIFY(swornFlag >= 2);
        // At most Count − 2 profiles are flagged, so besides the sworn profile itself at least one
        // profile is not sworn.
        QVERIFY(swornFlag < gcolProfil.Count() - 1);
        QVERIFY(martial >= 1);
        QVERIFY(vehicle >= 1);
        // At least one profile keeps a CRLF line break in its description.
        QVERIFY(withBreak >= 1);
    }

    // Replays the costs of the profile rebuild: every profile, with each vehicle where it
    // holds code 101, fits the 80 points of a new character without any message.
    void everyProfileIsBuildable()
    {
        const auto sworn = gcolProfil.Item(giProfilAsserm);
        for (const auto& p : gcolProfil) {
            QList<std::shared_ptr<clsProfil>> copies{p};
            if (p->bAsserm)
                copies << sworn;
            int vehicleCodes = 0;
            for (const auto& c : copies)
                for (double code : *c->colSkillPro)
                    vehicleCodes += code == 101;
            // Only one vehicle can be chosen, so code 101 may appear at most once across both
            // lists.
            QVERIFY2(vehicleCodes <= 1, qPrintable(p->sName));

            // Without code 101, the single pass through position 0 never looks up a skill, because
            // Item is only called when a code equals 101.
            const QList<int> vehicles = vehicleCodes ? QList<int>{18, 16, 44} : QList<int>{0};
            for (int position : vehicles) {
                QList<double> codes;
                for (const auto& c : copies)
                    for (double code : *c->colSkillPro)
                        codes << (code == 101 ? double(gcolSkill.Item(position)->iKey) : code);

                // Each skill held costs 1 − iStart when that is positive: a skill starting at 0
                // costs 1, while a skill starting at 1 or 2 is free; martial arts cost 9 more. For
                // example, five skills at start 0 plus martial arts cost 5 + 10 = 15, which leaves
                // 65 of the 80 points.
                int points = 80;
                for (const auto& s : gcolSkill) {
                    const auto n = codes.count(double(s->iKey));
                    // A skill that reaches the character twice, through the profile and the sworn
                    // list or through the vehicle, is reported as redundant.
                    QVERIFY2(n <= 1, qPrintable(p->sName + " : " + s->sName + " redondante"));
                    if (n == 0)
                        continue;
                    points -= std::max(0, 1 - int(s->iStart));
                    if (s->iKey == 58)
                        points -= 9;
                }
                QVERIFY2(points >= 0, qPrintable(p->sName));
                // Codes that match no skill cost nothing in the loop above, so each code must also
                // be the key of a known skill.
                for (double code : codes) {
                    const bool known = std::any_of(gcolSkill.begin(), gcolSkill.end(),
                                                   [&](const auto& s) { return s->iKey == code; });
                    QVERIFY2(known, qPrintable(p->sName + " : " + QString::number(code)));
                }
            }
        }
    }

    void mutations()
    {
        QVERIFY(gcolMutation.Count() >= 20);
        QMap<QString, int> plus;
        int minus = 0;
        QSet<int> numbers;
        for (const auto& m : gcolMutation) {
            QVERIFY2(m->sSign == "Plus" || m->sSign == "Moins", qPrintable(m->sSign));
            QVERIFY2(QStringList({"Alpha", "Bêta", "Epsilon", "Psy"}).contains(m->sCateg), qPrintable(m->sCateg));
            if (m->sSign == "Plus")
                ++plus[m->sCateg];
            else
                ++minus;
            // Mutation numbers lie in 1 to 999 and must all differ, which the size of the set
            // checks.
            QVERIFY(m->iNum > 0 && m->iNum < 1000);
            numbers.insert(m->iNum);
            QVERIFY(!m->sDescro.contains("[return]"));
            QVERIFY2(m->sDescro.size() <= 260, qPrintable(m->sName));
        }
        QCOMPARE(numbers.size(), gcolMutation.Count());
        // All four categories must have "Plus" mutations, with at least four in each.
        QCOMPARE(plus.size(), 4);
        for (int n : plus)
            QVERIFY(n >= 4);
        QVERIFY(minus >= 2);
    }

    void martialArts()
    {
        QVERIFY(gcolMartialArt.Count() >= 6);
        // The (offensive, defensive) restriction pairs must include 2:1, 1:3 and 1:1, plus at
        // least one pair with a zero.
        QSet<QPair<int, int>> ratios;
        QSet<const clsMartialTechnic*> technics;
        for (const auto& a : gcolMartialArt) {
            ratios.insert({a->iRestrictO, a->iRestrictD});
            QVERIFY(!a->sDescro.contains("[return]"));
            int o = 0, d = 0;
            QVERIFY(a->hasColMartialTechnic());
            for (const auto& t : *a->colMartialTechnic()) {
                QVERIFY2(t->sType == "o" || t->sType == "d", qPrintable(t->sName));
                o += t->sType == "o";
                d += t->sType == "d";
                QVERIFY(!t->bSelected);
                QVERIFY(!t->sDescro.contains("[return]"));
                // Techniques are counted by object, so a technique shared by several arts counts
                // once toward the 20.
                technics.insert(t.get());
            }
            QVERIFY2(o >= 1 && d >= 1, qPrintable(a->sName));
        }
        QVERIFY(ratios.contains({2, 1}));
        QVERIFY(ratios.contains({1, 3}));
        QVERIFY(ratios.contains({1, 1}));
        QVERIFY(std::any_of(ratios.begin(), ratios.end(), [](const auto& r) { return r.first == 0 || r.second == 0; }));
        QVERIFY(technics.size() >= 20);
    }

    void districts()
    {
        QVERIFY(gcolDistrict.Count() >= 8);
        for (const auto& d : gcolDistrict)
            QVERIFY(!d->sDescro.contains("[return]"));
    }

    // Every name shows whole in the editor: the combo boxes, the profile's name on the skill
    // tab, the skill list of every profile (its own skills in bold), the martial arts and
    // the techniques of every art and side with their check boxes, the mutations of every
    // category.
    void namesFitTheEditor()
    {
        MsgRecorder boxes;
        auto editor = std::make_unique<frmPersonnage>();
        // The global points at this editor while the test runs and is reset at the end.
        gfrmPerso = editor.get();
        editor->Form_Load();
        // The editor is shown and exposed first, so the widgets have real geometry before any
        // width is read.
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        std::optional<QString> cut;
        for (QComboBox* combo : {editor->cmbEthnie, editor->cmbDistrict, editor->cmbProfil, editor->cmbGrade,
                                 editor->cmbVehicle}) {
            cut = cutComboEntry(combo);
            QVERIFY2(!cut, qPrintable(cut.value_or(QString())));
        }

        int martialProfile = -1;
        // Tab 3 holds the profile's name and the skill list that are measured for each profile.
        editor->SSTabPerso->SetTab(3);
        for (int p = 0; p < editor->cmbProfil->count(); ++p) {
            editor->cmbProfil->setCurrentIndex(p);
            // When the vehicle box is disabled there is a single pass that leaves it as it is.
            const int vehicles = editor->cmbVehicle->isEnabled() ? editor->cmbVehicle->count() : 1;
            for (int v = 0; v < vehicles; ++v) {
                if (editor->cmbVehicle->isEnabled())
                    editor->cmbVehicle->setCurrentIndex(v);
                // Pending events are handled so that the editor's updates after the index change
                // are in place before measuring.
                QCoreApplication::processEvents();
                cut = cutLabel(editor->txtSkillPro);
                QVERIFY2(!cut, qPrintable(cut.value_or(QString())));
                cut = cutListRow(editor->lvwSkillGen);
                QVERIFY2(!cut, qPrintable(cut.value_or(QString())));
            }
            // The first profile that enables tab 4, the martial arts, is kept for the checks
            // below.
            if (martialProfile < 0 && editor->SSTabPerso->TabEnabled(4))
                martialProfile = p;
        }

        QVERIFY(martialProfile >= 0);
        editor->cmbProfil->setCurrentIndex(martialProfile);
        editor->SSTabPerso->SetTab(4);
        QCoreApplication::processEvents();
        cut = cutListRow(editor->lvwMartialArt);
        QVERIFY2(!cut, qPrintable(cut.value_or(QString())));
        for (ListItem* row : editor->lvwMartialArt->Items()) {
            // Clicking each art fills the technique list with that art's techniques before it is
            // measured.
            editor->lvwMartialArt_ItemClick(row);
            QCoreApplication::processEvents();
            cut = cutListRow(editor->lvwMartialTechnic);
            QVERIFY2(!cut, qPrintable(cut.value_or(QString())));
        }

        editor->SSTabPerso->SetTab(5);
        for (int c = 0; c < editor->cmbMutaCateg->count(); ++c) {
            editor->cmbMutaCateg->setCurrentIndex(c);
            // Each mutation category must offer at least one name.
            QVERIFY(editor->cmbMutaName->count() > 0);
            cut = cutComboEntry(editor->cmbMutaName);
            QVERIFY2(!cut, qPrintable(cut.value_or(QString())));
        }
        gfrmPerso = nullptr;
    }

    // Every name the sheet prints into a one-line field fits that line in the sheet's font.
    void namesFitTheSheet_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("marker");
        auto names = [](const auto& collection) {
            QStringList n;
            for (const auto& record : collection)
                n << record->sName;
            return n;
        };
        QStringList skills;
        for (const auto& s : gcolSkill) {
            // The martial arts never reach the sheet, the four skills to name only under the
            // player's own name.
            if (s->iKey != 58 && !s->sName.contains(QStringLiteral("(à nommer)")))
                skills << s->sName;
        }
        QStringList arts;
        for (const auto& a : gcolMartialArt)
            arts << a->sName + QStringLiteral(" :Offensif") << a->sName + QStringLiteral(" :Défensif");
        QTest::newRow("ethnic groups") << names(gcolEthnie) << "shpEthnie";
        QTest::newRow("districts") << names(gcolDistrict) << "shpDistrict";
        QTest::newRow("profiles") << names(gcolProfil) << "shpProfil";
        QTest::newRow("grades") << names(gcolGrade) << "shpGrade";
        QTest::newRow("mutations") << names(gcolMutation) << "shpMutaName";
        // Skills are checked against the narrowest of the skill columns, so they fit in all of
        // them.
        QTest::newRow("skills, narrowest column") << skills << "shpNames_0";
        QTest::newRow("martial arts") << arts << "shpMartialArt";
    }

    void namesFitTheSheet()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, marker);
        const SheetMarkers::Spec* spec = sheetMarker(marker);
        QVERIFY(spec);
        QVERIFY(!texts.isEmpty());
        auto page = sheetPage(*spec, 10);
        for (const QString& text : texts) {
            // The width is in twips, like the marker's width, and includes one leading space
            // before the name.
            const double width = page->TextWidth(QLatin1Char(' ') + text);
            QVERIFY2(width <= spec->width, qPrintable(QStringLiteral("« %1 » needs %2 twips, has %3")
                                                          .arg(text).arg(width).arg(spec->width)));
        }
    }

    // The description of every mutation prints whole into its field of the sheet.
    void mutationDescriptionsFitTheSheet()
    {
        const SheetMarkers::Spec* spec = sheetMarker(QStringLiteral("shpMutaDescro"));
        QVERIFY(spec);
        for (const auto& m : gcolMutation) {
            // The composer prints a description of more than 260 characters at 8 points.
            auto page = sheetPage(*spec, m->sDescro.size() > 260 ? 8 : 10);
            QString text = m->sDescro;
            // The description is printed into the page's only marker, the one sheetPage added.
            Tools::prcPrintTextInFrame(text, *page, *page->markers().first(), 0, 0);
            QStringList printed;
            for (const auto& line : page->printedLines())
                printed << printedWords(line.text);
            // Comparing word lists ignores where the lines break but catches any word that was
            // dropped or cut when the frame was full.
            QVERIFY2(printed == printedWords(m->sDescro), qPrintable(m->sName));
        }
    }
};

// QTEST_MAIN builds the application and runs the slots in declaration order, so the loaded tables
// are there for every check after initTestCase.
QTEST_MAIN(tst_ShippedTables)
#include "tst_shippedtables.moc"
