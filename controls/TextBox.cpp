/*
 * SetText keeps the given string in m_text and shows a copy with CR LF and lone CR turned into LF.
 * Text returns that string unchanged while the document is unmodified; once edited, it returns the
 * shown text with LF turned into CR LF.
 */
#include "controls/TextBox.h"

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
}

QString TextBox::Text() const
{
    if (!document()->isModified())
        return m_text;
    QString typed = toPlainText();
    typed.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return typed;
}

void TextBox::SetText(const QString& text)
{
    m_text = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(shown);
    // Cleared after setPlainText, so Text keeps returning the exact string written until the
    // player edits it.
    document()->setModified(false);
}
