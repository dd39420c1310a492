#include "services/MsgBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MsgBoxHandler& handler()
{
    static MsgBoxHandler h;
    return h;
}

QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

MsgAnswer MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)
{
    const QString caption = title.isEmpty() ? kAppTitle : title;
    if (handler())
        return handler()(text, icon, buttons, caption);

    QMessageBox box(toQtIcon(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    switch (buttons) {
    case MsgButtons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: break;
    }
    // A closed Yes/No box counts as No, a closed OK/Cancel box as Cancel.
    if (buttons == MsgButtons::YesNo && box.clickedButton() == nullptr)
        return MsgAnswer::No;
    if (buttons == MsgButtons::OKCancel && box.clickedButton() == nullptr)
        return MsgAnswer::Cancel;
    return MsgAnswer::OK;
}

void setMsgBoxHandler(MsgBoxHandler h)
{
    handler() = std::move(h);
}

ReportFn msgBoxReporter()
{
    return [](const QString& text, MsgIcon icon) { MsgBox(text, icon); };
}
