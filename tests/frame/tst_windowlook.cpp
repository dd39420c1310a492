// What the player sees in every window of the program: greyed text that stays readable (a
// contrast of at least 3:1 against the control's own background, measured on the pixels the
// window draws), and frames whose border lines cross none of the controls inside them.

#include "common/MsgRecorder.h"
#include "common/TextContrast.h"
#include "controls/Frame.h"
#include "controls/Palette.h"
#include "editor/frmContact.h"
#include "editor/frmPersonnage.h"
#include "services/FrmReadMe.h"
#include "frame/frmSplash.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "sheet/frmFeuille.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kSample = QStringLiteral("Texte grisé");

// Where a control draws its text, in its own coordinates; empty for a control that shows no
// text of its own (an arrow button, a caption-less option button, a combo's line edit).
QRect textArea(QWidget* w)
{
    if (auto* frame = qobject_cast<Frame*>(w))
        return frame->captionRect();
    if (qobject_cast<QComboBox*>(w->parentWidget()))
        return QRect();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->text().isEmpty())
            return QRect();
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        const QStyle::SubElement part = qobject_cast<QCheckBox*>(w)      ? QStyle::SE_CheckBoxContents
            : qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                                             : QStyle::SE_PushButtonContents;
        QRect r = button->style()->subElementRect(part, &opt, button);
        return qobject_cast<QPushButton*>(w) ? r.adjusted(2, 2, -2, -2) : r;
    }
    if (qobject_cast<QLineEdit*>(w))
        return w->rect().adjusted(3, 3, -3, -3);
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(w))
        return scroll->viewport()->geometry();
    if (qobject_cast<QLabel*>(w))
        return qobject_cast<QLabel*>(w)->text().isEmpty() ? QRect() : w->contentsRect();
    return QRect();
}

// Gives an empty control a text, without raising any of its handlers.
void giveText(QWidget* w)
{
    const QSignalBlocker block(w);
    if (auto* label = qobject_cast<QLabel*>(w); label && label->text().isEmpty() && label->pixmap().isNull())
        label->setText(kSample);
    else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->text().isEmpty())
        edit->setText(kSample);
    else if (auto* box = qobject_cast<TextBox*>(w); box && box->Text().isEmpty())
        box->SetText(kSample);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setPlainText(kSample);   // plain text: no colour of its own
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->currentText().isEmpty()) {
        if (combo->count() == 0)
            combo->addItem(kSample);
        combo->setCurrentIndex(0);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (list->count() == 0)
            list->addItem(kSample);
        list->clearSelection();
    } else if (auto* view = qobject_cast<ListView*>(w)) {
        if (view->Count() == 0)
            view->Add()->SetText(kSample);
        view->clearSelection();
    }
}

// The controls with a text of their own that the window shows now.
QList<QWidget*> shownTextControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        const bool textControl = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<Frame*>(w)
            || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QListWidget*>(w)
            || qobject_cast<ListView*>(w);
        if (textControl && !(qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->pixmap().isNull()))
            controls << w;
    }
    return controls;
}

// Disables every text control the window shows and compares its text with the enabled look:
// the first control whose greyed text falls below 3:1, is no lighter than its enabled text,
// or draws nothing; empty when all are readable and greyed.
QString unreadableGreyedText(QWidget* window)
{
    QList<QWidget*> controls = shownTextControls(window);
    QList<bool> wasEnabled;
    for (QWidget* w : controls) {
        giveText(w);
        wasEnabled << w->isEnabled();
        w->setEnabled(true);
    }
    QCoreApplication::processEvents();
    const QImage enabled = window->grab().toImage();
    for (QWidget* w : controls)
        w->setEnabled(false);
    const QImage disabled = window->grab().toImage();
    for (qsizetype i = 0; i < controls.size(); ++i)
        controls[i]->setEnabled(wasEnabled[i]);

    for (QWidget* w : controls) {
        const QRect local = textArea(w);
        if (local.isEmpty())
            continue;
        const QRect area(w->mapTo(window, local.topLeft()), local.size());
        const auto on = measureText(enabled, area);
        const auto off = measureText(disabled, area);
        const QString name = window->objectName() + QLatin1Char('.') + w->objectName();
        if (!on || !off)
            return name + QStringLiteral(": no text drawn");
        if (off->ratio < 3.0)
            return name + QStringLiteral(": greyed text %1 on %2, contrast %3:1")
                              .arg(off->text.name(), off->background.name())
                              .arg(off->ratio, 0, 'f', 2);
        if (off->ratio >= on->ratio)
            return name + QStringLiteral(": greyed text %1 no lighter than %2").arg(off->text.name(), on->text.name());
    }
    return QString();
}

// Pixels a frame paints itself (its children left out) that differ from its background.
QImage ownDrawing(QWidget* frame)
{
    QImage image(frame->size(), QImage::Format_RGB32);
    image.fill(frame->palette().color(frame->backgroundRole()));
    frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Why the frame's drawing crosses a control inside it, or (for a captioned frame) why its
// caption does not sit on its top border; empty when neither happens.
QString frameCrossesContents(QWidget* frame)
{
    const QImage image = ownDrawing(frame);
    const QRgb background = frame->palette().color(frame->backgroundRole()).rgb();
    for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        const QRect r = child->geometry().intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) != background)
                    return QStringLiteral("%1: drawn at %2,%3 inside %4")
                        .arg(frame->objectName()).arg(x).arg(y).arg(child->objectName());
    }
    auto* captioned = qobject_cast<QGroupBox*>(frame);
    if (!captioned || captioned->title().isEmpty())
        return QString();

    // The top border is the first row drawn across most of the frame's width (its light line
    // runs just below it); the caption is everything else the frame draws inside its sides.
    int border = -1;
    for (int y = 0; y < image.height() && border < 0; ++y) {
        int drawn = 0;
        for (int x = 0; x < image.width(); ++x)
            drawn += image.pixel(x, y) != background;
        if (drawn > image.width() / 2)
            border = y;
    }
    if (border < 0)
        return frame->objectName() + QStringLiteral(": no top border");
    int captionTop = image.height();
    int captionBottom = -1;
    for (int y = 0; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (y != border && y != border + 1 && image.pixel(x, y) != background) {
                captionTop = qMin(captionTop, y);
                captionBottom = qMax(captionBottom, y);
            }
    if (captionBottom < 0)
        return frame->objectName() + QStringLiteral(": no caption drawn");
    if (!(captionTop < border && border < captionBottom))
        return QStringLiteral("%1: caption rows %2 to %3, top border at row %4")
            .arg(frame->objectName()).arg(captionTop).arg(captionBottom).arg(border);
    return QString();
}

// A window of the program, built as the program builds it (the contact dialog over an editor).
struct ProgramWindow {
    std::unique_ptr<frmPersonnage> editor;
    std::unique_ptr<QWidget> other;
    QWidget* window() const { return other ? other.get() : editor.get(); }
    ~ProgramWindow()
    {
        other.reset();
        gfrmPerso = nullptr;
    }
};

// Builds the window named `name` and shows it; false when it could not be shown.
bool showWindow(const QString& name, ProgramWindow& shown)
{
    if (name == QLatin1String("frmPersonnage") || name == QLatin1String("frmContact")) {
        shown.editor = std::make_unique<frmPersonnage>();
        gfrmPerso = shown.editor.get();
        shown.editor->Form_Load();
        if (name == QLatin1String("frmContact"))
            shown.other = std::make_unique<frmContact>(shown.editor.get());
    } else if (name == QLatin1String("frmSplash")) {
        shown.other = std::make_unique<frmSplash>();
    } else if (name == QLatin1String("FrmReadMe")) {
        shown.other = std::make_unique<FrmReadMe>();
    } else if (name == QLatin1String("frmFeuille")) {
        shown.other = std::make_unique<frmFeuille>();
    }
    QWidget* w = shown.window();
    if (!w)
        return false;
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

void addWindowRows()
{
    QTest::addColumn<QString>("window");
    for (const char* name : {"frmPersonnage", "frmContact", "frmSplash", "FrmReadMe", "frmFeuille"})
        QTest::newRow(name) << name;
}

} // namespace

class tst_WindowLook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        Tools::prcLoadReferenceData([](const QString&, MsgIcon) {}, QStringLiteral(VQ_ASSETS_DIR));
    }
    void cleanupTestCase()
    {
        gfrmPerso = nullptr;
        prcClearReferenceData();
    }

    void greyedTextIsReadable_data();
    void greyedTextIsReadable();
    void greyedTabCaptionIsReadable();
    void framesCrossNoControl_data();
    void framesCrossNoControl();
};

void tst_WindowLook::greyedTextIsReadable_data()
{
    addWindowRows();
}

// Every text box, list, combo box, label, button and frame caption of the window, greyed,
// keeps a contrast of at least 3:1 with its background and stays lighter than when enabled;
// on the editor, tab by tab.
void tst_WindowLook::greyedTextIsReadable()
{
    QFETCH(QString, window);
    MsgRecorder boxes;
    ProgramWindow shown;
    QVERIFY(showWindow(window, shown));
    QWidget* w = shown.window();
    if (w == shown.editor.get()) {
        for (int tab = 0; tab <= 5; ++tab) {
            shown.editor->SSTabPerso->SetTab(tab);
            const QString fault = unreadableGreyedText(w);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("tab %1: ").arg(tab) + fault));
        }
    } else {
        const QString fault = unreadableGreyedText(w);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

// The caption of a tab the player cannot choose is greyed and readable on its tab.
void tst_WindowLook::greyedTabCaptionIsReadable()
{
    MsgRecorder boxes;
    frmPersonnage editor;
    gfrmPerso = &editor;
    editor.Form_Load();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    TabControl* tabs = editor.SSTabPerso;
    tabs->SetTabEnabled(4, true);
    const QImage enabled = tabs->grab().toImage();
    tabs->SetTabEnabled(4, false);
    const QImage disabled = tabs->grab().toImage();
    const QRect caption = tabs->tabRect(4).adjusted(4, 4, -4, -4);
    const auto on = measureText(enabled, caption);
    const auto off = measureText(disabled, caption);
    QVERIFY(on && off);
    QVERIFY2(off->ratio >= 3.0, qPrintable(QString::number(off->ratio)));
    QVERIFY(off->ratio < on->ratio);
    gfrmPerso = nullptr;
}

void tst_WindowLook::framesCrossNoControl_data()
{
    addWindowRows();
}

// No frame of the window draws a line through a control inside it, and a frame's caption sits
// on its top border.
void tst_WindowLook::framesCrossNoControl()
{
    QFETCH(QString, window);
    MsgRecorder boxes;
    ProgramWindow shown;
    QVERIFY(showWindow(window, shown));
    QWidget* w = shown.window();
    for (QFrame* frame : w->findChildren<QFrame*>()) {
        // Frames drawn as a box or a panel, and captioned groups; scroll areas and text boxes
        // draw their own frame around their contents only.
        if (qobject_cast<QAbstractScrollArea*>(frame) || qobject_cast<QLabel*>(frame))
            continue;
        if (frame->frameShape() == QFrame::NoFrame)
            continue;
        const QString fault = frameCrossesContents(frame);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    for (QGroupBox* group : w->findChildren<QGroupBox*>()) {
        const QString fault = frameCrossesContents(group);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

QTEST_MAIN(tst_WindowLook)
#include "tst_windowlook.moc"
