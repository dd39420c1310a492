/*
 * Builds the frameless splash window, which doubles as the About box. The constructor makes a
 * fixed-size dialog and a boxed frame, then places the logo, labels, two read-only text boxes and
 * the Close button as children of that frame, and finally calls Form_Load to put the version text
 * into lblVersion. ShowAbout builds a fresh instance on the stack, makes Close the default and
 * focused button, centres the window and runs it modally. Because the Qt parent owns every child,
 * each widget is deleted along with the dialog.
 */
#include "frame/frmSplash.h"

#include "controls/KeyboardFocus.h"
#include "controls/Palette.h"
#include "controls/SysColors.h"
#include "controls/Units.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// The window's own font family; where it is missing, a sans-serif face of the same build.
QFont windowFont(double pointSize, bool bold)
{
    // setFamilies gives the faces in order of preference, and the first one installed is used, so
    // the text keeps a similar look on systems that lack the first face.
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

// The object name lets code look the label up with findChild, and the geometry is fixed because
// nothing here lays the labels out.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect rect)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(rect);
    return l;
}

// A read-only, centred line edit, so the text can be selected and copied but not edited.
QLineEdit* makeAddressBox(QWidget* parent, const char* name, const QString& text, QRect rect)
{
    auto* t = new QLineEdit(text, parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(rect);
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignCenter);
    // Setting the cursor to 0 makes a text wider than the box show its start rather than its end.
    t->setCursorPosition(0);
    setBackColor(t, SysColor::InactiveBorder());
    // Without autofill the widget does not paint its palette background, so the colour set just
    // above would not show.
    t->setAutoFillBackground(true);
    return t;
}

} // namespace

// With no window frame and a fixed size, the window has no title bar and cannot be resized; Close
// or the caller has to dismiss it.
frmSplash::frmSplash(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    prcReadableGreyedText(this);
    setWindowTitle(QStringLiteral("Varden Quillon"));
    setFont(windowFont(8.25, false));
    setFixedSize(twipsToPixels(8700), twipsToPixels(6750));

    fraMainFrame = new QFrame(this);
    fraMainFrame->setObjectName(QStringLiteral("fraMainFrame"));
    fraMainFrame->setFrameShape(QFrame::Box);
    fraMainFrame->setFrameShadow(QFrame::Sunken);
    // The negative top offset puts the frame's top edge just above the dialog, so only its sides
    // and bottom show as a border.
    fraMainFrame->setGeometry(twipsRect(45, -15, 8580, 6630));

    picLogo = makeLabel(fraMainFrame, "picLogo", QString(), twipsRect(240, 360, 4065, 6015));
    // The logo comes from the Qt resource system; if the resource is absent the pixmap is null and
    // the label stays blank.
    picLogo->setPixmap(QPixmap(QStringLiteral(":/frame/logo.jpg")));
    picLogo->setScaledContents(true);

    lblCompanyProduct = makeLabel(fraMainFrame, "lblCompanyProduct", QStringLiteral("Morvane"),
                                  twipsRect(4560, 600, 1440, 360));
    lblCompanyProduct->setFont(windowFont(13.5, true));

    lblProductName = makeLabel(fraMainFrame, "lblProductName", QStringLiteral("Varden Quillon"),
                               twipsRect(4560, 1200, 3795, 555));
    lblProductName->setFont(windowFont(24, true));

    lblLicenseTo = makeLabel(fraMainFrame, "lblLicenseTo", QStringLiteral("Freeware"),
                             twipsRect(4560, 1800, 3645, 255));
    lblLicenseTo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lblVersion = makeLabel(fraMainFrame, "lblVersion", QStringLiteral("Version"),
                           twipsRect(4560, 2160, 3690, 300));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setFont(windowFont(12, true));

    lblCompany = makeLabel(fraMainFrame, "lblCompany",
                           QStringLiteral("Par l\u2019atelier Varden Quillon"),
                           twipsRect(4560, 3120, 3690, 255));
    lblCompany->setAlignment(Qt::AlignCenter);

    Text2 = makeAddressBox(fraMainFrame, "Text2", QStringLiteral("atelier@example.org"),
                           twipsRect(4560, 3480, 3735, 285));

    lblWarning = makeLabel(fraMainFrame, "lblWarning",
                           QStringLiteral("Jeu, illustrations et \u00e9dition\u00a0: les auteurs "
                                          "de l\u2019univers de Kessport. Aide de jeu gratuite et "
                                          "non officielle."),
                           twipsRect(4560, 4200, 3735, 795));
    // Word wrap is needed because the warning is far longer than the label is wide.
    lblWarning->setWordWrap(true);
    lblWarning->setAlignment(Qt::AlignCenter);

    Text1 = makeAddressBox(fraMainFrame, "Text1", QStringLiteral("https://kessport.example.org"),
                           twipsRect(4560, 5160, 3735, 285));

    cmdClose = new QPushButton(QStringLiteral("&Close"), fraMainFrame);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(5280, 5760, 2415, 615));
    connect(cmdClose, &QPushButton::clicked, this, &frmSplash::cmdClose_Click);
    KeyboardFocus::install();

    // This has to come last, because Form_Load writes through lblVersion, which must exist by
    // then.
    Form_Load();
}

QString frmSplash::fncVersionText()
{
    // With the constants 1, 1 and 0, the placeholders fill in order to give "Version 1.1.0".
    return QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

void frmSplash::Form_Load()
{
    lblVersion->setText(fncVersionText());
}

void frmSplash::cmdClose_Click()
{
    // Closing a dialog that runs under exec ends the exec loop, which lets ShowAbout return.
    close();
}

void frmSplash::prcCentre(QWidget* reference)
{
    // Falls back to the primary screen, and leaves the window where it is if there is no screen at
    // all.
    QScreen* screen = reference ? reference->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = rect();
    // For example, a 600×400 window on an available area of 1920×1040 at the origin gets its
    // top-left corner at (660, 320).
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
}

void frmSplash::ShowAbout(QWidget* parent)
{
    // The dialog lives on the stack, so it and all its children are destroyed when ShowAbout
    // returns.
    frmSplash about(parent);
    about.setWindowModality(Qt::ApplicationModal);
    // As the default button, Close is pressed by Enter.
    about.cmdClose->setDefault(true);
    about.cmdClose->setFocus();
    // Centring happens before exec so that the window first appears at its final place.
    about.prcCentre(parent);
    about.exec();
}
