#pragma once
// Every message box of the program goes through MsgBox. Tests replace the handler to record
// each box and answer questions without a window.

#include "refdata/Report.h"

#include <QString>
#include <functional>

enum class MsgButtons { OK, OKCancel, YesNo };
enum class MsgAnswer { OK, Cancel, Yes, No };

inline const QString kAppTitle = QStringLiteral("Morvane");

// Shows a modal box; an empty title means the application's title.
MsgAnswer MsgBox(const QString& text, MsgIcon icon = MsgIcon::None,
                 MsgButtons buttons = MsgButtons::OK, const QString& title = QString());

using MsgBoxHandler =
    std::function<MsgAnswer(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title)>;

// Installs a replacement for the real boxes; an empty handler restores them.
void setMsgBoxHandler(MsgBoxHandler handler);

// A report function (for the loader) that shows each report as an OK box.
ReportFn msgBoxReporter();
