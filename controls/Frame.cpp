#include "controls/Frame.h"

#include <QPainter>
#include <QStyle>

namespace {
constexpr int kCaptionLeft = 6;   // the caption's gap starts this far from the left border
constexpr int kCaptionPad = 2;    // blank room on each side of the caption text
} // namespace

Frame::Frame(QWidget* parent) : QGroupBox(parent)
{
    setFlat(true);
}

int Frame::borderTop() const
{
    return fontMetrics().height() / 2;
}

QRect Frame::captionRect() const
{
    if (title().isEmpty())
        return QRect();
    const QFontMetrics fm = fontMetrics();
    const int width = fm.horizontalAdvance(QString(title()).remove(QLatin1Char('&'))) + 2 * kCaptionPad;
    return QRect(kCaptionLeft, 0, qMin(width, qMax(0, this->width() - 2 * kCaptionLeft)), fm.height());
}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect box = rect().adjusted(0, borderTop(), -1, -1);
    const QRect caption = captionRect();
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);

    // Shadow line, then the light line one pixel right and below it; the top lines leave a gap
    // for the caption.
    auto drawBorder = [&](const QRect& r, const QColor& colour) {
        p.setPen(colour);
        p.drawLine(r.left(), r.top() + 1, r.left(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.right(), r.top());
        if (caption.isEmpty()) {
            p.drawLine(r.left(), r.top(), r.right(), r.top());
        } else {
            p.drawLine(r.left(), r.top(), caption.left() - 1, r.top());
            p.drawLine(caption.right() + 1, r.top(), r.right(), r.top());
        }
    };
    drawBorder(box.adjusted(0, 0, -1, -1), shadow);
    drawBorder(box.adjusted(1, 1, 0, 0), light);

    if (!caption.isEmpty())
        style()->drawItemText(&p, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                              QPalette::WindowText);
}
