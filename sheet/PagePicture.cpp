/*
 * Holds a page image that text is printed into, with positions in twips: PagePicture measures and
 * draws with its current font on that image, and each Print moves a print cursor down a line.
 * PageMarker is a named rectangle in twips, whose outline paintEvent draws when its style is not
 * 0.
 */
#include "sheet/PagePicture.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QImageWriter>
#include <QPainter>
#include <QtMath>

PageMarker::PageMarker(const QString& name, int left, int top, int width, int height, QObject* parent)
    : QObject(parent), m_left(left), m_top(top), m_width(width), m_height(height)
{
    setObjectName(name);
}

void PageMarker::setBorderStyle(int style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    emit borderStyleChanged();
}

PagePicture::PagePicture(const QImage& page, QWidget* parent)
    : QWidget(parent), m_image(page.convertToFormat(QImage::Format_RGB32))
{
    m_image.setDotsPerMeterX(kDotsPerMeter);
    m_image.setDotsPerMeterY(kDotsPerMeter);
    m_font.setStyleStrategy(QFont::PreferAntialias);
    m_font.setPointSizeF(10);
    // The widget is exactly the size of the image, and paintEvent covers it whole, hence the
    // opaque paint attribute.
    setFixedSize(m_image.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PagePicture::setFontName(const QString& name)
{
    m_font.setFamily(name);
}

void PagePicture::setFontSize(double points)
{
    m_font.setPointSizeF(points);
}

double PagePicture::TextWidth(const QString& text) const
{
    // Measured on the image itself, so that the metrics follow its 96 dpi and not the screen.
    QFontMetricsF fm(m_font, &m_image);
    // Pixels of the image times kTwipsPerPixel give twips, the unit of the markers.
    return fm.horizontalAdvance(text) * kTwipsPerPixel;
}

double PagePicture::TextHeight(const QString&) const
{
    QFontMetricsF fm(m_font, &m_image);
    // The line height is rounded up to whole pixels before the conversion, so a spacing of 15.2 px
    // steps 16 px; the text is ignored.
    return qCeil(fm.lineSpacing()) * kTwipsPerPixel;
}

void PagePicture::setImage(const QImage& image)
{
    m_image = image.convertToFormat(QImage::Format_RGB32);
    m_image.setDotsPerMeterX(kDotsPerMeter);
    m_image.setDotsPerMeterY(kDotsPerMeter);
    update();
}

void PagePicture::PrintAt(double x, double y, const QString& text)
{
    m_printed.append({x, y, text, m_font.pointSizeF()});
    m_currentX = x;
    m_currentY = y;
    Print(text);
}

void PagePicture::Print(const QString& text)
{
    if (!text.isEmpty()) {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(m_font);
        p.setPen(Qt::black);
        const QFontMetricsF fm(m_font, &m_image);
        // drawText takes the baseline, so the ascent is added to the top of the line.
        const QPointF origin(m_currentX / kTwipsPerPixel, m_currentY / kTwipsPerPixel + fm.ascent());
        p.drawText(origin, text);
        update();
    }
    // Like a printed line: the cursor goes to the start of the next line.
    m_currentX = 0;
    m_currentY += TextHeight(text);
}

bool PagePicture::saveBmp(QIODevice& device, QString* error) const
{
    // Qt's BMP writer stores images of this format with 24 bits per pixel.
    QImageWriter writer(&device, "bmp");
    if (writer.write(m_image))
        return true;
    if (error)
        *error = device.errorString().isEmpty() ? writer.errorString() : device.errorString();
    return false;
}

PageMarker* PagePicture::addMarker(const QString& name, int left, int top, int width, int height)
{
    auto* m = new PageMarker(name, left, top, width, height, this);
    // The picture owns the marker and repaints whenever its outline style changes.
    connect(m, &PageMarker::borderStyleChanged, this, qOverload<>(&QWidget::update));
    m_markers.append(m);
    return m;
}

PageMarker* PagePicture::marker(const QString& name) const
{
    // With duplicate names the first marker added is found; nullptr when none matches.
    for (auto* m : m_markers)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

void PagePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    for (const auto* m : m_markers) {
        if (m->BorderStyle() == 0)
            continue;
        const QRect r = twipsRect(m->Left(), m->Top(), m->Width(), m->Height());
        // A 1-pixel pen outlines one pixel beyond the width and height, so both are cut by one to
        // keep the outline inside the rectangle.
        p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    }
}
