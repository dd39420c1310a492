/*
 * Word-wraps text into a marker's rectangle: line breaks become [CR] tokens, words join a line
 * while it fits the rectangle's width, and each break or full line prints the pending line one
 * line below the last.
 */
#include "sheet/FramePrinter.h"

#include "sheet/PagePicture.h"

namespace Tools {

namespace {
const QString kBreak = QStringLiteral("[CR]");
const QString kBreakToken = QStringLiteral(" [CR] ");

// Places the pending line on line n of the rectangle and prints it.
void printLine(const QString& line, int n, PageSurface& pic, const PageMarker& shp, int iAlign, int iSpacing)
{
    const double x = iAlign == 0 ? shp.Left() : shp.Left() + shp.Width() - pic.TextWidth(line);
    const double y = shp.Top() + (n - 1) * (iSpacing + pic.TextHeight(line));
    pic.PrintAt(x, y, line);
}
} // namespace

void prcPrintTextInFrame(QString& sText, PageSurface& pic, PageMarker& shp, int iAlign, int iSpacing)
{
    // CR LF and LF CR are replaced first, so that each pair makes one break and not two.
    sText.replace(QStringLiteral("\r\n"), kBreakToken);
    sText.replace(QStringLiteral("\n\r"), kBreakToken);
    sText.replace(QStringLiteral("\n"), kBreakToken);
    sText.replace(QStringLiteral("\r"), kBreakToken);

    QString line;
    int n = 1;
    while (!sText.isEmpty() || !line.isEmpty()) {
        const bool textWasEmpty = sText.isEmpty();
        QString word;
        const qsizetype blank = sText.indexOf(u' ');
        if (blank >= 0) {
            word = sText.left(blank);
            sText.remove(0, blank + 1);
        } else {
            word = sText;
            sText.clear();
        }

        if (textWasEmpty) {
            // Only the pending line is left.
            printLine(line, n, pic, shp, iAlign, iSpacing);
            break;
        }

        const bool isBreak = word == kBreak;
        if (!isBreak && pic.TextWidth(line + u' ' + word) <= shp.Width()) {
            line = line.isEmpty() ? word : line + u' ' + word;
            continue;
        }

        // A break before this word.
        if (pic.TextWidth(word) > shp.Width())
            break;
        printLine(line, n, pic, shp, iAlign, iSpacing);
        line.clear();
        ++n;
        if ((iSpacing + pic.TextHeight(QString())) * n > shp.Height())
            break;
        // A break token starts an empty line; a word that did not fit starts the new line.
        if (!isBreak)
            line = word;
    }
    shp.setBorderStyle(0);
}

} // namespace Tools
