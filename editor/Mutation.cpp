// The mutant power: taken (20 skill points), dropped, or drawn at random and kept secret.
//
// Its state is read from the controls: none (chkMuta unticked), chosen (chkMuta ticked,
// cmdMutaRandomChoice enabled), drawn (chkMuta and cmdMutaRandomChoice disabled,
// cmbMutaName hidden with the drawn name selected).
#include "editor/frmPersonnage.h"

#include "controls/BoxNumbers.h"
#include "refdata/Conversions.h"
#include "refdata/Globals.h"
#include "services/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTime>

#include <bit>
#include <cstdint>
#include <random>

namespace {

constexpr int kPowerPrice = 20;
constexpr int kDrawRefund = 5;
constexpr int kSkillTab = 3;

std::function<double()>& clockSource()
{
    static std::function<double()> source;
    return source;
}

QString categoryText(const QString& category)
{
    const QString lower = category.toLower();
    if (lower == QStringLiteral("alpha"))
        return QStringLiteral("Les Alpha sont les capacités d'améliorations physiques classiques.");
    if (lower == QStringLiteral("bêta"))
        return QStringLiteral(
            "Les Bêta sont des capacités apportant des facultés normalement inconnues de l'espèce humaine.");
    if (lower == QStringLiteral("epsilon"))
        return QStringLiteral(
            "Les Epsilon sont des capacités d'améliorations des facultés mentales et intellectuelles.");
    if (lower == QStringLiteral("psy"))
        return QStringLiteral("Les Psy sont des capacités liées aux rayonnements mentaux du cerveau humain.");
    return category + QStringLiteral(" : catégorie de mutations inconnue.");
}

// "  7 Name": the number right-aligned in three characters, one blank, the name. A longer
// number is shown as it is, followed by one blank.
QString entryText(const clsMutation& mutation)
{
    return fncIntText(mutation.iNum).rightJustified(3, QLatin1Char(' ')) + QLatin1Char(' ') + mutation.sName;
}

} // namespace

double Tools::fncTimer()
{
    if (clockSource())
        return clockSource()();
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void Tools::setClockSource(std::function<double()> source)
{
    clockSource() = std::move(source);
}

int Tools::fncDrawEntry(double seconds, int count)
{
    if (count <= 1)
        return 0;
    // Every bit of the clock value (fraction included) goes into the seed.
    const auto bits = std::bit_cast<std::uint64_t>(seconds);
    std::seed_seq seed{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> entry(0, count - 1);
    return entry(generator);
}

void frmPersonnage::chkMuta_Click()
{
    // 1. The click raised by this handler's own refusal.
    if (mbSkipClick) {
        mbSkipClick = false;
        return;
    }

    const double points = fncBoxValue(txtSkillRest);
    if (chkMuta->isChecked()) {
        // 2. Not enough points: the tick is undone.
        if (points < kPowerPrice) {
            txtAllDescro->SetText(QStringLiteral("!!! Libérer d'abord ") + fncIntText(kPowerPrice)
                                  + QStringLiteral(" points de compétence !!!"));
            mbSkipClick = true;
            chkMuta->setChecked(false);
            return;
        }
        // 3. The power is taken.
        prcSetBoxValue(txtSkillRest, points - kPowerPrice);
        MsgBox(QStringLiteral(" ") + fncIntText(kPowerPrice) + QStringLiteral(" points de compétence retirés."),
               MsgIcon::Information);
        cmdMutaRandomChoice->setEnabled(true);
        cmbMutaCateg->setCurrentIndex(0);
        cmbMutaCateg->setEnabled(true);
        cmbMutaName->setEnabled(true);
        cmbMutaSign->setEnabled(true);
        txtAllDescro->setEnabled(true);
        return;
    }

    // 4. The power is dropped.
    cmdMutaRandomChoice->setEnabled(false);
    cmbMutaCateg->setCurrentIndex(-1);
    cmbMutaCateg->setEnabled(false);
    cmbMutaName->setEnabled(false);
    cmbMutaSign->setEnabled(false);
    txtAllDescro->setEnabled(false);
    prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) + kPowerPrice);
    MsgBox(QStringLiteral(" ") + fncIntText(kPowerPrice) + QStringLiteral(" points de compétence ajoutés."),
           MsgIcon::Information);
    SSTabPerso->SetTab(kSkillTab);
}

void frmPersonnage::cmbMutaCateg_Click()
{
    lblCatDescro->setText(categoryText(cmbMutaCateg->currentText()));
    prcMutaNameChange();
}

void frmPersonnage::cmbMutaSign_Change()
{
    prcMutaNameChange();
}

void frmPersonnage::prcMutaNameChange()
{
    {
        // Emptying the list is not a choice of name.
        const QSignalBlocker block(cmbMutaName);
        cmbMutaName->clear();
    }
    const QString category = cmbMutaCateg->currentText();
    const QString sign = cmbMutaSign->currentText();
    for (int i = 1; i <= gcolMutation.Count(); ++i) {
        const clsMutation& mutation = *gcolMutation.Item(i);
        if (mutation.sCateg == category && mutation.sSign == sign)
            comboAddItem(cmbMutaName, entryText(mutation), i);
    }
    if (cmbMutaName->count() > 0)
        cmbMutaName->setCurrentIndex(0);
    else
        txtAllDescro->SetText(QString());
}

void frmPersonnage::cmbMutaName_Click()
{
    if (cmbMutaName->currentIndex() < 0)
        return;
    const int position = comboItemData(cmbMutaName);
    if (position >= 1 && position <= gcolMutation.Count())
        txtAllDescro->SetText(gcolMutation.Item(position)->sDescro);
}

void frmPersonnage::cmdMutaRandomChoice_Click()
{
    // Nothing to draw from: refused before anything changes.
    const int count = cmbMutaName->count();
    if (count == 0) {
        txtAllDescro->SetText(QStringLiteral("!!! Aucun pouvoir mutant à tirer dans cette catégorie !!!"));
        return;
    }

    // 1.
    const QString question = QStringLiteral("Confirmation du choix aléatoire du pouvoir mutant dans la catégorie ")
        + QStringLiteral("\r\n") + cmbMutaCateg->currentText();
    if (MsgBox(question, MsgIcon::Question, MsgButtons::OKCancel) != MsgAnswer::OK)
        return;

    // 2. From here on the power is secret and final.
    chkMuta->setEnabled(false);
    cmdMutaRandomChoice->setEnabled(false);
    cmbMutaCateg->setEnabled(false);
    cmbMutaName->hide();
    txtAllDescro->hide();

    // 3-4. The drawn name's description goes into the hidden pane and is wiped at once.
    cmbMutaName->setCurrentIndex(Tools::fncDrawEntry(Tools::fncTimer(), count));
    txtAllDescro->SetText(QString());
    txtAllDescro->show();

    // 5.
    prcSetBoxValue(txtSkillRest, fncBoxValue(txtSkillRest) + kDrawRefund);
    MsgBox(QStringLiteral(" La mutation tirée sera tenue secrète jusqu'à la validation du personnage.")
               + QStringLiteral("\r\n") + fncIntText(kDrawRefund) + QStringLiteral(" points de compétence ajoutés."),
           MsgIcon::Information);
    SSTabPerso->SetTab(kSkillTab);
}
