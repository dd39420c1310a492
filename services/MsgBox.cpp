#include "services/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {
// The words of Qt's own French translation, with the same access keys.
const std::pair<QMessageBox::StandardButton, QString> kButtonCaptions[] = {
    {QMessageBox::Ok, QStringLiteral("OK")},
    {QMessageBox::Cancel, QStringLiteral("Annuler")},
    {QMessageBox::Yes, QStringLiteral("&Oui")},
    {QMessageBox::No, QStringLiteral("&Non")},
};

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
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // The buttons read French even where Qt's French translation is missing. Esc still
    // presses Cancel or No, which Qt finds by the buttons' roles.
    for (const auto& [button, caption] : kButtonCaptions)
        if (QAbstractButton* b = box.button(button))
            b->setText(caption);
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
