#pragma once
// Measures text on the pixels a window draws: within an area, the most common colour is the
// background and the pixel of highest contrast with it is the text.

#include "controls/Palette.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRect>

#include <optional>

struct TextContrast {
    QColor background;
    QColor text;
    double ratio = 1;
};

// None when the area holds one colour only (no text drawn there).
inline std::optional<TextContrast> measureText(const QImage& image, const QRect& area)
{
    QMap<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.size() < 2)
        return std::nullopt;
    TextContrast m;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            m.background = QColor(it.key());
        }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = fncContrastRatio(QColor(it.key()), m.background);
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.text = QColor(it.key());
        }
    }
    return m;
}
