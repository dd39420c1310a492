// The ordered collection, the technique collection and the copies of profiles and arts.

#include "refdata/Collection.h"
#include "refdata/Records.h"

#include <QStandardPaths>
#include <QtTest>

#include <stdexcept>

namespace {

// Makes a fresh technique on the heap whose description is built from its name, e.g. "Balayage"
// gives "Balayage descro". The key is 3 for every record made here, so no test in this file tells
// two techniques apart by key; identity is checked by comparing pointers.
std::shared_ptr<clsMartialTechnic> technic(const QString& name, const QString& type = "o")
{
    auto t = std::make_shared<clsMartialTechnic>();
    t->sName = name;
    t->sType = type;
    t->sDescro = name + " descro";
    t->iKey = 3;
    return t;
}

// Walks the collection with range-for rather than Item, so each comparison against this list
// checks the enumeration order as well as the contents.
QList<int> values(const Collection<int>& c)
{
    QList<int> v;
    for (int x : c)
        v << x;
    return v;
}

} // namespace

class tst_Collection : public QObject {
    Q_OBJECT

private slots:
    // Switches QStandardPaths to its test locations before the first test, so any standard path
    // asked for during the run points at test folders rather than at the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Positions are 1-based: the first element added is Item(1) and the last is Item(Count()),
    // here Item(3).
    void addItemCountInOrder()
    {
        Collection<int> c;
        QCOMPARE(c.Count(), 0);
        c.Add(10);
        c.Add(20);
        c.Add(30);
        QCOMPARE(c.Count(), 3);
        QCOMPARE(c.Item(1), 10);
        QCOMPARE(c.Item(3), 30);
        QCOMPARE(values(c), (QList<int>{10, 20, 30}));
    }

    // Removing position 1 shifts every later element down by one, so 20 becomes Item(1) and 30
    // Item(2); removing position 2, now the last, leaves only 20.
    void removeMovesLaterElementsForward()
    {
        Collection<int> c;
        for (int x : {10, 20, 30})
            c.Add(x);
        c.Remove(1);
        QCOMPARE(c.Count(), 2);
        QCOMPARE(c.Item(1), 20);
        QCOMPARE(c.Item(2), 30);
        QCOMPARE(values(c), (QList<int>{20, 30}));
        c.Remove(2);
        QCOMPARE(values(c), (QList<int>{20}));
    }

    // Each row is a position that is invalid for the three elements added below: zero, which lies
    // before the 1-based start, a negative number, and 4, one past the end.
    void outOfRange_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
        QTest::newRow("Count + 1") << 4;
    }
    // A failed Item or Remove must throw std::out_of_range and leave every element where it was.
    void outOfRange()
    {
        QFETCH(int, position);
        Collection<int> c;
        for (int x : {10, 20, 30})
            c.Add(x);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, c.Item(position));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, c.Remove(position));
        QCOMPARE(values(c), (QList<int>{10, 20, 30}));

        // The technique collection holds a single record, so its first position past the end is 2:
        // the row with 4 is mapped to 2, while 0 and -1 are used as they stand.
        colMartialTechnic techs;
        techs.Add(technic("a"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, techs.Item(position == 4 ? 2 : position));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, techs.Remove(position == 4 ? 2 : position));
        QCOMPARE(techs.Count(), 1);
    }

    // With no elements, even position 1 is out of range, for reading and for removing alike.
    void emptyCollectionFailsEverywhere()
    {
        Collection<int> c;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, c.Item(1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, c.Remove(1));
    }

    // Item hands back the stored shared pointer itself, so setting iStart through it changes the
    // record still held by s.
    void itemIsTheRecordItself()
    {
        Collection<std::shared_ptr<clsSkill>> c;
        auto s = std::make_shared<clsSkill>();
        c.Add(s);
        c.Item(1)->iStart = 3;
        QCOMPARE(s->iStart, int16_t(3));
    }

    // Records built by their default constructors start with empty text, zero numbers and no
    // selection. Profiles have no skill-code list, and arts report no technique list until one is
    // asked for.
    void newRecordsHoldInitialValues()
    {
        const clsMartialTechnic t;
        QCOMPARE(t.sName, QString());
        QCOMPARE(t.iKey, int16_t(0));
        QCOMPARE(t.bSelected, false);
        const clsProfil p;
        QVERIFY(!p.colSkillPro);
        QVERIFY(!clsMartialArt().hasColMartialTechnic());
        const clsContact c;
        QCOMPARE(c.iInfo, int16_t(0));
        QCOMPARE(c.iReact, int16_t(0));
    }

    // colMartialTechnic() creates an empty list on its first call and returns that same list on
    // later calls. hasColMartialTechnic() only reports whether a list exists and does not create
    // one. setColMartialTechnic replaces the list with the one given.
    void artTechniquesAreCreatedOnDemand()
    {
        clsMartialArt art;
        QVERIFY(!art.hasColMartialTechnic());
        const auto first = art.colMartialTechnic();
        QVERIFY(first);
        QCOMPARE(first->Count(), 0);
        QVERIFY(art.hasColMartialTechnic());
        QCOMPARE(art.colMartialTechnic(), first);

        auto other = std::make_shared<colMartialTechnic>();
        art.setColMartialTechnic(other);
        QCOMPARE(art.colMartialTechnic(), other);
    }

    // Both collections store the same shared record, so a selection made through one is seen
    // through the other. Add with an empty string as second argument stores the record just as the
    // one-argument form does.
    void oneTechniqueInTwoCollectionsIsOneRecord()
    {
        auto t = technic("Parade", "d");
        colMartialTechnic a;
        colMartialTechnic b;
        a.Add(t);
        b.Add(t, QString());
        a.Item(1)->bSelected = true;
        QVERIFY(b.Item(1)->bSelected);
        QCOMPARE(a.Item(1), b.Item(1));
    }

    // Duplicate returns a new record that carries the name, type, description and selection.
    // Clearing the selection on the copy afterwards leaves the original selected.
    void techniqueDuplicateCopiesTheUsedFields()
    {
        auto t = technic("Balayage");
        t->bSelected = true;
        const auto copy = t->Duplicate();
        QVERIFY(copy != t);
        QCOMPARE(copy->sName, t->sName);
        QCOMPARE(copy->sType, t->sType);
        QCOMPARE(copy->sDescro, t->sDescro);
        QCOMPARE(copy->bSelected, true);
        copy->bSelected = false;
        QVERIFY(t->bSelected);
    }

    // The copy gets a list object of its own with the same codes. Removing 4 from it and adding 18
    // leaves the original still holding 4 then 101.
    void profileDuplicateHasItsOwnList()
    {
        clsProfil p;
        p.sName = "Enquêteur";
        p.bAsserm = true;
        p.sDescro = "d";
        p.colSkillPro = std::make_shared<NumberList>();
        p.colSkillPro->Add(4);
        p.colSkillPro->Add(101);
        const auto copy = p.Duplicate();
        QCOMPARE(copy->sName, p.sName);
        QCOMPARE(copy->bAsserm, true);
        QCOMPARE(copy->sDescro, p.sDescro);
        QVERIFY(copy->colSkillPro && copy->colSkillPro != p.colSkillPro);
        QCOMPARE(copy->colSkillPro->Count(), 2);
        QCOMPARE(copy->colSkillPro->Item(2), 101.0);
        copy->colSkillPro->Remove(1);
        copy->colSkillPro->Add(18);
        QCOMPARE(p.colSkillPro->Count(), 2);
        QCOMPARE(p.colSkillPro->Item(1), 4.0);
        QCOMPARE(p.colSkillPro->Item(2), 101.0);
    }

    // An empty skill-code list is copied as an empty list rather than left out.
    void profileDuplicateOfEmptyListHasAnEmptyList()
    {
        clsProfil p;
        p.colSkillPro = std::make_shared<NumberList>();
        const auto copy = p.Duplicate();
        QVERIFY(copy->colSkillPro);
        QCOMPARE(copy->colSkillPro->Count(), 0);
    }

    // Duplicating an art that has no technique list does not create one on the original; the
    // copy's list reads as empty.
    void artDuplicateWithoutTechniques()
    {
        clsMartialArt art;
        art.sName = "Boxe";
        art.iRestrictO = 2;
        art.iRestrictD = 1;
        art.sDescro = "d";
        const auto copy = art.Duplicate();
        QVERIFY(!art.hasColMartialTechnic());
        QCOMPARE(copy->sName, art.sName);
        QCOMPARE(copy->iRestrictO, int16_t(2));
        QCOMPARE(copy->iRestrictD, int16_t(1));
        QCOMPARE(copy->sDescro, art.sDescro);
        QCOMPARE(copy->colMartialTechnic()->Count(), 0);
    }

    // Each entry of an art's list is copied on its own, even a record the list holds twice. So the
    // copy's first and third entries are two different records, and neither is the shared
    // original.
    void artDuplicateCopiesEveryTechnique()
    {
        auto shared = technic("Parade", "d");
        auto own = technic("Direct");
        clsMartialArt a;
        a.colMartialTechnic()->Add(shared);
        a.colMartialTechnic()->Add(own);
        a.colMartialTechnic()->Add(shared); // held twice
        clsMartialArt b;
        b.colMartialTechnic()->Add(shared);

        const auto copyA = a.Duplicate();
        const auto copyB = b.Duplicate();
        const auto& ta = *copyA->colMartialTechnic();
        QCOMPARE(ta.Count(), 3);
        QCOMPARE(ta.Item(1)->sName, QString("Parade"));
        QCOMPARE(ta.Item(2)->sName, QString("Direct"));
        QCOMPARE(ta.Item(3)->sName, QString("Parade"));
        QVERIFY(ta.Item(1) != ta.Item(3));
        QVERIFY(ta.Item(1) != shared);

        // A selection made in the copy changes neither its second copy of the same technique, nor
        // the shared record, nor the copy of the other art.
        ta.Item(1)->bSelected = true;
        QVERIFY(!ta.Item(3)->bSelected);
        QVERIFY(!shared->bSelected);
        QVERIFY(!copyB->colMartialTechnic()->Item(1)->bSelected);

        // A choice made on the shared reference record shows through both reference arts,
        // not through copies made before.
        a.colMartialTechnic()->Item(1)->bSelected = true;
        QVERIFY(b.colMartialTechnic()->Item(1)->bSelected);
        QVERIFY(!copyB->colMartialTechnic()->Item(1)->bSelected);
    }

    // After the middle technique is removed, iteration yields the remaining two in the order they
    // were added.
    void techniqueCollectionEnumeratesInOrder()
    {
        colMartialTechnic c;
        for (const char* n : {"a", "b", "c"})
            c.Add(technic(n));
        c.Remove(2);
        QStringList names;
        for (const auto& t : c)
            names << t->sName;
        QCOMPARE(names, (QStringList{"a", "c"}));
    }
};

// QTEST_MAIN provides main(). The moc output is included here because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(tst_Collection)
#include "tst_collection.moc"
