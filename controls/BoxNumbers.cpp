#include "controls/BoxNumbers.h"

#include "refdata/Conversions.h"

#include <QLineEdit>

double fncBoxValue(const QLineEdit* box)
{
    return fncLeadingNumber(box->text());
}

void prcSetBoxValue(QLineEdit* box, double value)
{
    box->setText(fncNumberText(value));
    // A number longer than the box shows its leading digits, not the last ones.
    box->setCursorPosition(0);
}
