// libFuzzer target of the reference loader. The first byte of the input chooses one of the
// eight reference files; the rest becomes that file's content, beside seven small valid
// tables, in a folder of its own (the seed corpus holds the shipped tables). The loader must
// return without a sanitizer report, and what it leaves in the global collections must hold
// together.

#include "FuzzHeap.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const char* const kFiles[] = {"ethnie.txt",   "grade.txt",           "profil.txt",      "skill.txt",
                              "mutation.txt", "martial_technic.txt", "martial_art.txt", "district.txt"};

// Small valid tables (Windows-1252, CR LF): every file loads, the profile "Assermenté" is
// there and the arts name known and unknown technique keys.
const char* const kValid[] = {
    "Nom;Max\r\nKessportois;8\r\nNordique;9\r\n",
    "Salaire;Nom;Description\r\n1850;Agent;Premier grade\r\n2320;Brigadier;Second[return]grade\r\n",
    ("Nom;Assermente;Description;Codes\r\nEnqu\xeateur;False;Fouille[return]les archives;1;2;3.5;;\r\n"
     "Asserment\xe9;True;Varden;1;58;101;\r\n"),
    "Cle;Nom;Depart;Description\r\n1;Tir;0;Armes[return]\r\n2;Course;1;Jambes\r\n58;Arts martiaux;0;Combat\r\n",
    "Categ;Signe;Num;Nom;Description\r\nAlpha;Plus;1;Force;Bras[return]forts; tr\xe8s\r\n",
    "Nom;Type;Cle;Description\r\nDirect;o;1;Poing\r\nParade;d;2;Bras\r\nDouble;o;1;Autre\r\n",
    "Nom;RO;RD;Description;Techniques\r\nBoxe;2;1;Ring;1;2;\r\nJudo;0;0;Tatami;2;7;\r\n",
    "Nom;Description\r\nLe Port;Quais[return]et docks\r\n",
};

// Removed when the fuzzer exits normally.
std::unique_ptr<QTemporaryDir> g_dir;

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(QDir(g_dir->path()).filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::abort();
    }
}

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "inconsistent reference data after loading: %s\n", what);
    std::abort();
}

void checkState()
{
    if (giProfilAsserm < 0 || giProfilAsserm > gcolProfil.Count())
        broken("giProfilAsserm outside the profile collection");
    if (giProfilAsserm > 0 && gcolProfil.Item(giProfilAsserm)->sName != u"Assermenté")
        broken("giProfilAsserm names a profile that is not \"Assermenté\"");
    for (const auto& p : gcolProfil)
        if (!p || !p->colSkillPro)
            broken("profile without its skill-code list");
    for (const auto& a : gcolMartialArt) {
        if (!a)
            broken("null martial art");
        if (a->hasColMartialTechnic())
            for (const auto& t : *a->colMartialTechnic())
                if (!t)
                    broken("null technique attached to an art");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder in memory when there is one: rewriting a file on disk each run is slow.
    const bool shm = QDir(QStringLiteral("/dev/shm")).exists();
    g_dir = shm ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/fuzz_loader-XXXXXX"))
                : std::make_unique<QTemporaryDir>();
    if (!g_dir->isValid())
        std::abort();
    for (int i = 0; i < 8; ++i)
        writeFile(QLatin1String(kFiles[i]), QByteArray(kValid[i]));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int which = data[0] % 8;
    const QString name = QLatin1String(kFiles[which]);
    writeFile(name, QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));

    prcClearReferenceData();
    Tools::prcLoadReferenceData([](const QString&, MsgIcon) {}, g_dir->path());
    checkState();
    prcClearReferenceData();

    writeFile(name, QByteArray(kValid[which]));
    reportHeapInUse("fuzz_loader");
    return 0;
}
