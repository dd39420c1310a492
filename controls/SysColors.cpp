/*
 * Reads the program's standard colours from the application palette's Active group, and adds two
 * fixed colours. setBackColor and backColor write and read a control's Base role, the colour
 * behind its text.
 */
#include "controls/SysColors.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QWidget>

namespace SysColor {
QColor WindowBackground()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}
QColor WindowText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}
QColor ButtonFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}
QColor MenuBackground()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Window);
}
QColor InactiveBorder()
{
    return QColor(0xD4, 0xD0, 0xC8);
}
QColor GrayText()
{
    // Darker than a plain #808080 grey: on the grey of the description pane that one gives
    // only 2.6:1; this one gives 3.7:1 there and 5.7:1 on white.
    return QColor(0x66, 0x66, 0x66);
}
} // namespace SysColor

void setBackColor(QWidget* control, const QColor& colour)
{
    if (!control)
        return;
    QPalette pal = control->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, colour);
    control->setPalette(pal);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->lineEdit())
            combo->lineEdit()->setPalette(pal);
    }
}

QColor backColor(const QWidget* control)
{
    // Reads the Active Base colour; a null control gives an invalid QColor.
    return control ? control->palette().color(QPalette::Active, QPalette::Base) : QColor();
}
