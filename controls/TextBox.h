#pragma once
// A multi-line text box that keeps the program's line breaks (CR LF): the text written is
// the text read back while the player has not typed into it; typed line breaks read as CR LF.

#include <QPlainTextEdit>
#include <QString>

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

private:
    QString m_text;
};
