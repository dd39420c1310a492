#pragma once
// The character editor: one window per character, child of the main window. Its controls
// hold the character; the handlers of each rule area live in their own source file
// (CivilStatus, Profile, Skills, Characteristics, Languages, Contacts, MartialArts,
// Mutation, Validation).
//
// Reading the state of a control: "visible" is the control's own flag (`!isHidden()`), so
// that it also holds for a window that is not on screen; "enabled" is `isEnabled()`.

#include "controls/ListView.h"
#include "controls/SysColors.h"
#include "controls/TabControl.h"
#include "controls/TextBox.h"
#include "refdata/Records.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class frmFeuille;

// Adds an entry with its item data without changing the selection: adding never selects an
// entry and raises nothing.
void comboAddItem(QComboBox* combo, const QString& text, int itemData);
// The item data of the selected entry; 0 when no entry is selected.
int comboItemData(const QComboBox* combo);

class frmPersonnage : public QWidget {
    Q_OBJECT
public:
    explicit frmPersonnage(QWidget* parent = nullptr);
    ~frmPersonnage() override;

    // "New PJ": creates a new editor as a child window of the main window, stores it in
    // gfrmPerso, fills it and shows it. Returns nullptr when the load closed the window.
    static frmPersonnage* NewPJ();

    // ---- Fields --------------------------------------------------------------------------
    ContactList mcolContact;            // the character's contacts in creation order
    int16_t miCurrContact = 0;          // position of the current contact, 0 = none
    MartialArtList mcolMartialArt;      // the character's copies of every martial art

    int16_t miCurrCaract = 0;           // characteristic last chosen, 0..7
    int16_t miCurrLang = 0;             // language last chosen, 0..2
    int16_t miCurrContactValue = 0;     // 0 Information, 1 Réaction
    ListItem* mitmCurrSkill = nullptr;  // current row of lvwSkillGen, or none
    bool mbSkipClick = false;           // swallows the next Click of chkMuta or cmbVehicle

    // Set once the window has been asked to close (a running handler stops at that point).
    bool mbClosing = false;

    // ---- Window (frmPersonnage.cpp) ----------------------------------------------------------
    void Form_Load();
    void Form_Activate();
    void SSTabPerso_Click(int PreviousTab);
    void cmdClose_Click();
    void cmdHelp_Click();
    // Closes the window as its close box does (its child window in the main window too).
    void prcCloseWindow();

    // ---- Civil status (CivilStatus.cpp) ----------------------------------------------------
    // The caption of the editor of the character `name` once its name box has lost the focus.
    static QString fncCaption(const QString& name);
    void txtPerso_LostFocus();
    void cmbDistrict_Change();
    void cmbDistrict_Click();
    void cmbGrade_Click();

    // ---- Profile and skill list (Profile.cpp) -----------------------------------------------
    void cmbProfil_Click();
    void cmbVehicle_Click();

    // ---- Skill levels and naming (Skills.cpp) ----------------------------------------------
    void cmdSkillGenModif_Click(int Index);
    void lvwSkillGen_ItemClick(ListItem* Item);
    void lvwSkillGen_BeforeLabelEdit(bool& Cancel);
    void lvwSkillGen_AfterLabelEdit(bool& Cancel, QString& NewString);

    // ---- Characteristics (Characteristics.cpp) ---------------------------------------------
    void cmdCaractModif_Click(int Index);
    void optCaract_Click(int Index);
    void txtCaract_Change(int Index);
    void lblSecondCaract_Click(int Index);

    // ---- Languages (Languages.cpp) ---------------------------------------------------------
    void cmdLangModif_Click(int Index);
    void optLang_Click(int Index);
    void txtOtherLang_GotFocus();
    void prcLangDegréDescro();

    // ---- Contacts (Contacts.cpp) -------------------------------------------------------------
    void cmdContactNew_Click();
    void cmdContactChange_Click();
    void cmdContactDel_Click();
    void cmdContactModif_Click(int Index);
    void cmdContactModif_LostFocus(int Index);
    void lstContact_Click();
    void optContact_Click(int Index);
    void txtContactDescro_LostFocus();
    // Enables or disables the buttons that act on the current contact: "&Changer",
    // "&Supprimer" and the minus and plus of its values.
    void prcEnableContactButtons(bool enabled);

    // ---- Martial arts (MartialArts.cpp) ----------------------------------------------------
    void cmdMartialArtModif_Click(int Index);
    void lvwMartialArt_ItemClick(ListItem* Item);
    void lvwMartialTechnic_ItemCheck(ListItem* Item);
    void lvwMartialTechnic_ItemClick(ListItem* Item);

    // ---- Mutant power (Mutation.cpp) -------------------------------------------------------
    void chkMuta_Click();
    void cmbMutaCateg_Click();
    void cmbMutaSign_Change();
    void cmbMutaName_Click();
    void cmdMutaRandomChoice_Click();
    void prcMutaNameChange();

    // ---- Validation (Validation.cpp) -------------------------------------------------------
    bool fncPersoValid();

    // ---- Sheet (Composer.cpp) --------------------------------------------------------------
    void cmdPrintPreview_Click();
    bool fncSkillExcluded(ListItem* Item);
    // Closes this editor once `sheet` is saved, when the editor still bears the name saved.
    void prcCloseWhenSaved(frmFeuille* sheet);

    // ---- Controls outside the tabs ---------------------------------------------------------
    QLabel* Label2 = nullptr;
    QLineEdit* txtJoueur = nullptr;
    QPushButton* cmdPrintPreview = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdClose = nullptr;
    TabControl* SSTabPerso = nullptr;
    TextBox* txtAllDescro = nullptr;

    // ---- Tab 0 "Etat Civil / Langues" --------------------------------------------------------
    QLabel* Label1 = nullptr;
    QLineEdit* txtPerso = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* txtYeux = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* txtTaille = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtPoids = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* cmbSexe = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* txtCheveux = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtAge = nullptr;
    QLabel* Label13 = nullptr;
    QComboBox* cmbEthnie = nullptr;
    QLabel* Label8 = nullptr;
    QComboBox* cmbDistrict = nullptr;
    QLabel* Label12 = nullptr;
    QComboBox* cmbProfil = nullptr;
    QLabel* lblGrade = nullptr;
    QComboBox* cmbGrade = nullptr;
    QLabel* lblVehicle = nullptr;
    QComboBox* cmbVehicle = nullptr;
    QGroupBox* frmLangue = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* txtLangRest = nullptr;
    std::array<QPushButton*, 2> cmdLangModif{};
    std::array<QLineEdit*, 3> txtLang{};
    std::array<QRadioButton*, 3> optLang{};
    QLineEdit* txtOtherLang = nullptr;

    // ---- Tab 1 "Caractéristiques" ------------------------------------------------------------
    QLabel* Label21 = nullptr;
    QLineEdit* txtCaractRest = nullptr;
    std::array<QPushButton*, 2> cmdCaractModif{};
    std::array<QLineEdit*, 8> txtCaract{};
    std::array<QRadioButton*, 8> optCaract{};   // property "Tag": the explanation
    QLineEdit* txtEV = nullptr;
    QLineEdit* txtR = nullptr;
    QLineEdit* txtSF = nullptr;
    std::array<QLabel*, 3> lblSecondCaract{};   // property "Tag": the explanation

    // ---- Tab 2 "Contacts" --------------------------------------------------------------------
    QLabel* Label11 = nullptr;
    QLineEdit* txtContactRest = nullptr;
    std::array<QPushButton*, 2> cmdContactModif{};
    std::array<QLineEdit*, 2> txtContact{};
    std::array<QRadioButton*, 2> optContact{};
    QLabel* Label20 = nullptr;
    TextBox* txtContactDescro = nullptr;
    QListWidget* lstContact = nullptr;          // sorted
    QPushButton* cmdContactNew = nullptr;
    QPushButton* cmdContactChange = nullptr;
    QPushButton* cmdContactDel = nullptr;

    // ---- Tab 3 "Compétences" -----------------------------------------------------------------
    QLabel* Label4 = nullptr;
    QLineEdit* txtSkillRest = nullptr;
    std::array<QPushButton*, 2> cmdSkillGenModif{};
    QLabel* Label22 = nullptr;
    QLabel* txtSkillPro = nullptr;
    ListView* lvwSkillGen = nullptr;

    // ---- Tab 4 "Arts Martiaux" ---------------------------------------------------------------
    QLabel* Label23 = nullptr;
    QLineEdit* txtMartialArtRest = nullptr;
    std::array<QPushButton*, 2> cmdMartialArtModif{};
    ListView* lvwMartialArt = nullptr;
    ListView* lvwMartialTechnic = nullptr;
    QLabel* Label27 = nullptr;
    QLineEdit* txtMartialTechnicRest = nullptr;

    // ---- Tab 5 "Mutation" --------------------------------------------------------------------
    QCheckBox* chkMuta = nullptr;
    QPushButton* cmdMutaRandomChoice = nullptr;
    QLabel* Label24 = nullptr;
    QComboBox* cmbMutaCateg = nullptr;
    QLabel* lblMutaSign = nullptr;
    QComboBox* cmbMutaSign = nullptr;
    QLabel* Label25 = nullptr;
    QComboBox* cmbMutaName = nullptr;
    QLabel* lblCatDescro = nullptr;
    QLabel* Label26 = nullptr;
    TextBox* txtParticulSign = nullptr;

    // The window's default font and the larger font of the description pane and skill list.
    static QFont defaultFont();
    static QFont paneFont();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectHandlers();
};

// The editor window created or activated last; empty once it is destroyed.
extern QPointer<frmPersonnage> gfrmPerso;

namespace Tools {
// Whether the ratio of the art of `row` (a row of lvwMartialArt) still holds after its side
// changed by `delta` (-1 or +1); tells the player why when it does not. Reaches the editor
// through gfrmPerso.
bool fncCheckMartialArtRestriction(ListItem*& row, int16_t& delta);

// Seconds since midnight, with fraction: the clock that seeds the mutant-power draw. Tests
// steer it with setClockSource; an empty function restores the real clock.
double fncTimer();
void setClockSource(std::function<double()> source);
// The entry (0 .. count-1) that a draw picks with the generator seeded from `seconds`; every
// entry is equally likely. count must be above 0.
int fncDrawEntry(double seconds, int count);
} // namespace Tools
