// Characteristics and their derived values.
#include "editor/frmPersonnage.h"

#include "controls/BoxNumbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

void frmPersonnage::cmdCaractModif_Click(int Index)
{
    // Index 0 lowers the chosen characteristic and any other Index raises it; each point moves
    // between the characteristic and txtCaractRest.
    const int current = miCurrCaract;
    if (current < 0 || current >= int(txtCaract.size()))
        return;
    const double c = fncBoxValue(txtCaract[current]);

    // No more than two characteristics below 0: a third one stays at 0.
    if (Index == 0 && c == 0) {
        int negatives = 0;
        for (const QLineEdit* box : txtCaract)
            if (fncBoxValue(box) < 0)
                ++negatives;
        if (negatives >= 2)
            return;
    }

    const double rest = fncBoxValue(txtCaractRest);
    if (Index != 0) {
        // Raising stops at 3 and needs at least one remaining point; lowering stops at -2 and
        // gives the point back.
        if (c < 3 && rest > 0) {
            prcSetBoxValue(txtCaract[current], c + 1);
            prcSetBoxValue(txtCaractRest, rest - 1);
        }
    } else {
        if (c > -2) {
            prcSetBoxValue(txtCaract[current], c - 1);
            prcSetBoxValue(txtCaractRest, rest + 1);
        }
    }

    // With exactly two characteristics at 0, their option buttons are disabled.
    QList<int> zeros;
    // All option buttons are enabled again on every call, so the lock is lifted as soon as the
    // count of zeros is no longer exactly two.
    for (int i = 0; i < int(optCaract.size()); ++i) {
        optCaract[i]->setEnabled(true);
        if (fncBoxValue(txtCaract[i]) == 0)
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
    // The description shown is the text stored in the button's "Tag" property.
    txtAllDescro->SetText(optCaract[Index]->property("Tag").toString());
}

void frmPersonnage::txtCaract_Change(int Index)
{
    // Each derived value is the sum of two characteristics 4 apart: EV from 0 and 4, R from 1 and
    // 5, SF from 2 and 6. Characteristics 3 and 7 feed no derived value.
    auto sum = [this](int a, int b) { return fncBoxValue(txtCaract[a]) + fncBoxValue(txtCaract[b]); };
    switch (Index) {
    case 0:
    case 4:
        prcSetBoxValue(txtEV, sum(0, 4));
        break;
    case 1:
    case 5:
        prcSetBoxValue(txtR, sum(1, 5));
        break;
    case 2:
    case 6:
        prcSetBoxValue(txtSF, sum(2, 6));
        break;
    default:
        break;
    }
}

void frmPersonnage::lblSecondCaract_Click(int Index)
{
    txtAllDescro->SetText(lblSecondCaract[Index]->property("Tag").toString());
}
