#include "controls/Characters.h"

#include <QTextBoundaryFinder>

QString leftCharacters(const QString& text, qsizetype count)
{
    if (count <= 0)
        return QString();
    // Never more characters than 16-bit units.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters == count)
            return text.left(finder.position());
    }
    return text;
}
