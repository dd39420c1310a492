// Characteristics and their derived values.
#include "editor/frmPersonnage.h"

#include "refdata/Conversions.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

namespace {

// The number a box holds (its leading number; 0 when it does not start with one).
double boxValue(const QLineEdit* box)
{
    return fncLeadingNumber(box->text());
}

// A computed value written back as plain decimal text ("-1", "0", "11"). The boxes of this tab
// are locked and only ever hold whole numbers.
QString numberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return fncIntText(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

} // namespace

void frmPersonnage::cmdCaractModif_Click(int Index)
{
    const int current = miCurrCaract;
    if (current < 0 || current >= int(txtCaract.size()))
        return;
    const double c = boxValue(txtCaract[current]);

    // No more than two characteristics below 0: a third one stays at 0.
    if (Index == 0 && c == 0) {
        int negatives = 0;
        for (const QLineEdit* box : txtCaract)
            if (boxValue(box) < 0)
                ++negatives;
        if (negatives >= 2)
            return;
    }

    const double rest = boxValue(txtCaractRest);
    if (Index != 0) {
        if (c < 3 && rest > 0) {
            txtCaract[current]->setText(numberText(c + 1));
            txtCaractRest->setText(numberText(rest - 1));
        }
    } else {
        if (c > -2) {
            txtCaract[current]->setText(numberText(c - 1));
            txtCaractRest->setText(numberText(rest + 1));
        }
    }

    // With exactly two characteristics at 0, their option buttons are disabled.
    QList<int> zeros;
    for (int i = 0; i < int(optCaract.size()); ++i) {
        optCaract[i]->setEnabled(true);
        if (boxValue(txtCaract[i]) == 0)
            zeros.append(i);
    }
    if (zeros.size() == 2) {
        for (int i : zeros)
            optCaract[i]->setEnabled(false);
    }
}

void frmPersonnage::optCaract_Click(int Index)
{
    miCurrCaract = static_cast<int16_t>(Index);
    txtAllDescro->SetText(optCaract[Index]->property("Tag").toString());
}

void frmPersonnage::txtCaract_Change(int Index)
{
    auto sum = [this](int a, int b) { return numberText(boxValue(txtCaract[a]) + boxValue(txtCaract[b])); };
    switch (Index) {
    case 0:
    case 4:
        txtEV->setText(sum(0, 4));
        break;
    case 1:
    case 5:
        txtR->setText(sum(1, 5));
        break;
    case 2:
    case 6:
        txtSF->setText(sum(2, 6));
        break;
    default:
        break;
    }
}

void frmPersonnage::lblSecondCaract_Click(int Index)
{
    txtAllDescro->SetText(lblSecondCaract[Index]->property("Tag").toString());
}
