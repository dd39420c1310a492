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

    // The largest help read; a larger one is refused unread, with its size. The program's own
    // help is some 10 kB, a manual of a few hundred pages with its pictures a few megabytes.
    // What costs the window time and memory is the text it shows, and the reader bounds that
    // whatever the size of the file (RtfReader.h); up to this bound, the reading itself takes
    // a small part of a second.
    static constexpr qint64 kMaxHelpSize = qint64(64) * 1024 * 1024;

    // Text shown when "ReadMe.rtf" is missing from the current folder; when it cannot be read
    // (not a file: a folder, a pipe, a device ...; or unreadable); and when it is larger than
    // the bound, of `size` bytes.
    static QString fncMissingText();
    static QString fncUnreadableText();
    static QString fncTooLargeText(qint64 size);

    QTextEdit* rtbReadMe = nullptr;
    QPushButton* cmdClose = nullptr;

    void Form_Load();
    void cmdClose_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
