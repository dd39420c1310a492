/*
 * Builds the character editor: a fixed-size window with an eight-page tab control, laid out in
 * twips, whose controls are tied to named handlers by signals or by an event filter. NewPJ creates
 * an editor, hosts it in an MDI sub-window when one is provided, records it in gfrmPerso, runs
 * Form_Load and only then shows it. If loading closes the window, NewPJ returns null. Form_Load
 * fills the combos from the global collections, sets the starting point pools and copies the
 * martial arts into mcolMartialArt. SSTabPerso_Click keeps the shared description pane in step
 * with the tab shown.
 */
#include "editor/frmPersonnage.h"

#include "controls/Characters.h"
#include "controls/EditComboBox.h"
#include "controls/Frame.h"
#include "controls/KeyboardFocus.h"
#include "controls/Palette.h"
#include "controls/SysColors.h"
#include "controls/Units.h"
#include "refdata/Conversions.h"
#include "refdata/Globals.h"
#include "services/ChildHost.h"
#include "services/FrmReadMe.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

// Points at the last editor made current. As a QPointer, it becomes null when that editor is
// destroyed.
QPointer<frmPersonnage> gfrmPerso;

// ---------------------------------------------------------------------------------------------
// Colours and small control helpers

void comboAddItem(QComboBox* combo, const QString& text, int itemData)
{
    // QComboBox selects row 0 by itself when the first item goes into an empty combo. Restoring
    // index -1, and any typed text in an editable combo, keeps adding items from counting as a
    // choice. The blocker keeps handlers tied to the index from running during this.
    const int before = combo->currentIndex();
    const QString editText = combo->isEditable() ? combo->currentText() : QString();
    {
        const QSignalBlocker block(combo);
        combo->addItem(text, itemData);
        if (before < 0) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(editText);
        }
    }
}

int comboItemData(const QComboBox* combo)
{
    // Returns 0 when there is no combo or no choice. Item data stored from collections is 1-based,
    // so callers can treat 0 as "nothing chosen".
    if (!combo || combo->currentIndex() < 0)
        return 0;
    return combo->currentData().toInt();
}

// ---------------------------------------------------------------------------------------------
// Building the window

namespace {

template <typename T>
T* place(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    control->setGeometry(twipsRect(left, top, width, height));
    return control;
}

QString indexed(const char* name, int index)
{
    // For example, ("txtLang", 2) gives "txtLang_2".
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h)
{
    auto* c = place<QLabel>(parent, name, l, t, w, h);
    c->setText(caption);
    c->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return c;
}

// A text box: no tab stop.
QLineEdit* textBox(QWidget* parent, const QString& name, int l, int t, int w, int h)
{
    auto* c = place<QLineEdit>(parent, name, l, t, w, h);
    // Clicking still gives focus; only the Tab key passes it by.
    c->setFocusPolicy(Qt::ClickFocus);
    prcNoLengthLimit(c);
    return c;
}

// A number box: centred, on the menu background; `locked` keeps the player from typing.
QLineEdit* numberBox(QWidget* parent, const QString& name, int l, int t, int w, int h, bool locked)
{
    auto* c = textBox(parent, name, l, t, w, h);
    c->setAlignment(Qt::AlignCenter);
    // A locked box still shows values set by code; only typing is refused.
    c->setReadOnly(locked);
    setBackColor(c, SysColor::MenuBackground());
    return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h)
{
    auto* c = place<QPushButton>(parent, name, l, t, w, h);
    c->setText(caption);
    c->setFocusPolicy(Qt::ClickFocus);
    // Without auto-default, Enter in a focused box does not press the button.
    c->setAutoDefault(false);
    return c;
}

// A pair of arrow buttons: index 0 points left (minus), index 1 right (plus).
std::array<QPushButton*, 2> arrowPair(QWidget* parent, const char* name, int l0, int l1, int top)
{
    std::array<QPushButton*, 2> pair{};
    const int lefts[2] = {l0, l1};
    const char* icons[2] = {":/editor/arrow_left.png", ":/editor/arrow_right.png"};
    for (int i = 0; i < 2; ++i) {
        // Both buttons are 495 twips square and share one top; only their lefts differ.
        pair[i] = button(parent, indexed(name, i), QString(), lefts[i], top, 495, 495);
        pair[i]->setIcon(QIcon(QString::fromLatin1(icons[i])));
        pair[i]->setIconSize(QSize(20, 20));
        pair[i]->setToolTip(i == 0 ? QStringLiteral("-1") : QStringLiteral("+1"));
    }
    return pair;
}

QComboBox* dropDownList(QWidget* parent, const QString& name, int l, int t, int w, int h)
{
    auto* c = place<QComboBox>(parent, name, l, t, w, h);
    c->setEditable(false);
    c->setMaxVisibleItems(16);
    return c;
}

// A combo box with an edit field: a typed text stays typed, only a choice from the list selects.
QComboBox* editCombo(QWidget* parent, const QString& name, int l, int t, int w, int h)
{
    auto* c = place<EditComboBox>(parent, name, l, t, w, h);
    prcNoLengthLimit(c->lineEdit());
    c->setMaxVisibleItems(16);
    return c;
}

void addDesignItems(QComboBox* combo, const QStringList& items, const QList<int>& data = {})
{
    // Rows without matching data get 0. cmbVehicle carries 18, 16 and 44, while cmbSexe carries 0
    // for both rows. Because comboAddItem keeps index -1, these combos start with no choice until
    // Form_Load sets one.
    for (int i = 0; i < items.size(); ++i)
        comboAddItem(combo, items[i], i < data.size() ? data[i] : 0);
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h)
{
    auto* c = place<QRadioButton>(parent, name, l, t, w, h);
    c->setText(caption);
    return c;
}

} // namespace

QFont frmPersonnage::defaultFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    // At 7.5 points every caption fits the box laid out for it in twips.
    f.setPointSizeF(7.5);
    return f;
}

QFont frmPersonnage::paneFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    // A larger size than defaultFont, used for the description pane and the skill list.
    f.setPointSizeF(9.75);
    return f;
}

frmPersonnage::frmPersonnage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPersonnage"));
    setFont(defaultFont());
    setFixedSize(twipsToPixels(10230), twipsToPixels(6360));
    // Controls must exist before connectHandlers, which reads every control pointer.
    createControls();
    connectHandlers();
    KeyboardFocus::install();
}

frmPersonnage::~frmPersonnage() = default;

void frmPersonnage::createControls()
{
    QWidget* w = this;
    prcReadableGreyedText(w);

    // Outside the tabs.
    Label2 = label(w, "Label2", "Nom Joueur", 480, 240, 855, 255);
    txtJoueur = textBox(w, "txtJoueur", 1560, 240, 3375, 285);
    cmdPrintPreview = button(w, "cmdPrintPreview", "V&isualiser", 5640, 120, 1095, 375);
    cmdHelp = button(w, "cmdHelp", "&Aide", 7200, 120, 1095, 375);
    // Unlike the other buttons made by button(), Help can be reached with the Tab key.
    cmdHelp->setFocusPolicy(Qt::StrongFocus);
    cmdClose = button(w, "cmdClose", "&Close", 8760, 120, 1095, 375);

    SSTabPerso = new TabControl(8, w);
    SSTabPerso->setObjectName("SSTabPerso");
    SSTabPerso->setGeometry(twipsRect(360, 720, 9495, 3735));
    const QStringList captions = {"Etat Civil / Langues", "Caractéristiques", "Contacts", "Compétences",
                                  "Arts Martiaux", "Mutation", "Tab 6", "Tab 7"};
    for (int i = 0; i < captions.size(); ++i)
        SSTabPerso->SetTabCaption(i, captions[i]);

    // One pane, below the tabs, shared by every tab and filled by SSTabPerso_Click.
    txtAllDescro = place<TextBox>(w, "txtAllDescro", 360, 4680, 9495, 1335);
    txtAllDescro->setReadOnly(true);
    txtAllDescro->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAllDescro->setFont(paneFont());
    txtAllDescro->setFocusPolicy(Qt::ClickFocus);
    setBackColor(txtAllDescro, SysColor::InactiveBorder());

    // Tab 0 "Etat Civil / Langues".
    QWidget* t0 = SSTabPerso->page(0);
    Label1 = label(t0, "Label1", "Nom Personnage", 120, 1080, 1335, 255);
    txtPerso = textBox(t0, "txtPerso", 1440, 1080, 3375, 285);
    Label15 = label(t0, "Label15", "Yeux", 120, 1560, 495, 255);
    txtYeux = textBox(t0, "txtYeux", 600, 1560, 1935, 285);
    Label6 = label(t0, "Label6", "Taille (cm)", 2730, 1560, 735, 255);
    txtTaille = textBox(t0, "txtTaille", 3480, 1560, 495, 285);
    Label9 = label(t0, "Label9", "Poids (kg)", 4080, 1560, 855, 255);
    txtPoids = textBox(t0, "txtPoids", 4785, 1560, 495, 285);
    Label7 = label(t0, "Label7", "Sexe", 5400, 1560, 495, 255);
    cmbSexe = dropDownList(t0, "cmbSexe", 5880, 1560, 615, 315);
    addDesignItems(cmbSexe, {"H", "F"});
    Label14 = label(t0, "Label14", "Cheveux", 120, 2040, 735, 255);
    txtCheveux = textBox(t0, "txtCheveux", 840, 2040, 1935, 285);
    Label5 = label(t0, "Label5", "Age", 3120, 2040, 375, 255);
    txtAge = textBox(t0, "txtAge", 3480, 2040, 495, 285);
    Label13 = label(t0, "Label13", "Ethnie", 4320, 2040, 495, 255);
    cmbEthnie = dropDownList(t0, "cmbEthnie", 4800, 2040, 1695, 315);
    Label8 = label(t0, "Label8", "lieu d'origine", 120, 2520, 975, 255);
    cmbDistrict = editCombo(t0, "cmbDistrict", 1080, 2520, 2535, 315);
    Label12 = label(t0, "Label12", "Profil", 3720, 2520, 375, 255);
    cmbProfil = dropDownList(t0, "cmbProfil", 4200, 2520, 2295, 315);
    lblGrade = label(t0, "lblGrade", "Grade", 600, 3060, 495, 255);
    cmbGrade = dropDownList(t0, "cmbGrade", 1080, 3000, 1095, 315);
    lblVehicle = label(t0, "lblVehicle", "Véhicule de prédilection", 3000, 3060, 1695, 255);
    cmbVehicle = editCombo(t0, "cmbVehicle", 4800, 3000, 1695, 315);
    addDesignItems(cmbVehicle, {"Voiture", "Moto", "Hélicoptère"}, {18, 16, 44});

    frmLangue = place<Frame>(t0, "frmLangue", 6840, 1020, 2175, 2415);
    frmLangue->setTitle("Langues");
    Label18 = label(frmLangue, "Label18", "Points restants", 240, 240, 1095, 255);
    txtLangRest = numberBox(frmLangue, "txtLangRest", 1440, 240, 495, 285, false);
    cmdLangModif = arrowPair(frmLangue, "cmdLangModif", 240, 1440, 600);
    const int langTops[3] = {1320, 1680, 2040};
    for (int i = 0; i < 3; ++i)
        txtLang[i] = numberBox(frmLangue, indexed("txtLang", i), 240, langTops[i], 495, 285, false);
    optLang[0] = option(frmLangue, indexed("optLang", 0), "Anglais", 840, 1320, 1215, 255);
    optLang[1] = option(frmLangue, indexed("optLang", 1), "Espagnol", 840, 1680, 1215, 255);
    // This option has no caption; the txtOtherLang box beside it names the language.
    optLang[2] = option(frmLangue, indexed("optLang", 2), QString(), 840, 2040, 195, 255);
    txtOtherLang = textBox(frmLangue, "txtOtherLang", 1080, 2040, 975, 285);
    txtOtherLang->setText("Autre");

    // Tab 1 "Caractéristiques".
    QWidget* t1 = SSTabPerso->page(1);
    Label21 = label(t1, "Label21", "Points restants", 360, 960, 1215, 255);
    txtCaractRest = numberBox(t1, "txtCaractRest", 1560, 960, 495, 285, true);
    cmdCaractModif = arrowPair(t1, "cmdCaractModif", 360, 1560, 1440);
    const int rowTops[4] = {1320, 1800, 2280, 2760};
    const QStringList caractCaptions = {"Corps",      "Sens",    "Détermination", "Adresse",
                                        "Résistance", "Réflexe", "Intelligence",  "Relation"};
    const QStringList caractTags = {
        QStringLiteral("Corps (Cp) : cette caractéristique représente la force physique du personnage."),
        QStringLiteral("Sens (Sn) : cette caractéristique représente la perception, la réaction du personnage."),
        QStringLiteral("Détermination (Dt) : cette caractéristique représente la volonté, la ténacité du personnage."),
        QStringLiteral("Adresse (Ad) : cette caractéristique représente la dextérité, la précision manuelle du "
                       "personnage."),
        QStringLiteral("Résistance (Rt) : cette caractéristique représente l\u2019endurance et la constitution du "
                       "personnage."),
        QStringLiteral("Réflexe (Rf) : cette caractéristique représente l\u2019agilité et la vitesse de réaction du "
                       "personnage."),
        QStringLiteral("Intelligence (In) : cette caractéristique représente le raisonnement, la mémoire, la "
                       "puissance de calcul du personnage."),
        QStringLiteral("Relation (Rl) : cette caractéristique représente l\u2019empathie, le charisme du personnage."),
    };
    // The first four characteristics fill the left column and the last four the right, reusing the
    // row tops through i % 4. For example, i = 5 (Réflexe) puts its box at 4560 and its option at
    // 5160 on row top 1800. Only i = 4 gets the narrower 1095 width. The "Tag" property holds the
    // text that tab 1 shows in the pane.
    for (int i = 0; i < 8; ++i) {
        const int boxLeft = i < 4 ? 2520 : 4560;
        const int optLeft = i < 4 ? 3120 : 5160;
        txtCaract[i] = numberBox(t1, indexed("txtCaract", i), boxLeft, rowTops[i % 4], 495, 285, true);
        optCaract[i] = option(t1, indexed("optCaract", i), caractCaptions[i], optLeft, rowTops[i % 4],
                              i == 4 ? 1095 : 1335, 255);
        optCaract[i]->setProperty("Tag", caractTags[i]);
    }
    // The three derived values share the first three row tops with the labels made below.
    txtEV = numberBox(t1, "txtEV", 6600, 1320, 495, 285, true);
    txtR = numberBox(t1, "txtR", 6600, 1800, 495, 285, true);
    txtSF = numberBox(t1, "txtSF", 6600, 2280, 495, 285, true);
    const QStringList secondCaptions = {"Energie Vitale", "Réaction", "Sang Froid"};
    const QStringList secondTags = {
        QStringLiteral("Energie Vitale (EV) est calculée en faisant la somme de Corps + Résistance"),
        QStringLiteral("Réaction (R) est calculée en faisant la somme de Sens + Réflexe"),
        QStringLiteral("Sang Froid (SF) est calculé en faisant la somme de Détermination + Intelligence"),
    };
    // Labels emit no click signal; their clicks arrive through eventFilter as mouse releases.
    for (int i = 0; i < 3; ++i) {
        lblSecondCaract[i] =
            label(t1, indexed("lblSecondCaract", i), secondCaptions[i], 7200, rowTops[i], 1215, 255);
        lblSecondCaract[i]->setProperty("Tag", secondTags[i]);
    }

    // Tab 2 "Contacts".
    QWidget* t2 = SSTabPerso->page(2);
    Label11 = label(t2, "Label11", "Points restants", 360, 960, 1095, 255);
    txtContactRest = numberBox(t2, "txtContactRest", 1560, 960, 495, 285, false);
    cmdContactModif = arrowPair(t2, "cmdContactModif", 360, 1560, 1440);
    txtContact[0] = numberBox(t2, indexed("txtContact", 0), 360, 2520, 495, 285, false);
    txtContact[1] = numberBox(t2, indexed("txtContact", 1), 360, 3000, 495, 285, false);
    optContact[0] = option(t2, indexed("optContact", 0), "Information", 960, 2520, 1215, 255);
    optContact[1] = option(t2, indexed("optContact", 1), "Réaction", 960, 3000, 975, 255);
    Label20 = label(t2, "Label20", "Description", 2280, 1080, 855, 255);
    txtContactDescro = place<TextBox>(t2, "txtContactDescro", 2280, 1440, 3975, 1815);
    txtContactDescro->setReadOnly(true);
    txtContactDescro->setFocusPolicy(Qt::ClickFocus);
    setBackColor(txtContactDescro, SysColor::InactiveBorder());
    lstContact = place<QListWidget>(t2, "lstContact", 6480, 1020, 2295, 1035);
    // A sorted list orders its lines by name, not by their place in mcolContact.
    lstContact->setSortingEnabled(true);
    lstContact->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdContactNew = button(t2, "cmdContactNew", "&Nouveau", 7200, 2280, 855, 375);
    cmdContactChange = button(t2, "cmdContactChange", "&Changer", 6480, 2880, 855, 375);
    cmdContactDel = button(t2, "cmdContactDel", "&Supprimer", 7920, 2880, 855, 375);

    // Tab 3 "Compétences".
    QWidget* t3 = SSTabPerso->page(3);
    Label4 = label(t3, "Label4", "Points restants", 360, 960, 1095, 255);
    txtSkillRest = numberBox(t3, "txtSkillRest", 1560, 960, 495, 285, false);
    cmdSkillGenModif = arrowPair(t3, "cmdSkillGenModif", 360, 1560, 1440);
    Label22 = label(t3, "Label22", "Profil", 360, 2220, 1815, 255);
    txtSkillPro = label(t3, "txtSkillPro", QString(), 360, 2460, 1815, 255);
    lvwSkillGen = place<ListView>(t3, "lvwSkillGen", 2640, 900, 4455, 2655);
    lvwSkillGen->setFont(paneFont());
    // Skill labels can be edited in place; the BeforeLabelEdit and AfterLabelEdit handlers wired
    // in connectHandlers run around each edit.
    lvwSkillGen->SetLabelEdit(true);

    // Tab 4 "Arts Martiaux".
    QWidget* t4 = SSTabPerso->page(4);
    Label23 = label(t4, "Label23", "Points restants", 360, 960, 1095, 255);
    txtMartialArtRest = numberBox(t4, "txtMartialArtRest", 1560, 960, 495, 285, true);
    // Replaces the menu background that numberBox set.
    setBackColor(txtMartialArtRest, SysColor::ButtonFace());
    cmdMartialArtModif = arrowPair(t4, "cmdMartialArtModif", 360, 1560, 1440);
    lvwMartialArt = place<ListView>(t4, "lvwMartialArt", 2400, 960, 3135, 2415);
    lvwMartialTechnic = place<ListView>(t4, "lvwMartialTechnic", 5640, 960, 2175, 2415);
    lvwMartialTechnic->SetCheckboxes(true);
    Label27 = label(t4, "Label27", "Nombre de techniques encore à choisir pour cet art martial", 7920, 960, 1215,
                    975);
    Label27->setWordWrap(true);
    txtMartialTechnicRest = numberBox(t4, "txtMartialTechnicRest", 8520, 1920, 495, 285, true);
    setBackColor(txtMartialTechnicRest, SysColor::ButtonFace());

    // Tab 5 "Mutation".
    QWidget* t5 = SSTabPerso->page(5);
    chkMuta = place<QCheckBox>(t5, "chkMuta", 360, 960, 1935, 375);
    chkMuta->setText("Avec pouvoir mutant");
    chkMuta->setChecked(true);
    cmdMutaRandomChoice = button(t5, "cmdMutaRandomChoice", "Tirage aléatoire du pouvoir", 4800, 960, 2175, 375);
    Label24 = label(t5, "Label24", "Catégorie", 360, 1680, 735, 255);
    cmbMutaCateg = dropDownList(t5, "cmbMutaCateg", 1080, 1680, 1095, 315);
    addDesignItems(cmbMutaCateg, {"Alpha", "Bêta", "Epsilon", "Psy"});
    lblMutaSign = label(t5, "lblMutaSign", "Signe", 2280, 1680, 495, 255);
    cmbMutaSign = editCombo(t5, "cmbMutaSign", 2760, 1680, 975, 315);
    addDesignItems(cmbMutaSign, {"Plus", "Moins"});
    Label25 = label(t5, "Label25", "Pouvoir", 4200, 1680, 615, 255);
    cmbMutaName = dropDownList(t5, "cmbMutaName", 4800, 1680, 4455, 315);
    lblCatDescro = label(t5, "lblCatDescro", QString(), 360, 2160, 3375, 735);
    lblCatDescro->setWordWrap(true);
    Label26 = label(t5, "Label26", "Signe particulier", 4080, 2160, 735, 495);
    Label26->setWordWrap(true);
    txtParticulSign = place<TextBox>(t5, "txtParticulSign", 4800, 2160, 4455, 1335);
    txtParticulSign->setFocusPolicy(Qt::ClickFocus);

    // Design state: tab 5 current.
    SSTabPerso->SetTab(5);
}

void frmPersonnage::connectHandlers()
{
    connect(cmdPrintPreview, &QPushButton::clicked, this, [this] { cmdPrintPreview_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(SSTabPerso, &TabControl::Click, this, [this](int previous) { SSTabPerso_Click(previous); });

    // Civil status.
    connect(cmbDistrict->lineEdit(), &QLineEdit::textEdited, this, [this] { cmbDistrict_Change(); });
    // currentIndexChanged also fires when code sets the index. Form_Load's setCurrentIndex(0) on
    // cmbProfil runs cmbProfil_Click this way.
    connect(cmbDistrict, &QComboBox::currentIndexChanged, this, [this] { cmbDistrict_Click(); });
    connect(cmbGrade, &QComboBox::currentIndexChanged, this, [this] { cmbGrade_Click(); });
    txtPerso->installEventFilter(this);

    // Profile and skills.
    connect(cmbProfil, &QComboBox::currentIndexChanged, this, [this] { cmbProfil_Click(); });
    connect(cmbVehicle, &QComboBox::currentIndexChanged, this, [this] { cmbVehicle_Click(); });
    // The captured i tells the handler the direction: 0 for minus, 1 for plus.
    for (int i = 0; i < 2; ++i)
        connect(cmdSkillGenModif[i], &QPushButton::clicked, this, [this, i] { cmdSkillGenModif_Click(i); });
    connect(lvwSkillGen, &ListView::ItemClick, this, [this](ListItem* item) { lvwSkillGen_ItemClick(item); });
    connect(lvwSkillGen, &ListView::BeforeLabelEdit, this, [this](bool& cancel) { lvwSkillGen_BeforeLabelEdit(cancel); });
    connect(lvwSkillGen, &ListView::AfterLabelEdit, this,
            [this](bool& cancel, QString& newString) { lvwSkillGen_AfterLabelEdit(cancel, newString); });

    // Characteristics.
    for (int i = 0; i < 2; ++i)
        connect(cmdCaractModif[i], &QPushButton::clicked, this, [this, i] { cmdCaractModif_Click(i); });
    for (int i = 0; i < 8; ++i) {
        // toggled fires for the option turning off as well as the one turning on; testing on gives
        // one call per choice.
        connect(optCaract[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optCaract_Click(i);
        });
        // textChanged fires for text set by code too, so each "0" written in Form_Load calls
        // txtCaract_Change.
        connect(txtCaract[i], &QLineEdit::textChanged, this, [this, i] { txtCaract_Change(i); });
    }
    for (auto* l : lblSecondCaract)
        l->installEventFilter(this);

    // Languages.
    for (int i = 0; i < 2; ++i)
        connect(cmdLangModif[i], &QPushButton::clicked, this, [this, i] { cmdLangModif_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(optLang[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optLang_Click(i);
        });
    txtOtherLang->installEventFilter(this);

    // Contacts.
    connect(cmdContactNew, &QPushButton::clicked, this, [this] { cmdContactNew_Click(); });
    connect(cmdContactChange, &QPushButton::clicked, this, [this] { cmdContactChange_Click(); });
    connect(cmdContactDel, &QPushButton::clicked, this, [this] { cmdContactDel_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(cmdContactModif[i], &QPushButton::clicked, this, [this, i] { cmdContactModif_Click(i); });
        // A watched button reports losing focus through eventFilter.
        cmdContactModif[i]->installEventFilter(this);
        connect(optContact[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optContact_Click(i);
        });
    }
    // Fires on selections made by code as well, including frmContact's setCurrentItem on a new
    // line.
    connect(lstContact, &QListWidget::itemSelectionChanged, this, [this] { lstContact_Click(); });
    txtContactDescro->installEventFilter(this);

    // Martial arts.
    for (int i = 0; i < 2; ++i)
        connect(cmdMartialArtModif[i], &QPushButton::clicked, this, [this, i] { cmdMartialArtModif_Click(i); });
    connect(lvwMartialArt, &ListView::ItemClick, this, [this](ListItem* item) { lvwMartialArt_ItemClick(item); });
    connect(lvwMartialTechnic, &ListView::ItemCheck, this,
            [this](ListItem* item) { lvwMartialTechnic_ItemCheck(item); });
    connect(lvwMartialTechnic, &ListView::ItemClick, this,
            [this](ListItem* item) { lvwMartialTechnic_ItemClick(item); });

    // Mutant power.
    connect(chkMuta, &QCheckBox::toggled, this, [this] { chkMuta_Click(); });
    connect(cmbMutaCateg, &QComboBox::currentIndexChanged, this, [this] { cmbMutaCateg_Click(); });
    // textChanged, unlike textEdited, also reports text that code puts into the field.
    connect(cmbMutaSign->lineEdit(), &QLineEdit::textChanged, this, [this] { cmbMutaSign_Change(); });
    connect(cmbMutaName, &QComboBox::currentIndexChanged, this, [this] { cmbMutaName_Click(); });
    connect(cmdMutaRandomChoice, &QPushButton::clicked, this, [this] { cmdMutaRandomChoice_Click(); });
}

bool frmPersonnage::eventFilter(QObject* watched, QEvent* event)
{
    // Dispatches focus and click events of the watched controls to their handlers. It always
    // returns the base result, so each control still receives its own event.
    switch (event->type()) {
    case QEvent::FocusOut:
        if (watched == txtPerso)
            txtPerso_LostFocus();
        else if (watched == txtContactDescro)
            txtContactDescro_LostFocus();
        else if (watched == cmdContactModif[0])
            cmdContactModif_LostFocus(0);
        else if (watched == cmdContactModif[1])
            cmdContactModif_LostFocus(1);
        break;
    case QEvent::FocusIn:
        if (watched == txtOtherLang)
            txtOtherLang_GotFocus();
        break;
    // Of the watched controls, only the three derived-value labels react to a mouse release.
    case QEvent::MouseButtonRelease:
        for (int i = 0; i < 3; ++i)
            if (watched == lblSecondCaract[i])
                lblSecondCaract_Click(i);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Opening, activation, closing

frmPersonnage* frmPersonnage::NewPJ()
{
    auto* editor = new frmPersonnage;
    // The guard becomes null if the editor is deleted while Form_Load runs.
    QPointer<frmPersonnage> guard(editor);
    // A null result leaves the editor as a top-level window, shown in the else branch below.
    QMdiSubWindow* sub = ChildHost::hostChild(editor);
    if (sub) {
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        sub->setWindowIcon(QApplication::windowIcon());
        // Activating the sub-window later makes this editor current again through Form_Activate.
        ChildHost::onActivated(sub, editor, [editor] { editor->Form_Activate(); });
    }
    // Set before Form_Load, so any code that reads gfrmPerso during loading sees this editor.
    gfrmPerso = editor;
    editor->Form_Load();
    // A handler run during loading may have closed or deleted the window; the caller then gets
    // null and nothing is shown.
    if (!guard || editor->mbClosing)
        return nullptr;
    if (sub) {
        // The size is fixed only after loading has filled the controls.
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
        sub->show();
        sub->mdiArea()->setActiveSubWindow(sub);
    } else {
        editor->show();
    }
    editor->Form_Activate();
    return editor;
}

void frmPersonnage::Form_Activate()
{
    gfrmPerso = this;
}

void frmPersonnage::cmdClose_Click()
{
    prcCloseWindow();
}

void frmPersonnage::cmdHelp_Click()
{
    FrmReadMe::ShowShared();
}

void frmPersonnage::prcCloseWindow()
{
    // Set before closing so that code still running, such as Form_Load or NewPJ, sees that the
    // window is going.
    mbClosing = true;
    // When hosted, the sub-window frame is what closes, not the editor inside it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmPersonnage::closeEvent(QCloseEvent* event)
{
    // Set here as well, so the close box and every other way of closing also raise the flag.
    mbClosing = true;
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Load

void frmPersonnage::Form_Load()
{
    // Tabs 6 and 7 are not used; the six others stand in two rows of three.
    SSTabPerso->SetTabVisible(6, false);
    SSTabPerso->SetTabVisible(7, false);
    // Six visible tabs, three per row, make two rows.
    SSTabPerso->SetTabsPerRow(3);

    // Only the first two grades are offered.
    const int grades = qMin(gcolGrade.Count(), 2);
    // Each item's data is its 1-based position in gcolGrade.
    for (int i = 1; i <= grades; ++i)
        comboAddItem(cmbGrade, gcolGrade.Item(i)->sName, i);
    cmbGrade->setCurrentIndex(-1);

    // The first column takes the width left over. A width of 4455 gives columns of 3255, 450, 0
    // and 450. The zero-width third column holds the skill key that SSTabPerso_Click reads as
    // SubItem(2).
    const int w = lvwSkillGen->Width();
    lvwSkillGen->ColumnsClear();
    lvwSkillGen->ColumnsAdd(w - 1200, ListView::Align::Left);
    lvwSkillGen->ColumnsAdd(450, ListView::Align::Right);
    lvwSkillGen->ColumnsAdd(0, ListView::Align::Left);
    lvwSkillGen->ColumnsAdd(450, ListView::Align::Right);

    // The sworn profile is never offered on its own.
    for (int i = 1; i <= gcolProfil.Count(); ++i) {
        // The data keeps each profile's position in gcolProfil, so skipping one leaves a gap. If
        // the sworn profile is item 2, the rows carry 1, 3, 4 and row index and data differ.
        if (gcolProfil.Item(i)->sName != QStringLiteral("Assermenté"))
            comboAddItem(cmbProfil, gcolProfil.Item(i)->sName, i);
    }

    // The skill, martial art and mutation tabs start disabled.
    SSTabPerso->SetTabEnabled(3, false);
    SSTabPerso->SetTabEnabled(4, false);
    SSTabPerso->SetTabEnabled(5, false);

    // Choosing the first profile builds the skill side.
    if (cmbProfil->count() > 0)
        cmbProfil->setCurrentIndex(0);
    else
        cmbProfil_Click();
    // The profile handler may have closed the window; loading stops there.
    if (mbClosing)
        return;

    for (int i = 1; i <= gcolEthnie.Count(); ++i)
        comboAddItem(cmbEthnie, gcolEthnie.Item(i)->sName, i);
    if (cmbEthnie->count() > 0)
        cmbEthnie->setCurrentIndex(0);

    // Starting pools: 9 language points, 10 characteristic points and 14 contact points.
    txtLangRest->setText("9");
    for (auto* box : txtLang)
        box->setText("0");
    txtOtherLang->setText("Autre");

    for (int i = 1; i <= gcolDistrict.Count(); ++i)
        comboAddItem(cmbDistrict, gcolDistrict.Item(i)->sName, i);

    cmbSexe->setCurrentIndex(0);

    txtCaractRest->setText("10");
    for (auto* box : txtCaract)
        box->setText("0");

    txtContactRest->setText("14");
    // Removes the first contact until none is left, emptying the 1-based collection.
    while (mcolContact.Count() > 0)
        mcolContact.Remove(1);
    txtContact[0]->setText("0");
    txtContact[1]->setText("0");

    // Buttons stay off until a contact exists; frmContact turns them on.
    prcEnableContactButtons(false);

    // The sign is always "Plus": its combo is never shown.
    cmbMutaSign->setCurrentIndex(0);
    cmbMutaSign->hide();
    lblMutaSign->hide();
    // Moving from -1 to 0 fires currentIndexChanged and so runs cmbMutaCateg_Click.
    cmbMutaCateg->setCurrentIndex(0);

    // With columns of wa - 1750, 1000, 400 and 0, the fourth column is hidden and holds the art's
    // position.
    int wa = lvwMartialArt->Width();
    lvwMartialArt->ColumnsClear();
    lvwMartialArt->ColumnsAdd(wa - 1750, ListView::Align::Left);
    lvwMartialArt->ColumnsAdd(1000, ListView::Align::Left);
    lvwMartialArt->ColumnsAdd(400, ListView::Align::Right);
    lvwMartialArt->ColumnsAdd(0, ListView::Align::Left);
    int wt = lvwMartialTechnic->Width();
    lvwMartialTechnic->ColumnsClear();
    // The second column has zero width and so stays hidden.
    lvwMartialTechnic->ColumnsAdd(wt - 300, ListView::Align::Left);
    lvwMartialTechnic->ColumnsAdd(0, ListView::Align::Left);

    // mcolMartialArt receives each art's Duplicate(), not the global object itself.
    for (const auto& art : gcolMartialArt)
        mcolMartialArt.Add(art->Duplicate());
    // Each art takes two rows, an offensive one carrying the name and a defensive one with none.
    // Both store the art's position in the hidden column, so either row leads back to it. For
    // example, art 2 fills rows 3 and 4, both holding "2".
    for (int i = 1; i <= mcolMartialArt.Count(); ++i) {
        const QString position = fncIntText(i);
        ListItem* offensive = lvwMartialArt->Add();
        offensive->SetText(mcolMartialArt.Item(i)->sName);
        offensive->SetSubItem(1, QStringLiteral("Offensif"));
        offensive->SetSubItem(2, QStringLiteral("0"));
        offensive->SetSubItem(3, position);
        ListItem* defensive = lvwMartialArt->Add();
        defensive->SetText(QString());
        defensive->SetSubItem(1, QStringLiteral("Défensif"));
        defensive->SetSubItem(2, QStringLiteral("0"));
        defensive->SetSubItem(3, position);
    }

    SSTabPerso->SetTab(0);
    // Called directly so the pane and tab 0's option are set for the opening tab.
    SSTabPerso_Click(0);
}

// ---------------------------------------------------------------------------------------------
// The tab handler: the description pane follows the tab shown.

void frmPersonnage::SSTabPerso_Click(int /*PreviousTab*/)
{
    // Each case fills the pane for the tab now shown. Some cases also check that tab's first
    // option, which fires its own handler through toggled.
    switch (SSTabPerso->Tab()) {
    case 0: {
        optLang[0]->setChecked(true);
        // Uses the item data, not the row index, since the combo skips the sworn profile.
        const int position = comboItemData(cmbProfil);
        if (position >= 1 && position <= gcolProfil.Count()) {
            const auto& profil = gcolProfil.Item(position);
            txtAllDescro->SetText(profil->sName + QStringLiteral("\r\n") + profil->sDescro);
        } else {
            txtAllDescro->SetText(QString());
        }
        break;
    }
    case 1: {
        // A position outside 0 to 7 falls back to the first characteristic.
        const int index = miCurrCaract >= 0 && miCurrCaract < 8 ? miCurrCaract : 0;
        optCaract[index]->setChecked(true);
        txtAllDescro->SetText(optCaract[index]->property("Tag").toString());
        break;
    }
    case 2:
        optContact[0]->setChecked(true);
        txtAllDescro->SetText(QString());
        break;
    case 3: {
        // With no current skill, the pane keeps its old text rather than being cleared.
        if (!mitmCurrSkill)
            break;
        // The key comes from the hidden column, and the first skill with an equal iKey wins.
        const double key = fncLeadingNumber(mitmCurrSkill->SubItem(2));
        for (const auto& skill : gcolSkill) {
            if (skill->iKey == key) {
                txtAllDescro->SetText(skill->sDescro);
                break;
            }
        }
        break;
    }
    case 4: {
        ListItem* row = lvwMartialArt->SelectedItem();
        // Falls back to the first row (1-based); an empty list leaves the pane unchanged.
        if (!row)
            row = lvwMartialArt->Item(1);
        if (!row)
            break;
        // Runs the click handler as if the row were clicked. The selection is then read again, in
        // case the handler changed it.
        lvwMartialArt_ItemClick(row);
        ListItem* selected = lvwMartialArt->SelectedItem();
        if (!selected)
            selected = row;
        // Column 3 holds the art's 1-based position for both the offensive and the defensive row.
        const double position = fncLeadingNumber(selected->SubItem(3));
        if (position >= 1 && position <= mcolMartialArt.Count())
            txtAllDescro->SetText(mcolMartialArt.Item(int(position))->sDescro);
        break;
    }
    case 5: {
        const int position = comboItemData(cmbMutaName);
        // Shows a description only when a power is chosen, its combo is visible and its data is
        // inside gcolMutation; otherwise it clears the pane.
        if (cmbMutaName->currentIndex() >= 0 && !cmbMutaName->isHidden() && position >= 1
            && position <= gcolMutation.Count())
            txtAllDescro->SetText(gcolMutation.Item(position)->sDescro);
        else
            txtAllDescro->SetText(QString());
        break;
    }
    default:
        txtAllDescro->SetText(QString());
        break;
    }
}
