// Draws the two blank pages of the character sheet (front 660 x 1028, back 657 x 1024 pixels,
// 24 bits, 96 dpi) from the marker table, so that every field lies under its marker.
//
//   page_images <output folder>
//
// writes sheet_recto.bmp and sheet_verso.bmp into the folder (assets/ in the repository).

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

constexpr int kTwips = 15;
constexpr int kDotsPerMeter = 3780;   // 96 dpi

const QColor kInk(0x1f, 0x2a, 0x3c);        // frames and headings
const QColor kLabel(0x33, 0x3d, 0x4d);      // field labels
const QColor kSoft(0x7d, 0x8a, 0x9c);       // small notes
const QColor kField(0xf0, 0xf3, 0xf8);      // field background
const QColor kFieldLine(0x8c, 0x9b, 0xb0);  // field underline and frame
const QColor kRule(0xd5, 0xdc, 0xe6);       // ruled lines inside text areas
const QColor kBand(0xe3, 0xe8, 0xf0);       // heading bands
constexpr int kPad = 4;                      // room left of the printed text in a field

QRect px(const SheetMarkers::Spec& s)
{
    return QRect(qRound(s.left / double(kTwips)), qRound(s.top / double(kTwips)),
                 qRound(s.width / double(kTwips)), qRound(s.height / double(kTwips)));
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

    // A single-line field: light background and an underline.
    // Printed text starts at the marker's left edge: the field reaches a little further left.
    void field(const QRect& r)
    {
        const QRect f = r.adjusted(-kPad, 0, 0, 0);
        p.fillRect(f, kField);
        p.setPen(kFieldLine);
        p.drawLine(f.left(), f.bottom(), f.right(), f.bottom());
    }

    // A small framed box for a number.
    QRect numberBox(const QRect& r)
    {
        const QRect box = r.adjusted(-kPad, -1, 2, 1);
        p.fillRect(box, kField);
        p.setPen(kFieldLine);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        return box;
    }

    // A text area: light background with faint ruled lines at the given pitch.
    void textArea(const QRect& r, double pitch, int firstRule)
    {
        p.fillRect(r, kField);
        p.setPen(kRule);
        for (double y = r.top() + firstRule; y < r.bottom(); y += pitch)
            p.drawLine(r.left() + 2, qRound(y), r.right() - 2, qRound(y));
        p.setPen(kFieldLine);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // A label ending `gap` pixels left of `r`, vertically centred on it.
    void labelLeftOf(const QRect& r, const QString& text, int gap = 5 + kPad, const QFont& font = sans(8))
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

    void pageFrame(const QRect& r)
    {
        p.setPen(QPen(kInk, 2));
        p.drawRect(r);
        p.setPen(QPen(kInk, 1));
        p.drawRect(r.adjusted(3, 3, -3, -3));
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

// Row pitch of a column of skills: one line of Times New Roman 10 pt on a 96 dpi page plus
// the 60 twips of spacing the sheet prints them with.
int skillPitch(const QImage& img)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(10);
    return qCeil(QFontMetricsF(f, &img).lineSpacing()) + 60 / kTwips;
}

int textLine(const QImage& img, double points)
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(points);
    return qCeil(QFontMetricsF(f, &img).lineSpacing());
}

QImage drawRecto()
{
    using namespace SheetMarkers;
    QImage img = blankPage(kRectoWidth, kRectoHeight);
    Sheet s(img);
    auto m = [](const char* name) { return marker(kRecto, name); };
    const int line10 = textLine(img, 10);
    const int line8 = textLine(img, 8);

    s.pageFrame(QRect(4, 4, kRectoWidth - 9, kRectoHeight - 9));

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
    s.text(m("shpTaillePoids").left(), m("shpTaillePoids").bottom() + 2, QStringLiteral("cm / kg"), sans(6), kSoft);

    // Portrait.
    const QRect portrait(512, 74, 136, 132);
    s.section(portrait);
    s.painter().setPen(QPen(kRule, 1, Qt::DashLine));
    s.painter().drawRect(portrait.adjusted(8, 8, -9, -24));
    s.textIn(QRect(portrait.left(), portrait.bottom() - 20, portrait.width(), 16), Qt::AlignCenter,
             QStringLiteral("Portrait"), sans(8), kSoft);

    // Characteristics and derived values.
    s.section(QRect(12, 216, 636, 229));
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
        const QRect box = s.numberBox(m(c.name));
        s.text(box.right() + 5, box.top() + 2, QString::fromUtf8(c.shortName), sans(9, true), kInk);
        s.text(box.left(), box.bottom() + 3, QString::fromUtf8(c.fullName), sans(7), kLabel);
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

    // Mutant power.
    s.section(QRect(12, 448, 400, 160));
    s.heading(12, 452, QStringLiteral("POUVOIR MUTANT"));
    s.field(m("shpMutaCateg"));
    s.labelLeftOf(m("shpMutaCateg"), QStringLiteral("Catégorie, signe, n°"));
    s.field(m("shpMutaName"));
    s.labelLeftOf(m("shpMutaName"), QStringLiteral("Pouvoir"));
    s.textArea(m("shpMutaDescro"), line10, line10);

    // Particular signs.
    s.section(QRect(418, 448, 230, 160));
    s.heading(418, 452, QStringLiteral("SIGNES PARTICULIERS"));
    s.textArea(m("shpParticulSign"), line10, line10);

    // Languages.
    s.section(QRect(12, 614, 118, 108));
    s.heading(12, 618, QStringLiteral("LANGUES"));
    s.text(m("shpLangValue_0").left() - 7, 634, QStringLiteral("Degré"), sans(6), kSoft);
    for (int i = 0; i < 3; ++i)
        s.numberBox(m(("shpLangValue_" + std::to_string(i)).c_str()));
    s.labelLeftOf(m("shpLangValue_0"), QStringLiteral("Anglais"));
    s.labelLeftOf(m("shpLangValue_1"), QStringLiteral("Espagnol"));
    s.field(m("shpOtherLang"));

    // Contacts.
    s.section(QRect(134, 614, 514, 108));
    s.verticalHeading(QRect(136, 616, 16, 104), QStringLiteral("CONTACTS"));
    s.textArea(m("shpContact"), line8, line8);

    // Notes and experience.
    s.section(QRect(12, 732, 430, 270));
    s.heading(12, 736, QStringLiteral("NOTES"));
    s.painter().setPen(kRule);
    for (int y = 776; y < 996; y += 20)
        s.painter().drawLine(22, y, 432, y);
    s.section(QRect(450, 732, 198, 270));
    s.heading(450, 736, QStringLiteral("EXPÉRIENCE"));
    const char* xp[] = {"Points gagnés", "Points dépensés", "Points restants", "Solde mensuel", "Économies"};
    for (int i = 0; i < 5; ++i) {
        const int y = 766 + i * 44;
        s.text(460, y, QString::fromUtf8(xp[i]), sans(8));
        s.field(QRect(460, y + 16, 178, 18));
    }

    s.textIn(QRect(12, 1006, 636, 14), Qt::AlignCenter,
             QStringLiteral("Kessport · fiche de personnage · recto"), sans(6), kSoft);
    return img;
}

QImage drawVerso()
{
    using namespace SheetMarkers;
    QImage img = blankPage(kVersoWidth, kVersoHeight);
    Sheet s(img);
    auto m = [](const char* name) { return marker(kVerso, name); };
    const int pitch = skillPitch(img);
    const int line10 = textLine(img, 10);
    const int line9 = textLine(img, 9);

    s.pageFrame(QRect(1, 1, kVersoWidth - 3, kVersoHeight - 3));

    // Skills: three columns of levels and names.
    s.textIn(QRect(12, 10, 630, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("COMPÉTENCES"), serif(16, true), kInk);
    s.textIn(QRect(200, 14, 444, 24), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Niveau à gauche, compétence à droite"), sans(7), kSoft);
    s.painter().setPen(QPen(kInk, 1));
    s.painter().drawLine(8, 42, 648, 42);
    for (int c = 0; c < 3; ++c) {
        const QRect values = m(("shpValues_" + std::to_string(c)).c_str());
        const QRect names = m(("shpNames_" + std::to_string(c)).c_str());
        // Only the level's own part of the values box is shaded: the names of the column on
        // its left may run up to it.
        const QRect levelBox(values.right() - 22, values.top(), 23, values.height());
        s.painter().fillRect(levelBox, kField);
        s.painter().fillRect(names.adjusted(-4, 0, 0, 0), QColor(0xf8, 0xf9, 0xfb));
        s.painter().setPen(kRule);
        for (int y = names.top() + pitch - 2; y < names.bottom(); y += pitch)
            s.painter().drawLine(levelBox.left(), y, names.right() - 2, y);
        s.text(levelBox.left(), values.top() - 14, QStringLiteral("Niv."), sans(7, true), kInk);
        s.text(names.left(), names.top() - 14, QStringLiteral("Compétence"), sans(7, true), kInk);
    }
    s.painter().setPen(kFieldLine);
    s.painter().drawLine(8, 516, 648, 516);

    // Martial arts.
    s.verticalHeading(QRect(10, 529, 30, 114), QStringLiteral("ARTS MARTIAUX"));
    s.textArea(m("shpMartialArt"), line10, line10);

    // Equipment.
    s.section(QRect(8, 656, 232, 282));
    s.heading(8, 662, QStringLiteral("ÉQUIPEMENT PERSONNEL"));
    s.painter().setPen(kRule);
    for (int y = 700; y < 930; y += 19)
        s.painter().drawLine(16, y, 232, y);
    s.heading(246, 662, QStringLiteral("ÉQUIPEMENT DE SERVICE (ASSERMENTÉS)"));
    s.textArea(m("shpMatos"), line9 + 50.0 / kTwips, line9);

    // Money and notes.
    s.section(QRect(8, 946, 232, 62));
    s.heading(8, 950, QStringLiteral("ARGENT"));
    s.field(QRect(18, 980, 212, 18));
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
