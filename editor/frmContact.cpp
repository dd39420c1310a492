#include "editor/frmContact.h"

#include "editor/TextBox.h"
#include "frame/Units.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmContact::frmContact(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmContact");
    setWindowTitle("Contact");
    setFixedSize(twipsToPixels(4455), twipsToPixels(3735));

    Label19 = new QLabel("Nom", this);
    Label19->setObjectName("Label19");
    Label19->setGeometry(twipsRect(240, 240, 375, 255));
    txtContactName = new QLineEdit(this);
    txtContactName->setObjectName("txtContactName");
    txtContactName->setGeometry(twipsRect(720, 240, 3495, 285));
    Label20 = new QLabel("Description", this);
    Label20->setObjectName("Label20");
    Label20->setGeometry(twipsRect(240, 720, 855, 255));
    txtContactDescro = new TextBox(this);
    txtContactDescro->setObjectName("txtContactDescro");
    txtContactDescro->setGeometry(twipsRect(240, 960, 3975, 1935));
    OKButton = new QPushButton("&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(twipsRect(480, 3120, 1215, 375));
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(twipsRect(2760, 3120, 1215, 375));
    CancelButton->setAutoDefault(false);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

void frmContact::OKButton_Click()
{
    accept();
}

void frmContact::CancelButton_Click()
{
    reject();
}
