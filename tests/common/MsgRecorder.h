#pragma once
// Records every message box instead of showing it, and answers questions from a queue.
// Create one per test; it restores the real boxes when destroyed.

#include "services/MsgBox.h"

#include <QList>
#include <QString>

struct RecordedBox {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
};

class MsgRecorder {
public:
    MsgRecorder()
    {
        setMsgBoxHandler([this](const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
            boxes.append({text, icon, buttons, title});
            if (!answers.isEmpty())
                return answers.takeFirst();
            switch (buttons) {
            case MsgButtons::YesNo: return MsgAnswer::Yes;
            case MsgButtons::OKCancel:
            case MsgButtons::OK: break;
            }
            return MsgAnswer::OK;
        });
    }
    ~MsgRecorder() { setMsgBoxHandler({}); }
    MsgRecorder(const MsgRecorder&) = delete;
    MsgRecorder& operator=(const MsgRecorder&) = delete;

    QStringList texts() const
    {
        QStringList t;
        for (const auto& b : boxes)
            t << b.text;
        return t;
    }
    void clear() { boxes.clear(); }

    QList<RecordedBox> boxes;
    // Answers given to the next boxes, in order; when empty a box answers Yes or OK.
    QList<MsgAnswer> answers;
};
