#pragma once
// Windows and controls are placed in twips: 15 twips to a pixel (96 dpi).

#include <QRect>
#include <QtMath>

constexpr int kTwipsPerPixel = 15;

inline int twipsToPixels(int twips)
{
    return qRound(twips / double(kTwipsPerPixel));
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
