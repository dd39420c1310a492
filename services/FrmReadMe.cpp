/*
 * Builds the read-me window and loads the help document from the current folder into a read-only
 * text view. The file's first bytes decide between RTF and plain-text reading, and a fixed message
 * takes the document's place when the file is missing, too large or unreadable. ShowShared keeps
 * one instance through a guarded pointer. The window sits in a child window of the host area when
 * there is one, otherwise it stands alone.
 */
#include "services/FrmReadMe.h"

#include "controls/KeyboardFocus.h"
#include "controls/Palette.h"
#include "controls/Units.h"
#include "refdata/RegularFile.h"
#include "services/ChildHost.h"
#include "services/RtfReader.h"

#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>

namespace {
// QPointer clears itself when the window is destroyed, so Shared returns null after the closed
// window has been deleted, and ShowShared then builds and reads a new one.
QPointer<FrmReadMe>& sharedInstance()
{
    static QPointer<FrmReadMe> instance;
    return instance;
}

const QString kFileName = QStringLiteral("ReadMe.rtf");
} // namespace

FrmReadMe::FrmReadMe(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmReadMe"));
    prcReadableGreyedText(this);
    setWindowTitle(QStringLiteral("Help File"));
    setFixedSize(twipsToPixels(9645), twipsToPixels(5700));

    rtbReadMe = new QTextEdit(this);
    rtbReadMe->setObjectName(QStringLiteral("rtbReadMe"));
    rtbReadMe->setGeometry(twipsRect(120, 120, 8055, 5415));
    rtbReadMe->setReadOnly(true);
    rtbReadMe->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    rtbReadMe->setTabChangesFocus(true);
    rtbReadMe->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rtbReadMe->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(8520, 360, 975, 375));
    cmdClose->setFocusPolicy(Qt::ClickFocus); // the Tab key skips it
    connect(cmdClose, &QPushButton::clicked, this, &FrmReadMe::cmdClose_Click);

    // Focus given to the window passes to the text, so activating the child window puts the
    // keyboard in the document.
    setFocusProxy(rtbReadMe);
    KeyboardFocus::install(this, cmdClose);
    Form_Load();
}

QString FrmReadMe::fncMissingText()
{
    return QStringLiteral("Le fichier d\u2019aide \u00ab\u00a0ReadMe.rtf\u00a0\u00bb est introuvable "
                          "dans le dossier d\u2019o\u00f9 le programme a \u00e9t\u00e9 lanc\u00e9.");
}

QString FrmReadMe::fncUnreadableText()
{
    return QStringLiteral("Le fichier d\u2019aide \u00ab\u00a0ReadMe.rtf\u00a0\u00bb ne peut pas \u00eatre lu.");
}

QString FrmReadMe::fncTooLargeText(qint64 size)
{
    return QStringLiteral("Le fichier d\u2019aide \u00ab\u00a0ReadMe.rtf\u00a0\u00bb est trop grand (%1, au plus %2)\u00a0: "
                          "il n\u2019a pas \u00e9t\u00e9 lu.")
        .arg(fncSizeText(size), fncSizeText(kMaxHelpSize));
}

void FrmReadMe::Form_Load()
{
    // The path is taken from the current folder at the time of loading. A file above kMaxHelpSize
    // comes back as TooLarge with its size.
    const FileContent file = fncReadRegularFile(QDir::current().filePath(kFileName), kMaxHelpSize);
    if (file.status == ReadStatus::Missing) {
        rtbReadMe->setPlainText(fncMissingText());
        return;
    }
    if (file.status == ReadStatus::TooLarge) {
        rtbReadMe->setPlainText(fncTooLargeText(file.size));
        return;
    }
    // Any status other than Read, Missing or TooLarge gets the generic message.
    if (file.status != ReadStatus::Read) {
        rtbReadMe->setPlainText(fncUnreadableText());
        return;
    }
    // The document is parented to the text view so that it goes with it. It takes the view's font,
    // so text without a size of its own matches the view.
    auto* doc = new QTextDocument(rtbReadMe);
    doc->setDefaultFont(rtbReadMe->font());
    if (RtfReader::isRtf(file.bytes))
        RtfReader::read(file.bytes, *doc);
    else
        RtfReader::readPlain(file.bytes, *doc);
    rtbReadMe->setDocument(doc);
    rtbReadMe->moveCursor(QTextCursor::Start);
}

void FrmReadMe::cmdClose_Click()
{
    // When hosted, the parent is the QMdiSubWindow, and closing that closes the frame together
    // with the window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void FrmReadMe::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape closes the window; with modifiers the key goes on to QWidget. Clicking
    // the button keeps a single path for closing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdClose->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

FrmReadMe* FrmReadMe::Shared()
{
    return sharedInstance().data();
}

FrmReadMe* FrmReadMe::ShowShared()
{
    FrmReadMe* w = sharedInstance().data();
    if (w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
            if (sub->isMinimized())
                sub->showNormal();
            sub->show();
            sub->raise();
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        } else {
            w->show();
            w->raise();
            w->activateWindow();
        }
        return w;
    }
    w = new FrmReadMe;
    sharedInstance() = w;
    // The pointer is set before hosting and showing, so Shared already finds the window during
    // them.
    if (QMdiSubWindow* sub = ChildHost::hostChild(w)) {
        // Fixed single border, no maximize button.
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->show();
        // The frame is fixed at the size it takes once shown, around the window's fixed size, so
        // the child window cannot be resized.
        sub->setFixedSize(sub->size());
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        w->show();
    }
    // The text takes the keyboard from the first showing, ready for scrolling.
    w->rtbReadMe->setFocus();
    return w;
}
