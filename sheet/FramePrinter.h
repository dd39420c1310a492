#pragma once

#include <QString>

class PageSurface;
class PageMarker;

namespace Tools {

// Prints `sText` into the rectangle of `shp` on `pic`, word by word: " [CR] " forces a line
// break, a line that would get wider than the rectangle breaks before the word, and printing
// stops before the rectangle's bottom or at a word wider than the rectangle. Lines start at
// the left edge (iAlign 0) or end at the right edge (any other value); iSpacing twips are
// added below every line. The marker's outline is hidden on return, and `sText` keeps what
// was not taken from it (line breaks already turned into tokens).
void prcPrintTextInFrame(QString& sText, PageSurface& pic, PageMarker& shp, int iAlign, int iSpacing);

} // namespace Tools
