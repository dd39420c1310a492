/*
 * Cuts a text to a number of characters as the player sees them, by walking grapheme boundaries,
 * and lifts Qt's length limit from a one-line box.
 */
#include "controls/Characters.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <limits>

QString leftCharacters(const QString& text, qsizetype count)
{
    if (count <= 0)
        return QString();
    // Never more characters than 16-bit units.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    // Each boundary ends one character: for "e" plus a combining accent then "x" with count 1, the
    // first boundary is at 2, so "é" is returned.
    while (finder.toNextBoundary() != -1) {
        if (++characters == count)
            return text.left(finder.position());
    }
    return text;
}

void prcNoLengthLimit(QLineEdit* box)
{
    if (box)
        box->setMaxLength(std::numeric_limits<int>::max());
}
