// The reference tables shipped with the program load without any report and agree with
// the rules of the editor.

#include "LoaderHelpers.h"
#include "refdata/Globals.h"
#include "refdata/Loader.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>

class tst_ShippedTables : public QObject {
    Q_OBJECT

    ReportLog m_log;

    static bool holds(const clsProfil& p, double code)
    {
        for (double c : *p.colSkillPro)
            if (c == code)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        prcClearReferenceData();
        Tools::prcLoadReferenceData(m_log.fn(), QStringLiteral(VQ_ASSETS_DIR));
    }
    void cleanupTestCase() { prcClearReferenceData(); }

    void loadWithoutReport()
    {
        QCOMPARE(m_log.texts(), QStringList());
    }

    void filesAreWindows1252WithCrLf()
    {
        for (const auto& name : tableNames()) {
            QFile f(QDir(QStringLiteral(VQ_ASSETS_DIR)).filePath(name));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            const QByteArray bytes = f.readAll();
            QVERIFY2(bytes.endsWith("\r\n"), qPrintable(name));
            QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
            QCOMPARE(bytes.count("\r"), bytes.count("\r\n"));
            // French letters are single bytes: the text is not UTF-8.
            QVERIFY2(!bytes.contains("\xC3\xA9"), qPrintable(name));
        }
    }

    void ethnicGroupsAndGrades()
    {
        QVERIFY(gcolEthnie.Count() >= 6);
        QVERIFY(gcolGrade.Count() >= 3);
        for (const auto& g : gcolGrade)
            QVERIFY(!g->sDescro.contains("[return]"));
    }

    void skills()
    {
        QCOMPARE(gcolSkill.Count(), 60);
        int two = 0;
        for (int i = 1; i <= 60; ++i) {
            const auto s = gcolSkill.Item(i);
            QCOMPARE(int(s->iKey), i);
            QVERIFY2(s->iStart >= 0 && s->iStart <= 2, qPrintable(s->sName));
            two += s->iStart == 2;
            QVERIFY(!s->sDescro.contains("[return]"));
            QVERIFY(!s->sName.isEmpty() && s->sName.size() <= 25);
        }
        QVERIFY(two >= 1 && two <= 6);
        QVERIFY(gcolSkill.Item(16)->sName.contains("moto"));
        QVERIFY(gcolSkill.Item(18)->sName.contains("automobile"));
        QVERIFY(gcolSkill.Item(44)->sName.contains("hélicoptère"));
        QCOMPARE(gcolSkill.Item(58)->sName, QString("Arts martiaux"));
        for (int key : {56, 57, 59, 60}) {
            QVERIFY(gcolSkill.Item(key)->sName.contains("(à nommer)"));
            QCOMPARE(gcolSkill.Item(key)->iStart, int16_t(0));
        }
    }

    void profiles()
    {
        QVERIFY(giProfilAsserm > 0);
        const auto sworn = gcolProfil.Item(giProfilAsserm);
        QCOMPARE(sworn->sName, QString("Assermenté"));
        QVERIFY(!sworn->bAsserm);
        QVERIFY(gcolProfil.Count() >= 9);

        int swornFlag = 0, martial = 0, vehicle = 0, withBreak = 0;
        QSet<QString> names;
        for (const auto& p : gcolProfil) {
            names.insert(p->sName);
            swornFlag += p->bAsserm;
            martial += holds(*p, 58);
            vehicle += holds(*p, 101);
            withBreak += p->sDescro.contains("\r\n");
            QVERIFY(!p->sDescro.contains("[return]"));
        }
        QCOMPARE(names.size(), gcolProfil.Count());
        QVERIFY(swornFlag >= 2);
        QVERIFY(swornFlag < gcolProfil.Count() - 1);
        QVERIFY(martial >= 1);
        QVERIFY(vehicle >= 1);
        QVERIFY(withBreak >= 1);
    }

    // Replays the costs of the profile rebuild: every profile, with each vehicle where it
    // holds code 101, fits the 80 points of a new character without any message.
    void everyProfileIsBuildable()
    {
        const auto sworn = gcolProfil.Item(giProfilAsserm);
        for (const auto& p : gcolProfil) {
            QList<std::shared_ptr<clsProfil>> copies{p};
            if (p->bAsserm)
                copies << sworn;
            int vehicleCodes = 0;
            for (const auto& c : copies)
                for (double code : *c->colSkillPro)
                    vehicleCodes += code == 101;
            QVERIFY2(vehicleCodes <= 1, qPrintable(p->sName));

            const QList<int> vehicles = vehicleCodes ? QList<int>{18, 16, 44} : QList<int>{0};
            for (int position : vehicles) {
                QList<double> codes;
                for (const auto& c : copies)
                    for (double code : *c->colSkillPro)
                        codes << (code == 101 ? double(gcolSkill.Item(position)->iKey) : code);

                int points = 80;
                for (const auto& s : gcolSkill) {
                    const auto n = codes.count(double(s->iKey));
                    QVERIFY2(n <= 1, qPrintable(p->sName + " : " + s->sName + " redondante"));
                    if (n == 0)
                        continue;
                    points -= std::max(0, 1 - int(s->iStart));
                    if (s->iKey == 58)
                        points -= 9;
                }
                QVERIFY2(points >= 0, qPrintable(p->sName));
                for (double code : codes) {
                    const bool known = std::any_of(gcolSkill.begin(), gcolSkill.end(),
                                                   [&](const auto& s) { return s->iKey == code; });
                    QVERIFY2(known, qPrintable(p->sName + " : " + QString::number(code)));
                }
            }
        }
    }

    void mutations()
    {
        QVERIFY(gcolMutation.Count() >= 20);
        QMap<QString, int> plus;
        int minus = 0;
        QSet<int> numbers;
        for (const auto& m : gcolMutation) {
            QVERIFY2(m->sSign == "Plus" || m->sSign == "Moins", qPrintable(m->sSign));
            QVERIFY2(QStringList({"Alpha", "Bêta", "Epsilon", "Psy"}).contains(m->sCateg), qPrintable(m->sCateg));
            if (m->sSign == "Plus")
                ++plus[m->sCateg];
            else
                ++minus;
            QVERIFY(m->iNum > 0 && m->iNum < 1000);
            numbers.insert(m->iNum);
            QVERIFY(!m->sDescro.contains("[return]"));
            QVERIFY2(m->sDescro.size() <= 260, qPrintable(m->sName));
        }
        QCOMPARE(numbers.size(), gcolMutation.Count());
        QCOMPARE(plus.size(), 4);
        for (int n : plus)
            QVERIFY(n >= 4);
        QVERIFY(minus >= 2);
    }

    void martialArts()
    {
        QVERIFY(gcolMartialArt.Count() >= 6);
        QSet<QPair<int, int>> ratios;
        QSet<const clsMartialTechnic*> technics;
        for (const auto& a : gcolMartialArt) {
            ratios.insert({a->iRestrictO, a->iRestrictD});
            QVERIFY(!a->sDescro.contains("[return]"));
            int o = 0, d = 0;
            QVERIFY(a->hasColMartialTechnic());
            for (const auto& t : *a->colMartialTechnic()) {
                QVERIFY2(t->sType == "o" || t->sType == "d", qPrintable(t->sName));
                o += t->sType == "o";
                d += t->sType == "d";
                QVERIFY(!t->bSelected);
                QVERIFY(!t->sDescro.contains("[return]"));
                technics.insert(t.get());
            }
            QVERIFY2(o >= 1 && d >= 1, qPrintable(a->sName));
        }
        QVERIFY(ratios.contains({2, 1}));
        QVERIFY(ratios.contains({1, 3}));
        QVERIFY(ratios.contains({1, 1}));
        QVERIFY(std::any_of(ratios.begin(), ratios.end(), [](const auto& r) { return r.first == 0 || r.second == 0; }));
        QVERIFY(technics.size() >= 20);
    }

    void districts()
    {
        QVERIFY(gcolDistrict.Count() >= 8);
        for (const auto& d : gcolDistrict)
            QVERIFY(!d->sDescro.contains("[return]"));
    }
};

QTEST_MAIN(tst_ShippedTables)
#include "tst_shippedtables.moc"
