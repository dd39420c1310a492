#pragma once
// A page of the character sheet: its image, the font and cursor used to print on it, and the
// markers drawn over it. Every position and measure on a page is in twips (15 to a pixel).

#include "controls/Units.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QIODevice;

// What the frame printer needs of a page. The page picture implements it; tests give fixed
// metrics.
class PageSurface {
public:
    virtual ~PageSurface() = default;
    // Width of a one-line text in the current font, in twips.
    virtual double TextWidth(const QString& text) const = 0;
    // Height of one line of the current font, in twips; the same for any text.
    virtual double TextHeight(const QString& text) const = 0;
    // Prints `text` with its top-left corner at (x, y) twips, without a background.
    virtual void PrintAt(double x, double y, const QString& text) = 0;
};

// A rectangle over a page, in twips. Its outline shows on screen until something is printed
// into it (BorderStyle 0); it is never part of the page's image.
class PageMarker : public QObject {
    Q_OBJECT
public:
    PageMarker(const QString& name, int left, int top, int width, int height, QObject* parent = nullptr);

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);

signals:
    void borderStyleChanged();

private:
    int m_left;
    int m_top;
    int m_width;
    int m_height;
    int m_borderStyle = 1;
};

class PagePicture : public QWidget, public PageSurface {
    Q_OBJECT
public:
    static constexpr int kDotsPerMeter = 3780;   // 96 dpi

    // Takes a copy of `page` as a 24-bit page at 96 dpi; the widget has the image's size.
    explicit PagePicture(const QImage& page, QWidget* parent = nullptr);

    void setFontName(const QString& name);
    QString FontName() const { return m_font.family(); }
    void setFontSize(double points);
    double FontSize() const { return m_font.pointSizeF(); }
    const QFont& font() const { return m_font; }

    double CurrentX() const { return m_currentX; }
    double CurrentY() const { return m_currentY; }
    void setCurrentX(double twips) { m_currentX = twips; }
    void setCurrentY(double twips) { m_currentY = twips; }

    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    void PrintAt(double x, double y, const QString& text) override;
    // Prints at the current position.
    void Print(const QString& text);

    // The page with everything printed on it (no marker outline).
    const QImage& Image() const { return m_image; }
    // Puts back an image taken earlier from Image().
    void setImage(const QImage& image);

    // Every line printed through PrintAt, in order: where, what and at which font size.
    struct PrintedLine {
        double x;
        double y;
        QString text;
        double fontSize;
    };
    const QList<PrintedLine>& printedLines() const { return m_printed; }
    // Writes the image as a 24-bit BMP; false with the reason in `error` on failure.
    bool saveBmp(QIODevice& device, QString* error = nullptr) const;

    PageMarker* addMarker(const QString& name, int left, int top, int width, int height);
    PageMarker* marker(const QString& name) const;
    const QList<PageMarker*>& markers() const { return m_markers; }

    // Page size in twips.
    int widthTwips() const { return m_image.width() * kTwipsPerPixel; }
    int heightTwips() const { return m_image.height() * kTwipsPerPixel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QFont m_font;
    double m_currentX = 0;
    double m_currentY = 0;
    QList<PageMarker*> m_markers;
    QList<PrintedLine> m_printed;
};
