/*
 * Measures colour contrast and gives windows a readable grey for disabled text. Luminance is taken
 * from the linearised sRGB components, and the contrast ratio compares two such luminances.
 * prcReadableGreyedText writes SysColor::GrayText into the Disabled group of the window's palette.
 */
#include "controls/Palette.h"

#include "controls/SysColors.h"

#include <QPalette>
#include <QWidget>
#include <cmath>

namespace {
// Undoes the sRGB gamma. For example, 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
double linearComponent(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

double fncRelativeLuminance(const QColor& colour)
{
    const QColor c = colour.toRgb();
    return 0.2126 * linearComponent(c.redF()) + 0.7152 * linearComponent(c.greenF())
        + 0.0722 * linearComponent(c.blueF());
}

double fncContrastRatio(const QColor& a, const QColor& b)
{
    const double la = fncRelativeLuminance(a);
    const double lb = fncRelativeLuminance(b);
    // The added 0.05 keeps the ratio finite for black: black against white gives (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void prcReadableGreyedText(QWidget* window)
{
    if (!window)
        return;
    // Only the Disabled group of the three text roles changes; enabled text keeps its colours. A
    // null window is ignored.
    QPalette pal = window->palette();
    const QColor grey = SysColor::GrayText();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, grey);
    window->setPalette(pal);
}
