#pragma once
// The editor's tests: small reference tables written into a temporary folder and loaded,
// editors opened as the program opens them (inside the main window of a MainWindowScene, or on
// their own), and helpers that act on an editor as a player does. Every helper reports a
// failure to its caller.

#include "common/Fixture.h"
#include "common/MsgRecorder.h"
#include "common/Windows.h"
#include "controls/ListView.h"
#include "controls/TabControl.h"
#include "controls/TextBox.h"
#include "editor/frmContact.h"
#include "editor/frmPersonnage.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Tables

// The description of a skill whose record gives none.
inline QString skillDescro(int key)
{
    return QStringLiteral("Description de la compétence %1").arg(key);
}

struct SkillLine {
    int key;
    QString name;
    int start = 0;
    QString descro = {};   // empty: skillDescro(key)
};

// The reference tables, the records of each file. The defaults are the smallest tables on
// which an editor opens without a message; its first profile holds one skill, which costs a
// point. A test sets the lists that show its rule.
struct Tables {
    QStringList ethnies = {"Kessportois;8"};
    QStringList grades = {"1850;Agent;Description agent"};
    QStringList profiles = {"Enquêteur;False;Description enquêteur;1;", "Assermenté;True;Description assermenté;2;"};
    QList<SkillLine> skills = {{1, "Course", 0, "Description course"}, {2, "Tir", 0, "Description tir"}};
    QStringList mutations = {"Alpha;Plus;1;Force;Description force"};
    QStringList technics = {"Direct;o;1;Description direct"};
    QStringList arts = {"Boxe;0;0;Description boxe;1;"};
    QStringList districts = {"Le Port;Description port"};
};

// The defaults with a first profile that holds the martial-arts skill (58, starting at 0: it
// costs 10 points), and the nameable skills 56, 57 (starting at 1), 59 and 60.
inline Tables fighterTables()
{
    Tables t;
    t.profiles.prepend("Combattant;False;Description combattant;58;");
    t.skills += {{56, "Spécialité A", 0, "Description spécialité A"},
                 {57, "Spécialité B", 1, "Description spécialité B"},
                 {58, "Arts martiaux", 0, "Description arts martiaux"},
                 {59, "Spécialité C", 0, "Description spécialité C"},
                 {60, "Spécialité D", 0, "Description spécialité D"}};
    return t;
}

// Tables for the profiles and the skill list. The skill table has 49 records: position p
// (1..44) holds key p, except position 40 which holds the martial arts (key 58); positions 16,
// 18 and 44 are the motorbike, car and helicopter; positions 45..48 hold the nameable keys 56,
// 57, 59, 60 and position 49 the vehicle placeholder 101. Keys 3, 4 and 5 start at 2, 5 (above
// the highest level of a free skill) and 1, the others at 0.
inline Tables skillTables()
{
    Tables t;
    t.ethnies = {"Kessportois;8", "Nordique;9"};
    t.grades = {"1850;Agent;Description agent", "2320;Brigadier;Description brigadier",
                "2800;Sergent;Description sergent", "3200;Lieutenant;Description lieutenant",
                "4000;Capitaine;Description capitaine"};
    // Skill codes: 1, 2 cost a point each (start 0), 3 costs nothing (start 2).
    t.profiles = {
        "Enquêteur;False;Description enquêteur[return]Deuxième ligne;1;2;3;",
        "Patrouilleur;True;Description patrouilleur;1;6;",
        "Assermenté;True;Description assermenté;6;7;",
        "Combattant;False;Description combattant;58;",
        "Pilote;False;Description pilote;101;9;",
        "Double;False;Description double;101;101;",
    };
    t.skills.clear();
    for (int p = 1; p <= 44; ++p)
        t.skills.append({p, QStringLiteral("Compétence %1").arg(p, 2, 10, QLatin1Char('0'))});
    t.skills[2].start = 2;
    t.skills[3].start = 5;
    t.skills[4].start = 1;
    t.skills[15].name = "Pilotage moto";
    t.skills[17].name = "Conduite auto";
    t.skills[39] = {58, "Arts martiaux"};
    t.skills[43].name = "Pilotage hélicoptère";
    t.skills += {{56, "Spécialité A"}, {57, "Spécialité B"}, {59, "Spécialité C"}, {60, "Spécialité D"},
                 {101, "Véhicule"}};
    t.mutations = {"Alpha;Plus;1;Force;Description force", "Alpha;Plus;2;Peau;Description peau",
                   "Psy;Plus;3;Télépathie;Description télépathie"};
    t.technics = {"Direct;o;1;Description direct", "Crochet;o;2;Description crochet",
                  "Parade;d;3;Description parade"};
    t.arts = {"Boxe;2;1;Description boxe;1;2;3;", "Judo;0;0;Description judo;3;",
              "Karaté;1;1;Description karaté;1;3;"};
    t.districts = {"Le Port;Description port", "La Ville Haute;Description ville haute"};
    return t;
}

// Writes the eight reference files of `tables` into `dir`; empty, or why a file could not be
// written.
inline QString writeTables(const QString& dir, const Tables& tables)
{
    QStringList skills;
    for (const SkillLine& s : tables.skills)
        skills << QStringLiteral("%1;%2;%3;%4")
                      .arg(s.key)
                      .arg(s.name)
                      .arg(s.start)
                      .arg(s.descro.isEmpty() ? skillDescro(s.key) : s.descro);
    const QList<std::pair<const char*, QStringList>> files = {
        {"ethnie.txt", tables.ethnies},     {"grade.txt", tables.grades},
        {"profil.txt", tables.profiles},    {"skill.txt", skills},
        {"mutation.txt", tables.mutations}, {"martial_technic.txt", tables.technics},
        {"martial_art.txt", tables.arts},   {"district.txt", tables.districts}};
    for (const auto& [name, lines] : files)
        if (!writeTable(dir, QLatin1String(name), lines))
            return QStringLiteral("cannot write %1").arg(QLatin1String(name));
    return QString();
}

// ---------------------------------------------------------------------------------------------
// The player's hands

// Clicks `w` with the mouse (in its middle, or at `at`), so that it takes the focus as it would
// for a player.
inline void click(QWidget* w, QPoint at = QPoint())
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::KeyboardModifiers(), at.isNull() ? w->rect().center() : at);
}

// Types `text` key by key into `w`; "\n" is the Enter key.
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Clicks into `box`, then types `text` into it.
inline void clickAndType(QWidget* box, const QString& text)
{
    click(box);
    typeText(box, text);
}

// The action of clicking `w`, for playSteps.
inline std::function<bool()> clicking(QWidget* w)
{
    return [w] {
        click(w);
        return true;
    };
}

// Plays a sequence of steps separated by blanks ("+ + o1 -"), each one by the action `steps`
// names it with; false at a step it does not name or whose action fails.
[[nodiscard]] inline bool playSteps(const QString& sequence, const QHash<QString, std::function<bool()>>& steps)
{
    for (const QString& step : sequence.split(u' ', Qt::SkipEmptyParts)) {
        const std::function<bool()> action = steps.value(step);
        if (!action || !action())
            return false;
    }
    return true;
}

// Clicks the title of tab `tab`; false when that tab is not the current one afterwards.
[[nodiscard]] inline bool clickTab(TabControl* tabs, int tab)
{
    auto* strip = tabs->findChild<QWidget*>(QStringLiteral("tabStrip"));
    if (!strip || !tabs->TabEnabled(tab))
        return false;
    click(strip, tabs->tabRect(tab).center());
    return tabs->Tab() == tab;
}

// Clicks `row` of a list, scrolled into view first; false when it is not the selected row
// afterwards.
[[nodiscard]] inline bool clickRow(ListView* list, ListItem* row)
{
    if (!row)
        return false;
    list->scrollToItem(row);
    click(list->viewport(), list->visualItemRect(row).center());
    return list->SelectedItem() == row;
}

// The row of the skill list that holds `key`, or null.
inline ListItem* rowOfKey(const frmPersonnage* ed, int key)
{
    for (ListItem* row : ed->lvwSkillGen->Items())
        if (row->SubItem(2) == QString::number(key))
            return row;
    return nullptr;
}

// Everything the player can change in an editor, control by control: texts, choices, ticks,
// the rows of its lists with what they show, and the tab shown.
inline QStringList editorState(const frmPersonnage* editor)
{
    QStringList state;
    for (const QWidget* w : editor->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (auto* box = qobject_cast<const QLineEdit*>(w)) {
            state << name + QStringLiteral(" = ") + box->text();
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            state << QStringLiteral("%1 = %2 %3").arg(name).arg(combo->currentIndex()).arg(combo->currentText());
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable()) {
            state << name + (button->isChecked() ? QStringLiteral(" ticked") : QStringLiteral(" unticked"));
        } else if (auto* text = qobject_cast<const QPlainTextEdit*>(w)) {
            state << name + QStringLiteral(" = ") + text->toPlainText();
        } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
            state << QStringLiteral("%1 row %2").arg(name).arg(list->currentRow());
        } else if (auto* view = qobject_cast<const ListView*>(w)) {
            state << name + QStringLiteral(" row ")
                    + (view->SelectedItem() ? view->SelectedItem()->Text() : QStringLiteral("none"));
            for (const ListItem* row : view->Items()) {
                QStringList cells{row->Text()};
                for (int i = 1; i < view->columnCount(); ++i)
                    cells << row->SubItem(i);
                state << name + QStringLiteral(": ") + cells.join(QLatin1Char('|'))
                        + (row->Checked() ? QStringLiteral(" ticked") : QString());
            }
        }
    }
    state << QStringLiteral("tab %1").arg(editor->SSTabPerso->Tab());
    return state;
}

// ---------------------------------------------------------------------------------------------
// Contacts

// The line of the contact list that shows `name` exactly, or null.
inline QListWidgetItem* contactLine(const frmPersonnage* ed, const QString& name)
{
    const auto found = ed->lstContact->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks the line of the contact `name`; false when there is none or it is not current then.
[[nodiscard]] inline bool clickContact(frmPersonnage* ed, const QString& name)
{
    QListWidgetItem* item = contactLine(ed, name);
    if (!item)
        return false;
    click(ed->lstContact->viewport(), ed->lstContact->visualItemRect(item).center());
    return ed->lstContact->currentItem() == item;
}

// The editor's first record of the contact `name`, or null.
inline std::shared_ptr<clsContact> contactRecord(const frmPersonnage* ed, const QString& name)
{
    for (const auto& c : ed->mcolContact)
        if (c->sName == name)
            return c;
    return nullptr;
}

// What a test saw of the contact dialog that an action opened.
struct DialogRun {
    bool opened = false;
    QString caption;
    QString name;      // the texts the dialog opened with
    QString descro;
    bool accepted = false;   // closed by its own OK (otherwise closed by the test's Cancel)
    // Empty, or what kept the run from going as a player's would: the dialog never became the
    // active window, or the window that opened it did not become active again.
    QString fault;
};

// Runs `open` (the click that opens the dialog); once the modal dialog is up and active, `act`
// plays the player's part on it. A dialog still open after `act` is closed with "&Cancel".
inline DialogRun runContactDialog(const std::function<void()>& open, const std::function<void(frmContact*)>& act)
{
    auto run = std::make_shared<DialogRun>();
    QTimer::singleShot(0, [run, act] {
        auto* dialog = qobject_cast<frmContact*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        run->opened = true;
        run->caption = dialog->windowTitle();
        run->name = dialog->txtContactName->text();
        run->descro = dialog->txtContactDescro->Text();
        QPointer<frmContact> guard(dialog);
        if (activate(dialog))
            act(dialog);
        else
            run->fault = QStringLiteral("the contact dialog never became the active window");
        if (guard && guard->isVisible())
            guard->CancelButton->click();
        else
            run->accepted = guard && guard->result() == QDialog::Accepted;
    });
    QWidget* before = QApplication::activeWindow();
    open();
    QCoreApplication::processEvents();   // the timer of a dialog that did not open
    // The window system gives the activation back to the window under the dialog when it
    // closes; the offscreen platform does not, so the test does it.
    if (before && QApplication::activeWindow() != before) {
        if (!activate(before) && run->fault.isEmpty())
            run->fault = QStringLiteral("the window that opened the contact dialog is not active again");
    }
    return *run;
}

// Types a name and a description into the dialog and presses OK.
inline std::function<void(frmContact*)> typeAndOk(const QString& name, const QString& descro)
{
    return [name, descro](frmContact* d) {
        d->txtContactName->selectAll();
        typeText(d->txtContactName, name);
        d->txtContactDescro->selectAll();
        typeText(d->txtContactDescro, descro);
        click(d->OKButton);
    };
}

// "&Nouveau", then a name and a description and OK; true when the dialog accepted them.
[[nodiscard]] inline bool addContact(frmPersonnage* ed, const QString& name, const QString& descro)
{
    const DialogRun run = runContactDialog([ed] { click(ed->cmdContactNew); }, typeAndOk(name, descro));
    return run.fault.isEmpty() && run.accepted;
}

// ---------------------------------------------------------------------------------------------
// Editors

// A new editor loaded as the program loads one, not shown; gfrmPerso names it.
inline std::unique_ptr<frmPersonnage> loadedEditor()
{
    auto editor = std::make_unique<frmPersonnage>();
    gfrmPerso = editor.get();
    editor->Form_Load();
    return editor;
}

class EditorFixture {
public:
    EditorFixture() { QStandardPaths::setTestModeEnabled(true); }
    ~EditorFixture() { prcClearReferenceData(); }
    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    // Writes `tables` into a temporary folder and loads them, with the contact costs 1, 2 and
    // 3; returns the loader's reports (none expected), or why the tables could not be written.
    QStringList load(const Tables& tables)
    {
        QTemporaryDir dir;
        if (!dir.isValid())
            return {QStringLiteral("no temporary folder for the tables")};
        if (const QString failed = writeTables(dir.path(), tables); !failed.isEmpty())
            return {failed};
        prcClearReferenceData();
        QStringList reports;
        Tools::prcLoadReferenceData([&reports](const QString& text, MsgIcon) { reports << text; }, dir.path());
        gaiContactCost = {1, 2, 3};
        return reports;
    }

    // Before each test: every message box is recorded (a question is answered Yes or OK).
    void init() { msgs = std::make_unique<MsgRecorder>(); }

    // After each test: the editors it opened are gone, and the message boxes, the current
    // editor and the clock of the draw are the program's own again.
    void cleanup()
    {
        for (const QPointer<frmPersonnage>& editor : std::as_const(m_editors))
            delete editor.data();
        m_editors.clear();
        flushDeletes();
        msgs.reset();
        gfrmPerso = nullptr;
        Tools::setClockSource({});
    }

    // A new editor as "New PJ" opens it (inside the main window when one is open), active;
    // null when it did not open, its load showed a message, or it never became active
    // (`fault` says which).
    frmPersonnage* newEditor()
    {
        fault.clear();
        QPointer<frmPersonnage> editor = frmPersonnage::NewPJ();
        if (editor)
            m_editors.append(editor);
        const QString shown = msgs ? msgs->texts().join(QLatin1String(" | ")) : QString();
        if (!editor) {
            fault = QStringLiteral("the editor did not open: ") + shown;
            return nullptr;
        }
        if (!shown.isEmpty()) {
            fault = QStringLiteral("the editor's load showed: ") + shown;
            return nullptr;
        }
        if (!activate(editor)) {
            fault = QStringLiteral("the editor never became active");
            return nullptr;
        }
        return editor;
    }

    std::unique_ptr<MsgRecorder> msgs;
    QString fault;

private:
    QList<QPointer<frmPersonnage>> m_editors;
};
