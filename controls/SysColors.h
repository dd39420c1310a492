#pragma once
// The system colours of the program's windows, by their role, and the background colour of a box.

#include <QColor>

class QWidget;

namespace SysColor {
QColor WindowBackground();   // background of text boxes
QColor WindowText();         // text of windows and lists
QColor ButtonFace();         // face of buttons and 3-D elements
QColor MenuBackground();     // background of menus (number boxes at load)
QColor InactiveBorder();     // grey of the description panes and read-only address boxes
QColor GrayText();           // text of disabled controls: greyed, still readable on every box
} // namespace SysColor

// Background colour of a text box, combo box or list (the base colour it is painted on).
void setBackColor(QWidget* control, const QColor& colour);
QColor backColor(const QWidget* control);
