#pragma once
// The program's real message boxes, as the player meets them: while a BoxWatch lives, each
// modal QMessageBox that comes up is read (its text, title and the captions of its buttons)
// and then answered by the player's part, a key typed or a click. A box still open a few
// seconds after it came up is closed and the watch notes it in `fault`, so that a test never
// hangs on a modal box.

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <functional>

struct SeenBox {
    QString text;
    QString title;
    QStringList buttons;   // the captions, left to right
    QString pressed;       // the caption of the button that closed it, empty when none did
};

class BoxWatch : public QObject {
public:
    // `answer` plays the player's part on each box, once it is up and active.
    explicit BoxWatch(std::function<void(QMessageBox*)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxWatch::look);
        m_timer.start(20);
    }

    QList<SeenBox> boxes;
    QString fault;

private:
    void look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box != m_current) {
            m_current = box;
            m_deadline = QDeadlineTimer(5000);
            m_answered = false;
        }
        if (m_deadline.hasExpired()) {
            fault = QStringLiteral("a box stayed open: ") + box->text();
            box->reject();
            return;
        }
        if (m_answered || !box->isActiveWindow())
            return;
        m_answered = true;
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(),
                  [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
        QStringList captions;
        for (const QAbstractButton* b : std::as_const(buttons))
            captions << b->text();
        boxes.append({box->text(), box->windowTitle(), captions, QString()});
        const qsizetype index = boxes.size() - 1;
        connect(box, &QDialog::finished, this, [this, box, index] {
            if (box->clickedButton())
                boxes[index].pressed = box->clickedButton()->text();
        });
        m_answer(box);
    }

    std::function<void(QMessageBox*)> m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_current;
    QDeadlineTimer m_deadline;
    bool m_answered = false;
};
