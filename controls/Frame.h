#pragma once
// A frame: a captioned border around a group of controls. The caption sits on the top border,
// which runs through the middle of the caption's line; the border is etched (a shadow line and
// a light line). The controls inside keep the positions they are given, relative to the frame's
// top-left corner, so no border line runs through a control placed below the caption's line.

#include <QGroupBox>

class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);

    // Row of the top border's shadow line, in pixels from the frame's top.
    int borderTop() const;
    // Where the caption is drawn (empty when there is no caption).
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
