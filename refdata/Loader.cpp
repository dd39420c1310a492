#include "refdata/Loader.h"

#include "refdata/Conversions.h"
#include "refdata/Globals.h"
#include "refdata/RegularFile.h"

#include <QDir>
#include <QHash>

#include <exception>
#include <memory>
#include <vector>

namespace {

// A problem that ends the loading; its text follows "error : ".
struct LoadFailure {
    QString description;
};

// Reads a file's bytes line by line. CR LF, LF and a lone CR each end a line; a line break
// at the very end of the file starts no further line.
class LineReader {
public:
    explicit LineReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // Number of the line last read, the header being line 1.
    int lineNumber() const { return m_lineNumber; }

    QString readLine()
    {
        const qsizetype size = m_bytes.size();
        qsizetype end = m_pos;
        while (end < size && m_bytes[end] != '\r' && m_bytes[end] != '\n')
            ++end;
        const QByteArray line = m_bytes.mid(m_pos, end - m_pos);
        m_pos = end;
        if (m_pos < size && m_bytes[m_pos] == '\r')
            ++m_pos;
        if (m_pos < size && m_bytes[m_pos] == '\n' && (m_pos == end || m_bytes[m_pos - 1] == '\r'))
            ++m_pos;
        ++m_lineNumber;
        return fncDecode1252(line);
    }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    int m_lineNumber = 0;
};

// A field as a report quotes it: its first kQuoteLength characters, with "…" where it was cut,
// so that a huge damaged field makes a short message.
constexpr qsizetype kQuoteLength = 80;

QString quoted(QStringView field)
{
    if (field.size() <= kQuoteLength)
        return field.toString();
    return field.left(kQuoteLength).toString() + u'…';
}

// Cuts one record line into its fields, with descriptions of what went wrong. The line is cut
// by moving a position along it, so that a line of many fields or list items is cut in a time
// that grows in step with its length.
class LineCutter {
public:
    LineCutter(QString line, const QString& file, int lineNumber)
        : m_line(std::move(line)), m_file(file), m_lineNumber(lineNumber)
    {
    }

    [[noreturn]] void fail(const QString& what) const
    {
        throw LoadFailure{QStringLiteral("fichier %1, ligne %2 : %3").arg(m_file, QString::number(m_lineNumber), what)};
    }

    // The text before the next ";"; what is left continues after it.
    QString field(const char* name)
    {
        ++m_field;
        const qsizetype sep = m_line.indexOf(u';', m_pos);
        if (sep < 0) {
            if (m_line.isEmpty())
                fail(QStringLiteral("la ligne est vide, alors que le champ 1 (%1) doit être terminé par « ; ».")
                         .arg(QLatin1String(name)));
            fail(QStringLiteral("le champ %1 (%2) n'est pas terminé par « ; » : la ligne a trop peu de champs.")
                     .arg(m_field)
                     .arg(QLatin1String(name)));
        }
        return take(sep);
    }

    // Everything after the last field taken, not cut.
    QString rest()
    {
        ++m_field;
        QString value = m_line.mid(m_pos);
        m_pos = m_line.size();
        return value;
    }

    int16_t integer(const QString& text, const char* name) const
    {
        const auto number = fncStrictNumber(text);
        if (!number)
            fail(QStringLiteral("le champ %1 (%2) « %3 » n'est pas un nombre entier.")
                     .arg(QString::number(m_field), QLatin1String(name), quoted(text)));
        const auto value = fncRoundToInt16(*number);
        if (!value)
            fail(QStringLiteral("le champ %1 (%2) « %3 » sort des limites d'un entier de 16 bits (de -32768 à 32767).")
                     .arg(QString::number(m_field), QLatin1String(name), quoted(text)));
        return *value;
    }

    int16_t integerField(const char* name) { return integer(field(name), name); }
    int16_t integerRest(const char* name) { return integer(rest(), name); }

    bool flagField(const char* name)
    {
        const QString text = field(name);
        const auto value = fncTextToFlag(text);
        if (!value)
            fail(QStringLiteral("le champ %1 (%2) « %3 » n'est pas un booléen (un nombre, « true » ou « false »).")
                     .arg(QString::number(m_field), QLatin1String(name), quoted(text)));
        return *value;
    }

    bool listAtEnd() const { return m_pos >= m_line.size(); }

    // The next item of a list, which must be followed by its own ";".
    QString listItem()
    {
        ++m_item;
        const qsizetype sep = m_line.indexOf(u';', m_pos);
        if (sep < 0)
            fail(QStringLiteral("l'élément %1 de la liste, « %2 », n'est pas terminé par « ; ».")
                     .arg(QString::number(m_item), quoted(QStringView(m_line).mid(m_pos))));
        return take(sep);
    }

    int16_t techniqueKey(const QString& item) const
    {
        const auto key = fncTechniqueKey(item);
        if (!key)
            fail(QStringLiteral("la clé de technique « %1 » (élément %2 de la liste) sort des limites d'un entier de 16 bits (de -32768 à 32767).")
                     .arg(quoted(item), QString::number(m_item)));
        return *key;
    }

private:
    // The text from the position to `sep`; the position moves past the ";" at `sep`.
    QString take(qsizetype sep)
    {
        QString value = m_line.mid(m_pos, sep - m_pos);
        m_pos = sep + 1;
        return value;
    }

    QString m_line;
    qsizetype m_pos = 0;
    QString m_file;
    int m_lineNumber;
    int m_field = 0;
    int m_item = 0;
};

// The techniques read, in file order, with the first one of each key: an art finds the
// technique it names at once, however many there are.
struct TechnicList {
    std::vector<std::shared_ptr<clsMartialTechnic>> all;
    QHash<int16_t, std::shared_ptr<clsMartialTechnic>> firstOfKey;

    void add(const std::shared_ptr<clsMartialTechnic>& technic)
    {
        all.push_back(technic);
        if (!firstOfKey.contains(technic->iKey))
            firstOfKey.insert(technic->iKey, technic);
    }
};

void readEthnie(LineCutter& c)
{
    auto r = std::make_shared<clsEthnie>();
    r->sName = c.field("sName");
    r->iMaxD = c.integerRest("iMaxD");
    gcolEthnie.Add(r);
}

void readGrade(LineCutter& c)
{
    auto r = std::make_shared<clsGrade>();
    r->iSalaire = c.integerField("iSalaire");
    r->sName = c.field("sName");
    r->sDescro = c.rest();
    gcolGrade.Add(r);
}

void readProfil(LineCutter& c)
{
    auto r = std::make_shared<clsProfil>();
    r->sName = c.field("sName");
    r->bAsserm = c.flagField("bAsserm");
    r->sDescro = Tools::fncExpandReturnMarkers(c.field("sDescro"));
    auto codes = std::make_shared<NumberList>();
    while (!c.listAtEnd())
        codes->Add(fncLeadingNumber(c.listItem()));
    r->colSkillPro = codes;
    gcolProfil.Add(r);
    if (gcolProfil.Item(gcolProfil.Count())->sName == u"Assermenté") {
        if (gcolProfil.Count() > 32767)
            c.fail(QStringLiteral("la position du profil « Assermenté » dépasse 32767."));
        giProfilAsserm = static_cast<int16_t>(gcolProfil.Count());
    }
}

void readSkill(LineCutter& c)
{
    auto r = std::make_shared<clsSkill>();
    r->iKey = c.integerField("iKey");
    r->sName = c.field("sName");
    r->iStart = c.integerField("iStart");
    r->sDescro = c.rest();
    gcolSkill.Add(r);
}

void readMutation(LineCutter& c)
{
    auto r = std::make_shared<clsMutation>();
    r->sCateg = c.field("sCateg");
    r->sSign = c.field("sSign");
    r->iNum = c.integerField("iNum");
    r->sName = c.field("sName");
    r->sDescro = Tools::fncExpandReturnMarkers(c.rest());
    gcolMutation.Add(r);
}

void readTechnic(LineCutter& c, TechnicList& technics)
{
    auto r = std::make_shared<clsMartialTechnic>();
    r->sName = c.field("sName");
    r->sType = c.field("sType");
    r->iKey = c.integerField("iKey");
    r->sDescro = c.rest();
    r->bSelected = false;
    technics.add(r);
}

// The boxes of the keys that no technique has: the first few one by one, then how many more.
RepeatedReport unknownTechnicReport(const ReportFn& report)
{
    auto summary = [](qsizetype more, qsizetype arts, const QString& art) -> QString {
        if (arts > 1)
            return QStringLiteral("Il existe encore %1 autres techniques martiales inconnues dans %2 arts martiaux")
                .arg(fncCountText(more), fncCountText(arts));
        if (more > 1)
            return QStringLiteral("Il existe encore %1 autres techniques martiales inconnues dans %2")
                .arg(fncCountText(more), quoted(art));
        return QStringLiteral("Il existe encore 1 autre technique martiale inconnue dans ") + quoted(art);
    };
    return RepeatedReport(report, MsgIcon::Exclamation, summary);
}

void readMartialArt(LineCutter& c, const TechnicList& technics, RepeatedReport& unknownTechnics)
{
    auto r = std::make_shared<clsMartialArt>();
    r->sName = c.field("sName");
    r->iRestrictO = c.integerField("iRestrictO");
    r->iRestrictD = c.integerField("iRestrictD");
    r->sDescro = Tools::fncExpandReturnMarkers(c.field("sDescro"));
    while (!c.listAtEnd()) {
        const int16_t key = c.techniqueKey(c.listItem());
        const auto technic = technics.firstOfKey.constFind(key);
        if (technic != technics.firstOfKey.constEnd())
            r->colMartialTechnic()->Add(*technic, QString());
        else
            unknownTechnics.add(r.get(), r->sName, [&r] {
                return QStringLiteral("Il existe une technique martiale inconnue dans ") + quoted(r->sName);
            });
    }
    gcolMartialArt.Add(r);
}

void readDistrict(LineCutter& c)
{
    auto r = std::make_shared<clsDistrict>();
    r->sName = c.field("sName");
    r->sDescro = Tools::fncExpandReturnMarkers(c.rest());
    gcolDistrict.Add(r);
}

enum class Table { Ethnie, Grade, Profil, Skill, Mutation, Technic, MartialArt, District };

struct TableFile {
    Table table;
    const char* name;
};

constexpr TableFile kFiles[] = {
    {Table::Ethnie, "ethnie.txt"},           {Table::Grade, "grade.txt"},
    {Table::Profil, "profil.txt"},           {Table::Skill, "skill.txt"},
    {Table::Mutation, "mutation.txt"},       {Table::Technic, "martial_technic.txt"},
    {Table::MartialArt, "martial_art.txt"},  {Table::District, "district.txt"},
};

// Reads every file in order; returns normally when loading ends for any reason other than
// a failure, which it throws. The faults of a file that can come in any number are told
// through `unknownTechnics`, whose last box comes once that file has been read.
void loadAll(const ReportFn& report, const QString& folder, RepeatedReport& unknownTechnics)
{
    // Techniques live here while loading; the arts keep the ones they name.
    TechnicList technics;
    const QDir dir(folder);

    for (const auto& file : kFiles) {
        const QString name = QLatin1String(file.name);
        FileContent content = fncReadRegularFile(dir.filePath(name), kMaxTableSize);
        switch (content.status) {
        case ReadStatus::Read: break;
        // A name that cannot be looked at (a loop of links) shows no file there.
        case ReadStatus::Missing:
        case ReadStatus::Unreachable:
            if (report)
                report(QStringLiteral("Fichier %1 manquant.").arg(name), MsgIcon::Critical);
            continue;
        case ReadStatus::NotRegular:
            throw LoadFailure{QStringLiteral("le fichier %1 existe mais ne peut pas être ouvert en lecture : "
                                             "c'est %2, pas un fichier ordinaire.")
                                  .arg(name, content.what)};
        case ReadStatus::TooLarge:
            throw LoadFailure{QStringLiteral("le fichier %1 est trop grand pour une table de référence "
                                             "(%2, au plus %3) : il n'a pas été lu.")
                                  .arg(name, fncSizeText(content.size), fncSizeText(kMaxTableSize))};
        case ReadStatus::Unopenable:
            throw LoadFailure{QStringLiteral("le fichier %1 existe mais ne peut pas être ouvert en lecture.").arg(name)};
        case ReadStatus::ReadError:
            throw LoadFailure{QStringLiteral("le fichier %1 n'a pas pu être lu jusqu'au bout.").arg(name)};
        }

        LineReader reader(std::move(content.bytes));
        if (reader.atEnd())
            throw LoadFailure{QStringLiteral("le fichier %1 est vide : il n'a pas même sa ligne d'en-tête.").arg(name)};
        reader.readLine(); // the header

        while (!reader.atEnd()) {
            const QString line = reader.readLine();
            LineCutter cutter(line, name, reader.lineNumber());
            switch (file.table) {
            case Table::Ethnie: readEthnie(cutter); break;
            case Table::Grade: readGrade(cutter); break;
            case Table::Profil: readProfil(cutter); break;
            case Table::Skill: readSkill(cutter); break;
            case Table::Mutation: readMutation(cutter); break;
            case Table::Technic: readTechnic(cutter, technics); break;
            case Table::MartialArt: readMartialArt(cutter, technics, unknownTechnics); break;
            case Table::District: readDistrict(cutter); break;
            }
        }
        unknownTechnics.flush();

        if (file.table == Table::Profil && giProfilAsserm == 0) {
            if (report)
                report(QStringLiteral("Erreur: pas de profil \"Assermenté\" chargé."), MsgIcon::Critical);
            return;
        }
    }
}

} // namespace

namespace Tools {

void prcLoadReferenceData(const ReportFn& report, const QString& folder)
{
    QString failure;
    RepeatedReport unknownTechnics = unknownTechnicReport(report);
    try {
        loadAll(report, folder, unknownTechnics);
        return;
    } catch (const LoadFailure& f) {
        failure = f.description;
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // The faults met before the one that ended the loading come first.
    unknownTechnics.flush();
    if (report)
        report(QStringLiteral("error : ") + failure, MsgIcon::None);
}

QString fncExpandReturnMarkers(const QString& text)
{
    static const QString marker = QStringLiteral("[return]");
    // Walks the text once: copying what is left after each marker would take a time that
    // grows with the square of the length for a long text full of markers.
    const QStringView view(text);
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    qsizetype at;
    while ((at = text.indexOf(marker, from)) >= 0) {
        result += view.mid(from, at - from);
        result += QStringLiteral("\r\n");
        from = at + marker.size();
    }
    result += view.mid(from);
    return result;
}

} // namespace Tools
