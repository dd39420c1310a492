// Cutting a text to a number of characters as the player counts them.
#include "controls/Characters.h"

#include <QTest>

// Each row gives a text, a count of characters as the player counts them, and the text that
// leftCharacters must keep; a count at or above the length keeps the whole text, and zero keeps
// nothing.
class tst_Characters : public QObject {
    Q_OBJECT

private slots:
    void leftCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("kept");

        QTest::newRow("short enough") << QString("abc") << 3 << QString("abc");
        QTest::newRow("letters") << QString("abcdef") << 4 << QString("abcd");
        QTest::newRow("precomposed accents") << QString("ééééé") << 2 << QString("éé");
        // A letter followed by its combining accents counts as one character, so the cut falls
        // after the accent.
        QTest::newRow("letter and combining accent") << QString("ae\u0301b") << 2 << QString("ae\u0301");
        QTest::newRow("two combining marks") << QString("o\u0302\u0323xy") << 2 << QString("o\u0302\u0323x");
        QTest::newRow("outside the basic plane") << QString("a\U0001F600b") << 2 << QString("a\U0001F600");
        // Three characters are asked of two emoji stored in four UTF-16 units; a cut after three
        // units would split the second one's surrogate pair, but by characters both are kept
        // whole.
        QTest::newRow("as many units as characters asked") << QString("\U0001F600\U0001F601") << 3
                                                          << QString("\U0001F600\U0001F601");
        // Two pairs of regional indicators make two flags, so one character keeps the first pair.
        QTest::newRow("flag") << QString("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA") << 1
                              << QString("\U0001F1EB\U0001F1F7");
        QTest::newRow("none") << QString("abc") << 0 << QString();
    }
    void leftCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, kept);
        QCOMPARE(::leftCharacters(text, count), kept);
    }
};

QTEST_MAIN(tst_Characters)
#include "tst_characters.moc"
