#pragma once
// Numbers held by one-line boxes as decimal text: the one way every window reads a number
// back from a box and writes a computed one into it.

class QLineEdit;

// The leading-number value of the box's text: the number it begins with, 0 when it does not
// begin with one. Always finite, whatever the player typed.
double fncBoxValue(const QLineEdit* box);

// Writes `value` into the box as plain decimal text ("-1", "0", "11"; a fraction keeps its
// decimals), shown from its first character. Setting the text runs the box's change handler
// as any other setting does.
void prcSetBoxValue(QLineEdit* box, double value);
