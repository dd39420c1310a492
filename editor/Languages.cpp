// Languages and their degrees.
#include "editor/frmPersonnage.h"

#include "controls/BoxNumbers.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// One language degree: a heading and its description, both wide-character literals turned into
// QString when shown.
struct Degree {
    const char16_t* heading;
    const char16_t* text;
};

// Index k holds degree k, from 0 to 5, which is the value prcLangDegréDescro compares against;
// each heading ends with a blank.
const Degree kDegrees[6] = {
    {u"Langue Degré 0 ",
     u"Le personnage ne parle pas et ne comprend pas la langue. Il ne connaît que quelques mots très "
     u"courants (bonjour, au revoir, etc...)"},
    {u"Langue Degré 1 ",
     u"Le personnage est capable de communiquer de manière très basique, avec des phrases très simples "
     u"concernant des sujets de la vie quotidienne."},
    {u"Langue Degré 2 ",
     u"Le personnage comprend la langue mais la parle très mal, même s'il commence à faire passer "
     u"d'autres concepts que ceux de la vie quotidienne."},
    {u"Langue Degré 3 ",
     u"Le personnage parle relativement couramment, mais avec un accent étranger et un vocabulaire un "
     u"peu faible parfois. C'est le niveau d'un autochtone mal éduqué ou d'un primo-arrivant ayant "
     u"étudié la langue sur place."},
    {u"Langue Degré 4 ",
     u"Le personnage parle couramment la langue, connais plus de 80% du vocabulaire et communique sans "
     u"accent."},
    {u"Langue Degré 5 ",
     u"Le personnage est un spécialiste de la langue. Il la connaît parfaitement, avec toutes ses "
     u"subtilités."},
};

} // namespace

// Index 0 moves one point from the current language back to txtLangRest; any other index moves one
// from txtLangRest onto it. A degree stays within 0 to 5. For example, degree 2 with rest 1
// becomes degree 3 with rest 0 when raised, and a further raise is refused.
void frmPersonnage::cmdLangModif_Click(int Index)
{
    // A current index outside txtLang changes no value, but the description below is still
    // refreshed.
    if (miCurrLang >= 0 && miCurrLang < int(txtLang.size())) {
        QLineEdit* degree = txtLang[miCurrLang];
        const double d = fncBoxValue(degree);
        const double r = fncBoxValue(txtLangRest);
        if (Index == 0) {
            if (d > 0) {
                prcSetBoxValue(degree, d - 1);
                prcSetBoxValue(txtLangRest, r + 1);
            }
        } else if (d < 5 && r > 0) {
            prcSetBoxValue(degree, d + 1);
            prcSetBoxValue(txtLangRest, r - 1);
        }
    }
    prcLangDegréDescro();
}

void frmPersonnage::optLang_Click(int Index)
{
    // The option's index becomes the index into txtLang that the degree buttons and the
    // description use.
    miCurrLang = static_cast<int16_t>(Index);
    prcLangDegréDescro();
}

void frmPersonnage::txtOtherLang_GotFocus()
{
    // Index 2 is the language whose name this box holds, the same pairing Validation.cpp checks.
    optLang[2]->setChecked(true);
}

void frmPersonnage::prcLangDegréDescro()
{
    if (miCurrLang < 0 || miCurrLang >= int(txtLang.size()))
        return;
    const double d = fncBoxValue(txtLang[miCurrLang]);
    for (int k = 0; k < 6; ++k) {
        // Only a value exactly equal to 0 through 5 matches; any other value leaves the pane as it
        // was.
        if (d == k) {
            txtAllDescro->SetText(QString::fromUtf16(kDegrees[k].heading) + QStringLiteral("\r\n")
                                  + QString::fromUtf16(kDegrees[k].text));
            return;
        }
    }
}
