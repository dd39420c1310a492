// Draws the two blank pages of the character sheet (front 660 x 1028, back 657 x 1024 pixels,
// 24 bits, 96 dpi) from the marker table, so that every field lies under its marker.
//
//   page_images <output folder>
//
// writes sheet_recto.bmp and sheet_verso.bmp into the folder (assets/ in the repository).

#include "controls/Units.h"
#include "sheet/SheetMarkers.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>
#include <cstdio>

namespace {

constexpr int kDotsPerMeter = 3780;   // 96 dpi

const QColor kInk(0x1f, 0x2a, 0x3c);        // frames and headings
const QColor kLabel(0x33, 0x3d, 0x4d);      // field labels
const QColor kSoft(0x7d, 0x8a, 0x9c);       // small notes
const QColor kField(0xf0, 0xf3, 0xf8);      // field background
const QColor kFieldLine(0x8c, 0x9b, 0xb0);  // field underline and frame
const QColor kRule(0xd5, 0xdc, 0xe6);       // faint lines outside the fields
const QColor kBand(0xe3, 0xe8, 0xf0);       // heading bands

// Every field is plain (one colour, no line) over its marker's rectangle and this many pixels
// around it; its own lines run one pixel further out. Printed text never meets a line.
constexpr int kRoom = 2;
constexpr int kLineOut = kRoom + 1;
constexpr int kLabelGap = 9;                 // from a label's end to its field's marker

// A marker's rectangle in pixels: from its left edge to its right edge, both included (a
// marker 435 twips wide at 360 covers pixels 24 to 53).
QRect px(const SheetMarkers::Spec& s)
{
    return QRect(QPoint(twipsToPixels(s.left), twipsToPixels(s.top)),
                 QPoint(twipsToPixels(s.left + s.width), twipsToPixels(s.top + s.height)));
}

// The plain part of a field around marker rectangle `r`, and the rectangle its lines follow.
QRect plain(const QRect& r)
{
    return r.adjusted(-kRoom, -kRoom, kRoom, kRoom);
}
QRect lines(const QRect& r)
{
    return r.adjusted(-kLineOut, -kLineOut, kLineOut, kLineOut);
}

template <size_t N>
QRect marker(const SheetMarkers::Spec (&table)[N], const char* name)
{
    for (const auto& s : table)
        if (qstrcmp(s.name, name) == 0)
            return px(s);
    qFatal("no marker %s", name);
}

QFont sans(double points, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFont serif(double points, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QImage blankPage(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter);
    img.setDotsPerMeterY(kDotsPerMeter);
    img.fill(Qt::white);
    return img;
}

class Sheet {
public:
    explicit Sheet(QImage& img) : m_img(img), p(&img)
    {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, true);
    }

    // A single-line field: plain around its marker, with an underline below.
    void field(const QRect& r)
    {
        plainField(r);
        const QRect l = lines(r);
        p.setPen(kFieldLine);
        p.drawLine(plain(r).left(), l.bottom(), plain(r).right(), l.bottom());
    }

    // A field without lines of its own (a section's border or its neighbour's line frames it).
    void plainField(const QRect& r) { p.fillRect(plain(r), kField); }

    // A field framed on all four sides, for a number or a text.
    void framedField(const QRect& r)
    {
        plainField(r);
        frame(lines(r));
    }

    // One column of framed number boxes that share their separating lines, each line halfway
    // between two boxes.
    void numberColumn(const QList<QRect>& boxes)
    {
        QRect all;
        for (const QRect& r : boxes)
            all |= r;
        p.fillRect(lines(all).adjusted(1, 1, -1, -1), kField);
        frame(lines(all));
        p.setPen(kFieldLine);
        for (int i = 1; i < boxes.size(); ++i) {
            const int y = (boxes[i - 1].bottom() + boxes[i].top()) / 2;
            if (y < boxes[i - 1].bottom() + kLineOut || y > boxes[i].top() - kLineOut)
                qFatal("number boxes too close for a line between them");
            p.drawLine(all.left() - kLineOut, y, all.right() + kLineOut, y);
        }
    }

    // A one-pixel outline along the given rectangle's edges.
    void frame(const QRect& r)
    {
        p.setPen(kFieldLine);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // A label ending `gap` pixels left of `r`, vertically centred on it.
    void labelLeftOf(const QRect& r, const QString& text, int gap = kLabelGap, const QFont& font = sans(8))
    {
        p.setFont(font);
        p.setPen(kLabel);
        QRect box(0, r.top() - 4, r.left() - gap, r.height() + 8);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
    }

    void text(int x, int y, const QString& s, const QFont& font, const QColor& colour = kLabel)
    {
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QPointF(x, y + QFontMetricsF(font, &m_img).ascent()), s);
    }

    void textIn(const QRect& r, int flags, const QString& s, const QFont& font, const QColor& colour = kLabel)
    {
        p.setFont(font);
        p.setPen(colour);
        p.drawText(r, flags, s);
    }

    // A section: a framed rectangle with rounded corners.
    void section(const QRect& r)
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // A heading in small capitals on a light band.
    void heading(int x, int y, const QString& s, int width = 0)
    {
        const QFont f = sans(8, true);
        const QFontMetricsF fm(f, &m_img);
        const int w = width > 0 ? width : qCeil(fm.horizontalAdvance(s)) + 12;
        p.fillRect(QRect(x, y, w, 15), kBand);
        text(x + 6, y + 1, s, f, kInk);
    }

    // A heading written upwards in a vertical strip.
    void verticalHeading(const QRect& strip, const QString& s)
    {
        p.fillRect(strip, kBand);
        p.save();
        p.translate(strip.left(), strip.bottom() + 1);
        p.rotate(-90);
        p.setFont(sans(8, true));
        p.setPen(kInk);
        p.drawText(QRect(0, 0, strip.height(), strip.width()), Qt::AlignCenter, s);
        p.restore();
    }

    // A frame two pixels thick whose outer edge is `r`.
    void pageFrame(const QRect& r)
    {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 2), kInk);
        p.fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2), kInk);
        p.fillRect(QRect(r.left(), r.top(), 2, r.height()), kInk);
        p.fillRect(QRect(r.right() - 1, r.top(), 2, r.height()), kInk);
    }

    void checkBoxes(int x, int y, int count)
    {
        p.setPen(kFieldLine);
        for (int i = 0; i < count; ++i)
            p.drawRect(x + i * 13, y, 9, 9);
    }

    QPainter& painter() { return p; }

private:
    QImage& m_img;
    QPainter p;
};

QImage drawRecto()
{
    using namespace SheetMarkers;
    QImage img = blankPage(kRectoWidth, kRectoHeight);
    Sheet s(img);
    auto m = [](const char* name) { return marker(kRecto, name); };

    s.pageFrame(QRect(3, 3, kRectoWidth - 6, kRectoHeight - 6));

    // Title.
    s.textIn(QRect(14, 14, 480, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KESSPORT"), serif(22, true), kInk);
    s.textIn(QRect(180, 20, 316, 30), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Fiche de personnage"), serif(14), kInk);
    s.painter().setPen(QPen(kInk, 1));
    s.painter().drawLine(14, 52, 503, 52);
    s.text(14, 56, QStringLiteral("Les rues ont des yeux, la ville a une mémoire."), serif(8), kSoft);

    // Civil status.
    s.section(QRect(12, 74, 492, 132));
    const struct { const char* name; const char* label; } civil[] = {
        {"shpJoueur", "Joueur"},         {"shpPerso", "Personnage"}, {"shpEthnie", "Ethnie"},
        {"shpSexe", "Sexe"},             {"shpTaillePoids", "Taille / Poids"},
        {"shpYeux", "Yeux"},             {"shpDistrict", "District"}, {"shpAge", "Âge"},
        {"shpCheveux", "Cheveux"},       {"shpProfil", "Profil"},    {"shpGrade", "Grade"},
    };
    for (const auto& c : civil) {
        s.field(m(c.name));
        s.labelLeftOf(m(c.name), QString::fromUtf8(c.label));
    }
    const QRect size = lines(m("shpTaillePoids"));
    s.textIn(QRect(size.right() + 4, size.top(), 30, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("cm / kg"), sans(6), kSoft);

    // Portrait.
    const QRect portrait(512, 74, 139, 132);
    s.section(portrait);
    s.painter().setPen(QPen(kRule, 1, Qt::DashLine));
    s.painter().drawRect(portrait.adjusted(8, 8, -9, -24));
    s.textIn(QRect(portrait.left(), portrait.bottom() - 20, portrait.width(), 16), Qt::AlignCenter,
             QStringLiteral("Portrait"), sans(8), kSoft);

    // Characteristics and derived values.
    s.section(QRect(12, 216, 639, 229));
    s.heading(12, 222, QStringLiteral("CARACTÉRISTIQUES"));
    const struct { const char* name; const char* shortName; const char* fullName; } caract[] = {
        {"shpCaract_0", "COR", "Corps"},        {"shpCaract_1", "SEN", "Sens"},
        {"shpCaract_2", "DÉT", "Détermination"}, {"shpCaract_3", "ADR", "Adresse"},
        {"shpCaract_4", "RÉS", "Résistance"},   {"shpCaract_5", "RÉF", "Réflexe"},
        {"shpCaract_6", "INT", "Intelligence"}, {"shpCaract_7", "REL", "Relation"},
        {"shpEV", "EV", "Énergie vitale"},      {"shpR", "R", "Réaction"},
        {"shpSF", "SF", "Sang-froid"},
    };
    for (const auto& c : caract) {
        s.framedField(m(c.name));
        const QRect box = lines(m(c.name));
        s.text(box.right() + 5, box.top() + 3, QString::fromUtf8(c.shortName), sans(9, true), kInk);
        s.text(box.left(), box.bottom() + 2, QString::fromUtf8(c.fullName), sans(7), kLabel);
    }
    s.text(210, 244, QStringLiteral("Valeurs dérivées"), sans(7), kSoft);
    s.painter().setPen(kRule);
    s.painter().drawLine(200, 244, 200, 430);

    // Health track beside the characteristics.
    const QRect health(296, 246, 340, 184);
    s.text(health.left(), health.top(), QStringLiteral("État de santé"), sans(8, true), kInk);
    const char* wounds[] = {"Égratignures", "Blessures légères", "Blessures graves", "Blessures critiques", "Hors de combat"};
    for (int i = 0; i < 5; ++i) {
        const int y = health.top() + 24 + i * 26;
        s.text(health.left(), y, QString::fromUtf8(wounds[i]), sans(8));
        s.checkBoxes(health.left() + 120, y + 2, 10);
    }
    s.text(health.left(), health.top() + 160, QStringLiteral("Cochez une case par point perdu."), sans(7), kSoft);

    // Mutant power: the category line, then the name and the description in one plain area
    // (the two markers stand too close for a line between them), framed by the section.
    s.section(QRect(12, 448, 400, 160));
    s.heading(12, 452, QStringLiteral("POUVOIR MUTANT"));
    s.plainField(m("shpMutaName"));
    s.plainField(m("shpMutaDescro"));
    s.field(m("shpMutaCateg"));
    s.labelLeftOf(m("shpMutaCateg"), QStringLiteral("Catégorie, signe, n°"));
    s.labelLeftOf(m("shpMutaName"), QStringLiteral("Pouvoir"));

    // Particular signs.
    s.section(QRect(418, 448, 233, 160));
    s.heading(418, 452, QStringLiteral("SIGNES PARTICULIERS"));
    s.plainField(m("shpParticulSign"));

    // Languages: the degrees in one column of boxes, the third language's name beside the
    // last one.
    s.section(QRect(12, 614, 118, 109));
    s.heading(12, 618, QStringLiteral("LANGUES"));
    s.text(m("shpLangValue_0").left() - 7, 634, QStringLiteral("Degré"), sans(6), kSoft);
    s.numberColumn({m("shpLangValue_0"), m("shpLangValue_1"), m("shpLangValue_2")});
    s.labelLeftOf(m("shpLangValue_0"), QStringLiteral("Anglais"));
    s.labelLeftOf(m("shpLangValue_1"), QStringLiteral("Espagnol"));
    s.plainField(m("shpOtherLang"));

    // Contacts.
    s.section(QRect(134, 614, 517, 109));
    s.verticalHeading(QRect(136, 616, 16, 105), QStringLiteral("CONTACTS"));
    s.plainField(m("shpContact"));

    // Notes and experience.
    s.section(QRect(12, 732, 430, 270));
    s.heading(12, 736, QStringLiteral("NOTES"));
    s.painter().setPen(kRule);
    for (int y = 776; y < 996; y += 20)
        s.painter().drawLine(22, y, 432, y);
    s.section(QRect(450, 732, 201, 270));
    s.heading(450, 736, QStringLiteral("EXPÉRIENCE"));
    const char* xp[] = {"Points gagnés", "Points dépensés", "Points restants", "Solde mensuel", "Économies"};
    for (int i = 0; i < 5; ++i) {
        const int y = 766 + i * 44;
        s.text(460, y, QString::fromUtf8(xp[i]), sans(8));
        s.field(QRect(462, y + 18, 177, 14));
    }

    s.textIn(QRect(12, 1006, 639, 14), Qt::AlignCenter,
             QStringLiteral("Kessport · fiche de personnage · recto"), sans(6), kSoft);
    return img;
}

QImage drawVerso()
{
    using namespace SheetMarkers;
    QImage img = blankPage(kVersoWidth, kVersoHeight);
    Sheet s(img);
    auto m = [](const char* name) { return marker(kVerso, name); };

    s.pageFrame(img.rect());

    // Skills: three columns of levels and names. The names of a column run up to the levels
    // of the next one, so both share one plain area.
    s.textIn(QRect(12, 10, 630, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("COMPÉTENCES"), serif(16, true), kInk);
    s.textIn(QRect(200, 14, 444, 24), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Niveau à gauche, compétence à droite"), sans(7), kSoft);
    s.painter().setPen(QPen(kInk, 1));
    s.painter().drawLine(8, 42, 648, 42);
    for (int c = 0; c < 3; ++c) {
        const QRect values = m(("shpValues_" + std::to_string(c)).c_str());
        const QRect names = m(("shpNames_" + std::to_string(c)).c_str());
        s.plainField(values);
        s.plainField(names);
        s.text(values.right() - 22, values.top() - 14, QStringLiteral("Niv."), sans(7, true), kInk);
        s.text(names.left(), names.top() - 14, QStringLiteral("Compétence"), sans(7, true), kInk);
    }
    s.painter().setPen(kFieldLine);
    s.painter().drawLine(8, 516, 648, 516);

    // Martial arts.
    s.verticalHeading(QRect(10, 529, 30, 114), QStringLiteral("ARTS MARTIAUX"));
    s.framedField(m("shpMartialArt"));

    // Equipment.
    s.section(QRect(8, 656, 232, 282));
    s.heading(8, 662, QStringLiteral("ÉQUIPEMENT PERSONNEL"));
    s.painter().setPen(kRule);
    for (int y = 700; y < 930; y += 19)
        s.painter().drawLine(16, y, 232, y);
    s.heading(246, 662, QStringLiteral("ÉQUIPEMENT DE SERVICE (ASSERMENTÉS)"));
    s.framedField(m("shpMatos"));

    // Money and notes.
    s.section(QRect(8, 946, 232, 62));
    s.heading(8, 950, QStringLiteral("ARGENT"));
    s.field(QRect(20, 982, 208, 14));
    s.section(QRect(246, 946, 402, 62));
    s.heading(246, 950, QStringLiteral("REMARQUES"));
    s.painter().setPen(kRule);
    s.painter().drawLine(256, 982, 638, 982);
    s.painter().drawLine(256, 1000, 638, 1000);

    s.textIn(QRect(8, 1009, 640, 12), Qt::AlignCenter,
             QStringLiteral("Kessport · fiche de personnage · verso"), sans(6), kSoft);
    return img;
}

bool save(const QImage& img, const QString& path)
{
    if (!img.save(path, "BMP")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %dx%d\n", qPrintable(path), img.width(), img.height());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_images <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const bool ok = save(drawRecto(), out.filePath(QStringLiteral("sheet_recto.bmp")))
        && save(drawVerso(), out.filePath(QStringLiteral("sheet_verso.bmp")));
    return ok ? 0 : 1;
}
