#pragma once
// How code without widgets reports to the player: a text and an icon. The application
// frame routes these to its message boxes; tests record them.

#include <QString>
#include <functional>

enum class MsgIcon { None, Critical, Exclamation, Information, Question };

using ReportFn = std::function<void(const QString& text, MsgIcon icon)>;
