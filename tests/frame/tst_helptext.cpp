// The help shipped with the program agrees with the program: the menu entries it names exist
// where it says, and the point budgets it gives are those a new character starts with.

#include "common/MsgRecorder.h"
#include "editor/frmPersonnage.h"
#include "services/RtfReader.h"
#include "frame/frmMain.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>

namespace {

// The help as the read-me window shows it, in plain text; empty when it cannot be read.
QString helpText()
{
    QFile file(QStringLiteral(VQ_ASSETS_DIR "/ReadMe.rtf"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.readAll();
    if (!RtfReader::isRtf(data))
        return QString();
    QTextDocument doc;
    RtfReader::read(data, doc);
    // Non-breaking spaces read as plain blanks.
    return doc.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
}

// The visible entries of the main window's menu captioned `title`, without their separators.
QStringList menuEntries(const frmMain& main, const QString& title)
{
    for (QAction* top : main.menuBar()->actions()) {
        if (top->text() != title || !top->menu())
            continue;
        QStringList entries;
        for (QAction* a : top->menu()->actions())
            if (a->isVisible() && !a->isSeparator())
                entries << a->text();
        return entries;
    }
    return {};
}

} // namespace

class tst_HelpText : public QObject {
    Q_OBJECT

    QString m_help;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_help = helpText();
        QVERIFY(!m_help.isEmpty());
    }

    // Every "Menu > Entry" of the help is an entry of that menu, and every command of the
    // Window menu is named in the help.
    void namesTheMenusAsTheyAre()
    {
        frmMain main;
        const QRegularExpression path(QStringLiteral("(\\w+) > "));
        int named = 0;
        for (auto it = path.globalMatch(m_help); it.hasNext(); ++named) {
            const auto m = it.next();
            const QString rest = m_help.mid(m.capturedEnd());
            const QStringList entries = menuEntries(main, m.captured(1));
            const bool known = std::any_of(entries.begin(), entries.end(), [&rest](const QString& e) {
                return rest.startsWith(e) && (rest.size() == e.size() || !rest.at(e.size()).isLetterOrNumber());
            });
            QVERIFY2(known, qPrintable(m.captured(0) + rest.left(20)));
        }
        QVERIFY(named >= 4);
        for (const QString& entry : menuEntries(main, QStringLiteral("Window")))
            QVERIFY2(m_help.contains(entry), qPrintable(entry));
    }

    // The budgets the help lists are those of a new character on the shipped tables.
    void budgetsAreThoseOfANewCharacter_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("box");
        QTest::newRow("languages") << "Langues" << "txtLangRest";
        QTest::newRow("characteristics") << "Caractéristiques" << "txtCaractRest";
        QTest::newRow("contacts") << "Contacts" << "txtContactRest";
    }

    void budgetsAreThoseOfANewCharacter()
    {
        QFETCH(QString, heading);
        QFETCH(QString, box);
        const auto m = QRegularExpression(QStringLiteral("^\\W*%1 : (\\d+) points\\.$").arg(heading),
                                          QRegularExpression::MultilineOption)
                           .match(m_help);
        QVERIFY2(m.hasMatch(), qPrintable(heading));

        MsgRecorder boxes;
        Tools::prcLoadReferenceData([](const QString&, MsgIcon) {}, QStringLiteral(VQ_ASSETS_DIR));
        frmPersonnage editor;
        gfrmPerso = &editor;
        editor.Form_Load();
        auto* rest = editor.findChild<QLineEdit*>(box);
        QVERIFY(rest);
        QCOMPARE(rest->text(), m.captured(1));
        gfrmPerso = nullptr;
        prcClearReferenceData();
    }
};

QTEST_MAIN(tst_HelpText)
#include "tst_helptext.moc"
