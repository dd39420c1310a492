#pragma once
// Greyed text that stays readable. A disabled text box, list, combo box, label, button or tab
// draws its text in the system's grey text colour, dark enough for a contrast of at least 3:1
// against every background the program paints a control with. Each window applies it to
// itself when it is built, so that its controls inherit it.

#include <QColor>

class QWidget;

// Relative luminance of a colour (0 black .. 1 white), from its sRGB components.
double fncRelativeLuminance(const QColor& colour);
// Contrast ratio of two colours, from 1 (same luminance) to 21 (black on white).
double fncContrastRatio(const QColor& a, const QColor& b);

// Gives `window` (and so every control inside it that has no text colour of its own) the
// readable grey for disabled text.
void prcReadableGreyedText(QWidget* window);
