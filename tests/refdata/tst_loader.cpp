// Loading the eight reference tables from fixture folders: formats, lists, the sworn
// profile, technique attachment, encodings, line ends, every failure, and what is not a table
// or is too large to be one.

#include "LoaderHelpers.h"
#include "common/HostileFiles.h"
#include "common/Watchdog.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"
#include "refdata/RegularFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>

using Tables = QMap<QString, QStringList>;

// Test class for Tools::prcLoadReferenceData. Each test writes a folder of tables into a fresh
// temporary directory, runs one load, then checks two things: the reports captured in m_log, and
// the global collections the loader filled.
class tst_Loader : public QObject {
    Q_OBJECT

private:
    // Owned raw pointer, created in init() and deleted in cleanup(). Qt Test runs those around
    // every test function and every data row, so each row starts from an empty directory of its
    // own.
    QTemporaryDir* m_dir = nullptr;
    // Collects each report the loader emits as a text and icon pair in items. It is reset in
    // init(), so reports from one test never show up in the next.
    ReportLog m_log;

    QString dir() const { return m_dir->path(); }
    // dir() dereferences m_dir, so load() is only valid between init() and cleanup(). The log's
    // reporter is passed in, which is how every report ends up in m_log.
    void load() { Tools::prcLoadReferenceData(m_log.fn(), dir()); }

private slots:
    // Test mode points QStandardPaths at test-specific locations, so the run never touches the
    // user's real standard folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // The loader fills global collections and the sworn position. Clearing them both before
        // and after each test keeps every globalCounts() check independent of the order in which
        // tests run.
        prcClearReferenceData();
        m_log = {};
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
        prcClearReferenceData();
    }

    // With the full set from baseTables(), each of the seven collections holds exactly one record
    // and nothing is reported. Every field of every record is then checked by value.
    void completeSetLoadsEveryFieldWithoutReport()
    {
        QVERIFY(writeTables(dir(), baseTables()));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        // The seven counts run in this order: ethnie, grade, profile, skill, mutation, martial
        // art, district. The missingFiles rows confirm it, since each row zeroes exactly the slot
        // of the table it removes.
        QCOMPARE(globalCounts(), (QList<int>{1, 1, 1, 1, 1, 1, 1}));

        QCOMPARE(gcolEthnie.Item(1)->sName, QString("Nordique"));
        QCOMPARE(gcolEthnie.Item(1)->iMaxD, int16_t(7));
        QCOMPARE(gcolGrade.Item(1)->iSalaire, int16_t(1500));
        QCOMPARE(gcolGrade.Item(1)->sName, QString("Agent"));
        QCOMPARE(gcolGrade.Item(1)->sDescro, QString("Premier grade"));
        const auto profil = gcolProfil.Item(1);
        QCOMPARE(profil->sName, QString("Assermenté"));
        // The sworn profile is found by its name, not by this flag. A profile named "Assermenté"
        // is therefore sworn even when bAsserm reads false, as it does here.
        QCOMPARE(profil->bAsserm, false);
        QCOMPARE(profil->sDescro, QString("Formation"));
        QVERIFY(profil->colSkillPro);
        QCOMPARE(profil->colSkillPro->Count(), 2);
        // colSkillPro holds one double per list item written after the description: here 4 and 19,
        // kept in file order.
        QCOMPARE(profil->colSkillPro->Item(1), 4.0);
        QCOMPARE(profil->colSkillPro->Item(2), 19.0);
        // giProfilAsserm is the 1-based position of the sworn profile in gcolProfil. It is 0 when
        // no sworn profile was loaded.
        QCOMPARE(giProfilAsserm, int16_t(1));
        const auto skill = gcolSkill.Item(1);
        QCOMPARE(skill->iKey, int16_t(1));
        QCOMPARE(skill->sName, QString("Athlétisme"));
        QCOMPARE(skill->iStart, int16_t(1));
        QCOMPARE(skill->sDescro, QString("Courir"));
        const auto muta = gcolMutation.Item(1);
        QCOMPARE(muta->sCateg, QString("Alpha"));
        QCOMPARE(muta->sSign, QString("Plus"));
        QCOMPARE(muta->iNum, int16_t(1));
        QCOMPARE(muta->sName, QString("Force"));
        QCOMPARE(muta->sDescro, QString("Très fort"));
        const auto art = gcolMartialArt.Item(1);
        QCOMPARE(art->sName, QString("Boxe"));
        QCOMPARE(art->iRestrictO, int16_t(2));
        QCOMPARE(art->iRestrictD, int16_t(1));
        QCOMPARE(art->sDescro, QString("Frappe"));
        // Techniques are reached through the colMartialTechnic() method. hasColMartialTechnic()
        // tells whether that collection was ever built; other tests use it to check that an art
        // naming no technique has none.
        QCOMPARE(art->colMartialTechnic()->Count(), 1);
        const auto tech = art->colMartialTechnic()->Item(1);
        QCOMPARE(tech->sName, QString("Parade"));
        QCOMPARE(tech->sType, QString("d"));
        QCOMPARE(tech->iKey, int16_t(1));
        QCOMPARE(tech->sDescro, QString("Dévie"));
        // bSelected starts false after loading. techniqueAttachment shows that this flag is shared
        // by every art that names the same technique.
        QCOMPARE(tech->bSelected, false);
        QCOMPARE(gcolDistrict.Item(1)->sName, QString("Le Port"));
        QCOMPARE(gcolDistrict.Item(1)->sDescro, QString("Docks"));
    }

    void recordsKeepFileOrderAndHeaderIsSkipped()
    {
        auto t = baseTables();
        t["ethnie.txt"] = QStringList{"A;1", "B;2", "C;3"};
        QVERIFY(writeTables(dir(), t));
        // A header that is not a record at all is skipped all the same.
        QVERIFY(writeTable(dir(), "district.txt", {"Nord;n", "Sud;s"}, "pas un en-tête du tout"));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(gcolEthnie.Count(), 3);
        QCOMPARE(gcolEthnie.Item(1)->sName, QString("A"));
        // Items are 1-based and keep file order, so Item(3) is the third record, "C;3", with iMaxD
        // 3.
        QCOMPARE(gcolEthnie.Item(3)->iMaxD, int16_t(3));
        QCOMPARE(gcolDistrict.Count(), 2);
        QCOMPARE(gcolDistrict.Item(2)->sName, QString("Sud"));
    }

    void headerOnlyFileGivesEmptyCollection()
    {
        auto t = baseTables();
        // An empty record list still yields a table with its header line. The skill table
        // therefore loads empty with no report, and the district table after it still loads.
        t["skill.txt"] = QStringList();
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(gcolSkill.Count(), 0);
        QCOMPARE(gcolDistrict.Count(), 1);
    }

    void fieldsAreNeitherTrimmedNorCaseFolded()
    {
        auto t = baseTables();
        // Text fields keep their blanks and letter case exactly. The number " 7 " still reads as
        // 7, because numeric fields allow blanks around the value.
        t["ethnie.txt"] = QStringList{" Nordique ; 7 "};
        t["mutation.txt"] = QStringList{"alpha; Plus;2; Vol ;d"};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(gcolEthnie.Item(1)->sName, QString(" Nordique "));
        QCOMPARE(gcolEthnie.Item(1)->iMaxD, int16_t(7));
        QCOMPARE(gcolMutation.Item(1)->sCateg, QString("alpha"));
        QCOMPARE(gcolMutation.Item(1)->sSign, QString(" Plus"));
        QCOMPARE(gcolMutation.Item(1)->sName, QString(" Vol "));
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");

        // "[return]" is a marker in descriptions. Grade, skill and technique keep it as written;
        // mutation, district, profile and art turn it into CR LF. The ';' inside the raw text also
        // shows that the last field of a record runs to the end of the line.
        const QString raw = "a;b[return]c";
        const QString expanded = "a;b\r\nc";
        QTest::newRow("grade unchanged") << "grade.txt" << "1;G;" + raw << raw;
        QTest::newRow("skill unchanged") << "skill.txt" << "1;S;0;" + raw << raw;
        QTest::newRow("technique unchanged") << "martial_technic.txt" << "T;o;1;" + raw << raw;
        QTest::newRow("mutation expanded") << "mutation.txt" << "Psy;Plus;1;M;" + raw << expanded;
        QTest::newRow("district expanded") << "district.txt" << "D;" + raw << expanded;
        // Profile and art descriptions are followed by a list and end at a ';', so their rows
        // carry no ';' inside the description. The art row shows that markers at both ends are
        // expanded too.
        QTest::newRow("profile expanded") << "profil.txt" << QString("Assermenté;0;x[return]y;") << QString("x\r\ny");
        QTest::newRow("art expanded") << "martial_art.txt" << "A;0;0;[return]z[return];" << "\r\nz\r\n";
    }
    void descriptions()
    {
        QFETCH(QString, file);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        auto t = baseTables();
        t[file] = QStringList{line};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QString got;
        // Picks the description field of the one record in the table under test. A technique is
        // reached through the art that names it.
        if (file == "grade.txt") got = gcolGrade.Item(1)->sDescro;
        else if (file == "skill.txt") got = gcolSkill.Item(1)->sDescro;
        else if (file == "mutation.txt") got = gcolMutation.Item(1)->sDescro;
        else if (file == "district.txt") got = gcolDistrict.Item(1)->sDescro;
        else if (file == "profil.txt") got = gcolProfil.Item(1)->sDescro;
        else if (file == "martial_art.txt") got = gcolMartialArt.Item(1)->sDescro;
        else if (file == "martial_technic.txt")
            got = gcolMartialArt.Item(1)->colMartialTechnic()->Item(1)->sDescro;
        QCOMPARE(got, expected);
    }

    void numericFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("blanks around") << "  12\t" << 12;
        QTest::newRow("plus sign") << "+5" << 5;
        QTest::newRow("negative") << "-3" << -3;
        // Fractions round half to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and 6.7 gives 7.
        QTest::newRow("half down to even") << "2.5" << 2;
        QTest::newRow("half up to even") << "3.5" << 4;
        QTest::newRow("negative half") << "-2.5" << -2;
        QTest::newRow("fraction") << "6.7" << 7;
        QTest::newRow("lowest") << "-32768" << -32768;
        QTest::newRow("highest") << "32767" << 32767;
        // -32768.5 rounds half to even to -32768, which lies inside the int16 range, so it loads.
        // The failures rows show that 32768 is refused as out of range.
        QTest::newRow("half rounds into range") << "-32768.5" << -32768;
    }
    void numericFields()
    {
        QFETCH(QString, field);
        QFETCH(int, expected);
        auto t = baseTables();
        // iStart is the third skill field, so each row places its text between "1;S;" and the
        // description.
        t["skill.txt"] = QStringList{"1;S;" + field + ";d"};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(int(gcolSkill.Item(1)->iStart), expected);
    }

    void flagFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("expected");
        // A flag accepts a number or a word. Any nonzero number is true (1, -1, 0.25) and any zero
        // is false (0, 0.0). "True" and "False" are accepted in any case and with blanks around
        // them. The failures rows show that "oui" and an empty field are refused.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("0.0") << "0.0" << false;
        QTest::newRow("0.25") << "0.25" << true;
        QTest::newRow("True") << "True" << true;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("tRuE blanks") << " tRuE " << true;
    }
    void flagFields()
    {
        QFETCH(QString, field);
        QFETCH(bool, expected);
        auto t = baseTables();
        // The first profile is sworn so that loading does not stop. The flag under test sits on
        // the second profile.
        t["profil.txt"] = QStringList{"Assermenté;0;d;", "Enquêteur;" + field + ";d;"};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(gcolProfil.Item(2)->bAsserm, expected);
    }

    void profileList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<double>>("codes");
        QTest::newRow("empty") << "" << QList<double>{};
        // Each list item contributes its leading number, or 0 when it has none. "12;3.5;;x;"
        // therefore gives 12, 3.5, 0, 0.
        QTest::newRow("leading numbers") << "12;3.5;;x;" << QList<double>{12, 3.5, 0, 0};
        // Unlike the integer fields, list items accept an exponent: "1e2" gives 100. " 7 ans"
        // gives 7, taken from its leading number.
        QTest::newRow("items with text") << " 7 ans;-2;1e2;101;" << QList<double>{7, -2, 100, 101};
        // An empty list still builds a collection (checked at 247). A lone ';' is one empty item
        // and reads as 0.
        QTest::newRow("semicolon only") << ";" << QList<double>{0};
    }
    void profileList()
    {
        QFETCH(QString, list);
        QFETCH(QList<double>, codes);
        auto t = baseTables();
        t["profil.txt"] = QStringList{"Assermenté;0;d;" + list};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        const auto col = gcolProfil.Item(1)->colSkillPro;
        QVERIFY(col);
        QList<double> got;
        // The collection is read with a range-for, so the comparison also covers the order of the
        // items.
        for (double c : *col)
            got << c;
        QCOMPARE(got, codes);
    }

    void sworn_data()
    {
        QTest::addColumn<QStringList>("profiles");
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << QStringList{"Assermenté;0;d;", "P;1;d;"} << 1;
        // Only the exact name "Assermenté" counts, and when it appears more than once the last
        // match wins: position 3 of three here.
        QTest::newRow("last of two wins") << QStringList{"Assermenté;0;a;", "P;1;d;", "Assermenté;0;b;"} << 3;
        QTest::newRow("letter case differs")
            << QStringList{"assermenté;0;d;", "Assermenté;0;d;", "ASSERMENTÉ;0;d;"} << 2;
        // A trailing blank makes a different name, just as a different letter case does in the row
        // above.
        QTest::newRow("blank after name") << QStringList{"Assermenté ;0;d;", "Assermenté;0;d;"} << 2;
    }
    void sworn()
    {
        QFETCH(QStringList, profiles);
        QFETCH(int, expected);
        auto t = baseTables();
        t["profil.txt"] = profiles;
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(int(giProfilAsserm), expected);
        // Fetching Item(expected) also proves the stored position lies inside the collection.
        QCOMPARE(gcolProfil.Item(expected)->sDescro.isEmpty(), false);
    }

    void noSwornProfileEndsLoading()
    {
        auto t = baseTables();
        // Only a lower-case "assermenté" is present, so no profile matches. The report starts
        // "Erreur:" rather than "error : " and carries the Critical icon.
        t["profil.txt"] = QStringList{"assermenté;0;d;", "Enquêteur;1;d;"};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.items.size(), 1);
        QCOMPARE(m_log.items[0].first, QString("Erreur: pas de profil \"Assermenté\" chargé."));
        QCOMPARE(m_log.items[0].second, MsgIcon::Critical);
        // Loading stops right after the profile table: both profiles stay loaded and every later
        // collection is empty.
        QCOMPARE(globalCounts(), (QList<int>{1, 1, 2, 0, 0, 0, 0}));
        QCOMPARE(giProfilAsserm, int16_t(0));
    }

    // The technique table has no row here: its absence shows up as reports on the arts, tested in
    // missingTechniquesReportEveryKey.
    void missingFiles_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("ethnie") << "ethnie.txt" << QList<int>{0, 1, 1, 1, 1, 1, 1};
        QTest::newRow("grade") << "grade.txt" << QList<int>{1, 0, 1, 1, 1, 1, 1};
        QTest::newRow("profil") << "profil.txt" << QList<int>{1, 1, 0, 1, 1, 1, 1};
        QTest::newRow("skill") << "skill.txt" << QList<int>{1, 1, 1, 0, 1, 1, 1};
        QTest::newRow("mutation") << "mutation.txt" << QList<int>{1, 1, 1, 1, 0, 1, 1};
        QTest::newRow("martial_art") << "martial_art.txt" << QList<int>{1, 1, 1, 1, 1, 0, 1};
        QTest::newRow("district") << "district.txt" << QList<int>{1, 1, 1, 1, 1, 1, 0};
    }
    void missingFiles()
    {
        QFETCH(QString, missing);
        QFETCH(QList<int>, counts);
        auto t = baseTables();
        t.remove(missing);
        QVERIFY(writeTables(dir(), t));
        load();
        // A missing table gives exactly one Critical report naming the file. Every other table
        // still loads.
        QCOMPARE(m_log.texts(), QStringList{"Fichier " + missing + " manquant."});
        QCOMPARE(m_log.items[0].second, MsgIcon::Critical);
        QCOMPARE(globalCounts(), counts);
        // A missing profile table leaves no sworn profile but does not end the loading.
        QCOMPARE(int(giProfilAsserm), missing == "profil.txt" ? 0 : 1);
    }

    void everyFileMissingIsReportedInOrder()
    {
        // With an empty directory, each table is reported missing in tableNames() order and no
        // collection is filled. Here a missing profile table does not stop the load.
        load();
        QStringList expected;
        for (const auto& name : tableNames())
            expected << "Fichier " + name + " manquant.";
        QCOMPARE(m_log.texts(), expected);
        QCOMPARE(globalCounts(), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    }

    // Whatever is at a table's name, loading never waits: what is not a file is reported as
    // a file that cannot be opened, and loading ends there.
    void notAFileEndsLoading_data() { addNotAFileRows(); }
    void notAFileEndsLoading()
    {
        // Each row comes from addNotAFileRows(). kind selects what putNotAFile places at the
        // table's path; what is the wording the report must use for it.
        QFETCH(NotAFile, kind);
        QFETCH(QString, what);
        auto t = baseTables();
        t.remove("grade.txt");
        QVERIFY(writeTables(dir(), t));
        const QString path = QDir(dir()).filePath("grade.txt");
        QVERIFY(putNotAFile(path, kind));
        {
            // The watchdog is scoped to load() alone, so the load is bounded in time and the
            // checks afterwards are not.
            const Watchdog watchdog(20, "loading the tables with grade.txt not a file");
            load();
        }
        QCOMPARE(m_log.texts(), QStringList{"error : le fichier grade.txt existe mais ne peut pas être ouvert en "
                                            "lecture : c'est " + what + ", pas un fichier ordinaire."});
        // Failures that end the load carry the "error : " prefix and MsgIcon::None, unlike the
        // Critical icon of a missing table.
        QCOMPARE(m_log.items[0].second, MsgIcon::None);
        // Only the ethnie table, read before grade, stays loaded.
        QCOMPARE(globalCounts(), (QList<int>{1, 0, 0, 0, 0, 0, 0}));
        // The object at grade.txt must be left in place by the loader.
        QVERIFY(stillThere(path, kind));
    }

    // A table larger than the bound is refused before a byte of it is read: under a cap of a
    // gigabyte of memory a sparse table of 3 GB is refused at once.
    void tableSizeIsBounded_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("report");
        // 3 << 30 is 3 221 225 472 bytes, reported as "3 Go". Both the size and the bound are
        // shown in whole Go or Ko.
        QTest::newRow("3 GB") << (qint64(3) << 30)
                              << "error : le fichier skill.txt est trop grand pour une table de référence "
                                 "(3 Go, au plus 64 Ko) : il n'a pas été lu.";
        // One byte over the bound is shown as 65 Ko against a bound of 64 Ko, so the shown size is
        // rounded up.
        QTest::newRow("one byte over the bound") << kMaxTableSize + 1
                                                 << "error : le fichier skill.txt est trop grand pour une table de "
                                                    "référence (65 Ko, au plus 64 Ko) : il n'a pas été lu.";
    }
    void tableSizeIsBounded()
    {
        QFETCH(qint64, size);
        QFETCH(QString, report);
        auto t = baseTables();
        t.remove("skill.txt");
        QVERIFY(writeTables(dir(), t));
        // A sparse file reports the full size without taking the disk space, so only the size
        // check stands between it and a read.
        QVERIFY(makeSparseFile(QDir(dir()).filePath("skill.txt"), size));
        {
            // asExpected() confirms the memory cap is really in force. Otherwise a loader that
            // read the whole file could pass by luck.
            const MemoryCap cap;
            QVERIFY(cap.asExpected());
            const Watchdog watchdog(20, "loading a table of " + std::to_string(size) + " bytes");
            load();
        }
        QCOMPARE(m_log.texts(), QStringList{report});
        // The refused skill table ends the load. Only ethnie, grade and profile, read before it,
        // stay loaded.
        QCOMPARE(globalCounts(), (QList<int>{1, 1, 1, 0, 0, 0, 0}));
    }

    // A table of exactly the bound is read; one byte more is refused (above).
    void tableAtTheBoundLoads()
    {
        auto t = baseTables();
        t.remove("skill.txt");
        QVERIFY(writeTables(dir(), t));
        // é is written as the single byte E9, matching how the tables are encoded (see
        // filesAreWindows1252).
        const QByteArray line = "1;Athl\xe9tisme;1;";
        const QByteArray header = "header\r\n";
        // The description fills the file to exactly the bound: header, record start, description,
        // then 2 bytes for the final CR LF.
        const QByteArray description(kMaxTableSize - header.size() - line.size() - 2, 'd');
        const QByteArray table = header + line + description + "\r\n";
        QCOMPARE(qint64(table.size()), kMaxTableSize);
        QVERIFY(writeBytes(dir(), "skill.txt", table));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(globalCounts(), (QList<int>{1, 1, 1, 1, 1, 1, 1}));
        // The whole description must be read, so a table of exactly the bound loses nothing at its
        // end.
        QCOMPARE(gcolSkill.Item(1)->sDescro.size(), description.size());
    }

    // A name that cannot be looked at (here a link to itself) shows no table there: it is
    // reported missing, as a missing table is, and loading goes on.
    void unreachableTableIsMissing()
    {
        auto t = baseTables();
        t.remove("grade.txt");
        QVERIFY(writeTables(dir(), t));
        const QString path = QDir(dir()).filePath("grade.txt");
        // A link that points to itself cannot be resolved, so nothing readable exists at that
        // name.
        QVERIFY(QFile::link(path, path));
        load();
        QCOMPARE(m_log.texts(), QStringList{"Fichier grade.txt manquant."});
        QCOMPARE(globalCounts(), (QList<int>{1, 0, 1, 1, 1, 1, 1}));
        // The link must be left as it was.
        QCOMPARE(QFile::symLinkTarget(path), path);
    }

    void missingTechniquesReportEveryKey()
    {
        auto t = baseTables();
        t.remove("martial_technic.txt");
        // Without the technique table, every key an art names is unknown. Boxe names 1 and 2 and
        // gets two reports, Lutte names none, and Judo names 7 and gets one.
        t["martial_art.txt"] = QStringList{"Boxe;0;0;d;1;2;", "Lutte;0;0;d;", "Judo;1;1;d;7;"};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), (QStringList{"Fichier martial_technic.txt manquant.",
                                             "Il existe une technique martiale inconnue dans Boxe",
                                             "Il existe une technique martiale inconnue dans Boxe",
                                             "Il existe une technique martiale inconnue dans Judo"}));
        // Unknown technique reports use the Exclamation icon and do not stop the load: the
        // district table still loads (429).
        QCOMPARE(m_log.items[1].second, MsgIcon::Exclamation);
        QCOMPARE(gcolMartialArt.Count(), 3);
        for (const auto& art : gcolMartialArt)
            QVERIFY(!art->hasColMartialTechnic());
        QCOMPARE(gcolDistrict.Count(), 1);
    }

    void techniqueAttachment()
    {
        auto t = baseTables();
        // Two techniques share key 5. Lookup takes the first, "Premier", so "Second" and "Seul"
        // are attached to no art.
        t["martial_technic.txt"] = QStringList{"Premier;o;5;a", "Second;d;5;b", "Autre;d;6;c", "Seul;o;9;d"};
        t["martial_art.txt"] = QStringList{
            "Boxe;0;0;d;5;6;5;",   // key 5 twice: the first technique of key 5, held twice
            "Lutte;0;0;d;6;42;5;", // shares records with Boxe; 42 unknown, the rest still read
            "Vide;0;0;d;",         // names nothing: no collection until read
        };
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList{"Il existe une technique martiale inconnue dans Lutte"});
        QCOMPARE(m_log.items[0].second, MsgIcon::Exclamation);

        const auto boxe = gcolMartialArt.Item(1);
        const auto lutte = gcolMartialArt.Item(2);
        QCOMPARE(boxe->colMartialTechnic()->Count(), 3);
        QCOMPARE(boxe->colMartialTechnic()->Item(1)->sName, QString("Premier"));
        QCOMPARE(boxe->colMartialTechnic()->Item(2)->sName, QString("Autre"));
        // Equal items here are one shared record, not two equal copies.
        QCOMPARE(boxe->colMartialTechnic()->Item(1), boxe->colMartialTechnic()->Item(3));
        QCOMPARE(lutte->colMartialTechnic()->Count(), 2);
        QCOMPARE(lutte->colMartialTechnic()->Item(1), boxe->colMartialTechnic()->Item(2));
        QCOMPARE(lutte->colMartialTechnic()->Item(2), boxe->colMartialTechnic()->Item(1));
        // Shared: a change through one art shows through the other.
        lutte->colMartialTechnic()->Item(1)->bSelected = true;
        QVERIFY(boxe->colMartialTechnic()->Item(2)->bSelected);
        QVERIFY(!gcolMartialArt.Item(3)->hasColMartialTechnic());
    }

    // A key that no technique has, repeated by a damaged table: the first three have a box of
    // their own, one more box counts the others, and what follows comes after it.
    void repeatedUnknownTechniques_data()
    {
        QTest::addColumn<QStringList>("arts");
        QTest::addColumn<QStringList>("missing");   // tables removed as well
        QTest::addColumn<QStringList>("reports");

        const QString one = "Il existe une technique martiale inconnue dans ";
        // 1234 ';' after the description give 1234 empty items. Each reads as key 0, which no
        // technique in this set has.
        const QString empties = QString(";").repeated(1234);
        // Three empty items give exactly three reports, the most that appear one by one.
        QTest::newRow("three: a box each") << QStringList{"Vide;0;0;d;;;;"} << QStringList()
                                           << QStringList{one + "Vide", one + "Vide", one + "Vide"};
        // Items "", "1", "", "", "": key 1 is known, so four are unknown. Three get a report each
        // and the fourth goes into one summary, in the singular.
        QTest::newRow("four: one more")
            << QStringList{"Vide;0;0;d;;1;;;;"} << QStringList()
            << QStringList{one + "Vide", one + "Vide", one + "Vide",
                           "Il existe encore 1 autre technique martiale inconnue dans Vide"};
        QTest::newRow("1 234 in one art")
            << QStringList{"Vide;0;0;d;" + empties} << QStringList()
            << QStringList{one + "Vide", one + "Vide", one + "Vide",
                           QStringLiteral("Il existe encore 1\u202F231 autres techniques martiales inconnues dans Vide")};
        // Boxe's two unknown keys, 7 and 7, and Lutte's 8 fill the three boxes. Judo's 9 and 9 are
        // summed into the summary, which names Judo as the only art involved.
        QTest::newRow("the others in one art")
            << QStringList{"Boxe;0;0;d;7;1;7;", "Lutte;0;0;d;8;", "Judo;0;0;d;1;9;9;"} << QStringList()
            << QStringList{one + "Boxe", one + "Boxe", one + "Lutte",
                           "Il existe encore 2 autres techniques martiales inconnues dans Judo"};
        // Two arts of one name are two arts.
        QTest::newRow("the others in several arts")
            << QStringList{"A;0;0;d;7;7;7;", "B;0;0;d;7;", "B;0;0;d;7;7;", "C;0;0;d;1;"} << QStringList()
            << QStringList{one + "A", one + "A", one + "A",
                           "Il existe encore 3 autres techniques martiales inconnues dans 2 arts martiaux"};
        // An art name of 100 characters is quoted as its first 80 followed by "…", in each box and
        // in the summary.
        QTest::newRow("a long art name is quoted short")
            << QStringList{QString("N").repeated(100) + ";0;0;d;;;;;"} << QStringList()
            << QStringList{one + QString("N").repeated(80) + "…", one + QString("N").repeated(80) + "…",
                           one + QString("N").repeated(80) + "…",
                           "Il existe encore 1 autre technique martiale inconnue dans " + QString("N").repeated(80)
                               + "…"};
        // Five unknown keys give three boxes and a summary of 2. The missing district table is
        // reported after the summary, so the summary is emitted before the next table is read.
        QTest::newRow("then a missing table")
            << QStringList{"Vide;0;0;d;;;;;;"} << QStringList{"district.txt"}
            << QStringList{one + "Vide", one + "Vide", one + "Vide",
                           "Il existe encore 2 autres techniques martiales inconnues dans Vide",
                           "Fichier district.txt manquant."};
        // The most boxes a loading can show, eleven: every table but the arts missing, the arts
        // full of unknown keys.
        QStringList everyBox;
        // This takes the first six names, on the expectation that tableNames() lists them in
        // loading order with the arts seventh and the district last.
        for (const QString& name : tableNames().mid(0, 6))
            everyBox << "Fichier " + name + " manquant.";
        // Six missing tables, three boxes, a summary and the missing district make eleven reports.
        everyBox << one + "Vide" << one + "Vide" << one + "Vide"
                 << QStringLiteral("Il existe encore 1\u202F231 autres techniques martiales inconnues dans Vide")
                 << "Fichier district.txt manquant.";
        QStringList allButArts = tableNames();
        allButArts.removeOne("martial_art.txt");
        QTest::newRow("every other table missing") << QStringList{"Vide;0;0;d;" + empties} << allButArts << everyBox;
        QTest::newRow("then a bad line")
            << QStringList{"Vide;0;0;d;;;;;;", "Cassé;x;0;d;"} << QStringList()
            << QStringList{one + "Vide", one + "Vide", one + "Vide",
                           "Il existe encore 2 autres techniques martiales inconnues dans Vide",
                           "error : fichier martial_art.txt, ligne 3 : le champ 2 (iRestrictO) « x » n'est pas un "
                           "nombre entier."};
    }
    void repeatedUnknownTechniques()
    {
        QFETCH(QStringList, arts);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, reports);
        auto t = baseTables();
        t["martial_art.txt"] = arts;
        for (const QString& name : missing)
            t.remove(name);
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), reports);
        // Each report's icon follows from its kind: technique notes use Exclamation, "error : "
        // failures use None, and anything else (missing tables) uses Critical.
        for (const auto& [text, icon] : std::as_const(m_log.items))
            QCOMPARE(icon, text.startsWith("Il existe") ? MsgIcon::Exclamation
                           : text.startsWith("error") ? MsgIcon::None : MsgIcon::Critical);
    }

    void techniqueKeysAreRoundedLeadingNumbers()
    {
        auto t = baseTables();
        t["martial_technic.txt"] = QStringList{"Deux;o;2;a", "Trois;o;3;b", "Quatre;d;4;c", "Zero;d;0;z"};
        // Each key is the leading number of its item, rounded half to even. 2.5 gives 2, 3.5 gives
        // 4, " 3 coups" gives 3, and both "" and "x" give 0. That 0 matches "Zero" twice, so no
        // report is made.
        t["martial_art.txt"] = QStringList{"Boxe;0;0;d;2.5;3.5; 3 coups;;x;"};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QStringList names;
        for (const auto& tech : *gcolMartialArt.Item(1)->colMartialTechnic())
            names << tech->sName;
        QCOMPARE(names, (QStringList{"Deux", "Quatre", "Trois", "Zero", "Zero"}));
    }

    // Every failure that ends the loading with "error : ": the bad line adds nothing, the
    // lines before it stay, and nothing after it is read.
    void failures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<int>("badLine");

        // An empty line after a record is an error. "A" is kept, because records before the bad
        // line stay.
        QTest::newRow("empty line") << "ethnie.txt" << QStringList{"A;1", ""} << "vide"
                                    << QList<int>{1, 0, 0, 0, 0, 0, 0} << 3;
        // The last field is the number, so a trailing ';' makes "1;" a bad number and nothing of
        // the table is kept.
        QTest::newRow("ethnie number followed by ;") << "ethnie.txt" << QStringList{"A;1;"} << "iMaxD"
                                                     << QList<int>{0, 0, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("ethnie without ;") << "ethnie.txt" << QStringList{"A;1", "B"} << "sName"
                                          << QList<int>{1, 0, 0, 0, 0, 0, 0} << 3;
        // A failing grade leaves only ethnie loaded, which shows that later tables are not read.
        QTest::newRow("grade salary not a number") << "grade.txt" << QStringList{"mille;G;d"} << "iSalaire"
                                                   << QList<int>{1, 0, 0, 0, 0, 0, 0} << 2;
        // With only two fields, "1;G" is read as a salary followed by a name that lacks its ';',
        // so the report names sName.
        QTest::newRow("grade too few fields") << "grade.txt" << QStringList{"1;G"} << "sName"
                                              << QList<int>{1, 0, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("flag not a flag") << "profil.txt" << QStringList{"Assermenté;oui;d;"} << "bAsserm"
                                         << QList<int>{1, 1, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("flag empty") << "profil.txt" << QStringList{"Assermenté;;d;"} << "bAsserm"
                                    << QList<int>{1, 1, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("profile description without ;") << "profil.txt" << QStringList{"Assermenté;0;d"}
                                                       << "sDescro" << QList<int>{1, 1, 0, 0, 0, 0, 0} << 2;
        QTest::newRow("profile list item without ;")
            << "profil.txt" << QStringList{"Assermenté;0;d;", "P;0;d;1;3"} << "« 3 »"
            << QList<int>{1, 1, 1, 0, 0, 0, 0} << 3;
        QTest::newRow("skill key out of range") << "skill.txt" << QStringList{"1;A;0;d", "32768;S;0;d"}
                                                << "iKey" << QList<int>{1, 1, 1, 1, 0, 0, 0} << 3;
        // Integer fields refuse an exponent and a decimal comma, though list items accept an
        // exponent (profileList).
        QTest::newRow("skill start with exponent") << "skill.txt" << QStringList{"1;S;1e1;d"} << "iStart"
                                                   << QList<int>{1, 1, 1, 0, 0, 0, 0} << 2;
        QTest::newRow("skill start with comma") << "skill.txt" << QStringList{"1;S;1,5;d"} << "iStart"
                                                << QList<int>{1, 1, 1, 0, 0, 0, 0} << 2;
        QTest::newRow("skill too few fields") << "skill.txt" << QStringList{"1;S;0"} << "iStart"
                                              << QList<int>{1, 1, 1, 0, 0, 0, 0} << 2;
        QTest::newRow("mutation number empty") << "mutation.txt" << QStringList{"Alpha;Plus;;M;d"} << "iNum"
                                               << QList<int>{1, 1, 1, 1, 0, 0, 0} << 2;
        QTest::newRow("technique key not a number")
            << "martial_technic.txt" << QStringList{"T;o;un;d"} << "iKey" << QList<int>{1, 1, 1, 1, 1, 0, 0} << 2;
        QTest::newRow("art ratio not a number") << "martial_art.txt" << QStringList{"A;x;1;d;"} << "iRestrictO"
                                                << QList<int>{1, 1, 1, 1, 1, 0, 0} << 2;
        QTest::newRow("art description without ;") << "martial_art.txt" << QStringList{"A;0;0;d"} << "sDescro"
                                                   << QList<int>{1, 1, 1, 1, 1, 0, 0} << 2;
        QTest::newRow("art key out of range") << "martial_art.txt" << QStringList{"A;0;0;d;1;40000;"}
                                              << "40000" << QList<int>{1, 1, 1, 1, 1, 0, 0} << 2;
        // The field must be quoted exactly as written, including "%1", together with its position
        // in the list.
        QTest::newRow("art key quoted as it stands") << "martial_art.txt" << QStringList{"A;0;0;d;99999%1;"}
                                                     << "« 99999%1 » (élément 1 " << QList<int>{1, 1, 1, 1, 1, 0, 0} << 2;
        QTest::newRow("art list item without ;") << "martial_art.txt" << QStringList{"A;0;0;d;1;1"}
                                                 << "élément 2" << QList<int>{1, 1, 1, 1, 1, 0, 0} << 2;
        // The district table is read last, so every count stays at 1: the first district record is
        // kept.
        QTest::newRow("district without ;") << "district.txt" << QStringList{"D;d", "Nord"} << "sName"
                                            << QList<int>{1, 1, 1, 1, 1, 1, 1} << 3;
    }
    void failures()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QFETCH(QString, hint);
        QFETCH(QList<int>, counts);
        QFETCH(int, badLine);
        auto t = baseTables();
        t[file] = lines;
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.items.size(), 1);
        const QString text = m_log.items[0].first;
        QCOMPARE(m_log.items[0].second, MsgIcon::None);
        QVERIFY2(text.startsWith("error : "), qPrintable(text));
        QVERIFY2(text.contains(file), qPrintable(text));
        // The trailing space keeps "ligne 3" from matching inside "ligne 30".
        QVERIFY2(text.contains(QString("ligne %1 ").arg(badLine)), qPrintable(text));
        QVERIFY2(text.contains(hint), qPrintable(text));
        QCOMPARE(globalCounts(), counts);
    }

    // A report quotes at most 80 characters of a field, with "…" where it was cut: a huge
    // damaged field makes a short message.
    void longFieldsAreQuotedShort_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("start");  // how the field begins: the quote shows it
        QTest::addColumn<QChar>("fill");
        QTest::addColumn<int>("length");
        QTest::addColumn<MsgIcon>("icon");

        // Fields as long as a table within its bound can hold.
        const int half = int(kMaxTableSize / 2);
        const int most = int(kMaxTableSize) - 100;
        QTest::newRow("ethnie number") << "ethnie.txt" << "A;" << "" << "Début" << QChar('x') << half << MsgIcon::None;
        QTest::newRow("grade salary") << "grade.txt" << "" << ";G;d" << "Début" << QChar('x') << half << MsgIcon::None;
        // 80 and 81 characters mark the edge of quoting: 80 is shown whole, 81 is cut.
        QTest::newRow("flag of 80 characters")
            << "profil.txt" << "Assermenté;" << ";d;" << "Début" << QChar('x') << 80 << MsgIcon::None;
        QTest::newRow("flag of 81 characters")
            << "profil.txt" << "Assermenté;" << ";d;" << "Début" << QChar('x') << 81 << MsgIcon::None;
        QTest::newRow("skill key of half the bound of digits")
            << "skill.txt" << "" << ";S;0;d" << "12345" << QChar('9') << half << MsgIcon::None;
        QTest::newRow("art key of half the bound of digits")
            << "martial_art.txt" << "A;0;0;d;1;" << ";" << "12345" << QChar('9') << half << MsgIcon::None;
        // A long art name with the unknown key 77 gives a note with the Exclamation icon, and that
        // note quotes the name short as well.
        QTest::newRow("art name with an unknown technique")
            << "martial_art.txt" << "" << ";0;0;d;77;" << "Début" << QChar('n') << half << MsgIcon::Exclamation;
        QTest::newRow("a list of the whole bound without its ;")
            << "profil.txt" << "Assermenté;0;d;1;" << "" << "Début" << QChar('7') << most << MsgIcon::None;
    }
    void longFieldsAreQuotedShort()
    {
        QFETCH(QString, file);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, start);
        QFETCH(QChar, fill);
        QFETCH(int, length);
        QFETCH(MsgIcon, icon);
        // The field starts with start and is padded with fill to length, so the visible quote
        // begins with known text.
        const QString field = start + QString(length - start.size(), fill);
        auto t = baseTables();
        t[file] = QStringList{before + field + after};
        QVERIFY(writeTables(dir(), t));
        load();

        QCOMPARE(m_log.items.size(), 1);
        const QString text = m_log.items[0].first;
        QCOMPARE(m_log.items[0].second, icon);
        // Up to 80 characters the field is quoted whole between « ». Beyond that, only its first
        // 80 appear, followed by "…", and never 81 of them.
        if (length <= 80) {
            QVERIFY2(text.contains("« " + field + " »"), qPrintable(text));
        } else {
            QVERIFY2(text.contains(field.left(80) + QStringLiteral("…")), qPrintable(text));
            QVERIFY2(!text.contains(field.left(81)), qPrintable(text));
        }
        // Even a field of tens of thousands of characters gives a report under 300 characters.
        QVERIFY2(text.size() < 300, qPrintable(text));
    }

    void swornPositionKeptWhenLaterFileFails()
    {
        auto t = baseTables();
        // The sworn profile sits at position 2, and the skill table fails afterwards on its key
        // "x".
        t["profil.txt"] = QStringList{"P;0;d;", "Assermenté;0;d;"};
        t["skill.txt"] = QStringList{"x;S;0;d"};
        QVERIFY(writeTables(dir(), t));
        load();
        QCOMPARE(m_log.items.size(), 1);
        // A failure in a later table keeps the sworn position already found.
        QCOMPARE(giProfilAsserm, int16_t(2));
    }

    void emptyFileEndsLoading()
    {
        auto t = baseTables();
        t.remove("mutation.txt");
        QVERIFY(writeTables(dir(), t));
        // A file of zero bytes has no header line. It is an error that ends the load, unlike a
        // table with a header and no records.
        QVERIFY(writeBytes(dir(), "mutation.txt", QByteArray()));
        load();
        QCOMPARE(m_log.items.size(), 1);
        QVERIFY(m_log.items[0].first.startsWith("error : "));
        QVERIFY(m_log.items[0].first.contains("mutation.txt"));
        QCOMPARE(m_log.items[0].second, MsgIcon::None);
        QCOMPARE(globalCounts(), (QList<int>{1, 1, 1, 1, 0, 0, 0}));
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("bad");
        QTest::newRow("CR LF") << QByteArray("h\r\nA;1\r\nB;2\r\n") << QStringList{"A", "B"} << false;
        QTest::newRow("LF") << QByteArray("h\nA;1\nB;2\n") << QStringList{"A", "B"} << false;
        // A lone CR, an LF, or CR LF each end a line, and they may be mixed within one file.
        QTest::newRow("lone CR") << QByteArray("h\rA;1\rB;2\r") << QStringList{"A", "B"} << false;
        QTest::newRow("mixed") << QByteArray("h\r\nA;1\nB;2\rC;3") << QStringList{"A", "B", "C"} << false;
        // A final line break is optional, even right after the header.
        QTest::newRow("no final break") << QByteArray("h\r\nA;1\r\nB;2") << QStringList{"A", "B"} << false;
        QTest::newRow("header without break") << QByteArray("h") << QStringList{} << false;
        QTest::newRow("header and break only") << QByteArray("h\r\n") << QStringList{} << false;
        // An empty line after the records is an error. Records before it stay, and the load stops
        // there (grade is empty, at 740).
        QTest::newRow("extra empty line CR LF") << QByteArray("h\r\nA;1\r\n\r\n") << QStringList{"A"} << true;
        QTest::newRow("extra empty line LF") << QByteArray("h\nA;1\n\n") << QStringList{"A"} << true;
        // LF followed by CR is read as two breaks, leaving an empty line between them.
        QTest::newRow("LF CR is two breaks") << QByteArray("h\nA;1\n\rB;2") << QStringList{"A"} << true;
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QFETCH(bool, bad);
        auto t = baseTables();
        t.remove("ethnie.txt");
        QVERIFY(writeTables(dir(), t));
        QVERIFY(writeBytes(dir(), "ethnie.txt", bytes));
        load();
        QStringList got;
        for (const auto& e : gcolEthnie)
            got << e.get()->sName;
        QCOMPARE(got, names);
        if (bad) {
            QCOMPARE(m_log.items.size(), 1);
            QVERIFY(m_log.items[0].first.startsWith("error : "));
            QCOMPARE(gcolGrade.Count(), 0);
        } else {
            QCOMPARE(m_log.texts(), QStringList());
            QCOMPARE(gcolDistrict.Count(), 1);
        }
    }

    // Tables are read as Windows-1252, so each byte becomes one character.
    void filesAreWindows1252()
    {
        auto t = baseTables();
        QVERIFY(writeTables(dir(), t));
        // "Assermenté" with é as the single byte E9, the 1252-only letters € and œ, an
        // unassigned byte (kept as its own number) and the last byte.
        QVERIFY(writeBytes(dir(), "profil.txt", QByteArray("h\r\nAsserment\xE9;0;C\x9Cur \x80 \x81\xFF;\r\n")));
        load();
        QCOMPARE(m_log.texts(), QStringList());
        QCOMPARE(giProfilAsserm, int16_t(1));
        // Each byte turns into the character shown, as the comment above the write describes. The
        // unassigned byte 81 becomes U+0081.
        QCOMPARE(gcolProfil.Item(1)->sDescro, QString::fromUtf8("Cœur € \u0081ÿ"));
    }

    void utf8SwornProfileIsNotRecognised()
    {
        auto t = baseTables();
        QVERIFY(writeTables(dir(), t));
        // UTF-8 writes é as two bytes, which read as two Windows-1252 characters. The name then no
        // longer matches "Assermenté", so no sworn profile is found.
        QVERIFY(writeBytes(dir(), "profil.txt", QString("h\r\nAssermenté;0;d;\r\n").toUtf8()));
        load();
        QCOMPARE(m_log.texts(), QStringList{"Erreur: pas de profil \"Assermenté\" chargé."});
    }

    void noReporterIsAllowed()
    {
        // An empty reporter is accepted, and an empty directory still loads no table.
        Tools::prcLoadReferenceData({}, dir());
        QCOMPARE(globalCounts(), (QList<int>{0, 0, 0, 0, 0, 0, 0}));
    }
};

// QTEST_MAIN supplies main() and runs every private slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_Loader)
#include "tst_loader.moc"
