#pragma once
// Texts measured in characters as the player sees them: a letter with its combining accents,
// or a character outside the basic plane (two 16-bit units), counts as one.

#include <QString>

// The first `count` characters of `text`; the whole text when it has no more than that.
QString leftCharacters(const QString& text, qsizetype count);
