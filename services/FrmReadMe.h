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
