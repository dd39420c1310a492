#pragma once
// Texts measured in characters as the player sees them: a letter with its combining accents,
// or a character outside the basic plane (two 16-bit units), counts as one.

#include <QString>

class QLineEdit;

// The first `count` characters of `text`; the whole text when it has no more than that.
QString leftCharacters(const QString& text, qsizetype count);

// Lets a one-line box hold a text of any length. Qt's own limit cuts a long paste by 16-bit
// units, which can split a character in two; the program's boxes have no limit of their own.
void prcNoLengthLimit(QLineEdit* box);
