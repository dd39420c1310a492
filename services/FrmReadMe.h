#pragma once
// The read-me window: the program's help document "ReadMe.rtf" (read from the current folder)
// in a child window of the main window. One shared instance at a time.

#include <QWidget>

class QPushButton;
class QTextEdit;

class FrmReadMe : public QWidget {
    Q_OBJECT
public:
    // Creates and loads the window (Form_Load reads the document).
    explicit FrmReadMe(QWidget* parent = nullptr);

    // Shows the one shared read-me window: loads it when it is not open, otherwise brings it
    // forward without reading the document again.
    static FrmReadMe* ShowShared();
    // The open shared window, or null.
    static FrmReadMe* Shared();

    // The largest help read; a larger one is refused unread, as unreadable. The program's own
    // help is some 10 kB. Every paragraph costs the text layout a few microseconds however
    // short it is, so a help of one empty line after another is the slowest to show: at this
    // bound it shows, laid out, in well under a second, as does any other shape of help.
    static constexpr qint64 kMaxHelpSize = 64 * 1024;

    // Text shown when "ReadMe.rtf" is missing from the current folder, and when it cannot be
    // read: not a file (a folder, a pipe, a device ...), too large, or unreadable.
    static QString fncMissingText();
    static QString fncUnreadableText();

    QTextEdit* rtbReadMe = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void cmdClose_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
