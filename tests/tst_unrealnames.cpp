/*
 * Checks the engine-name lists from UnrealNames.h and the identifier check beside them. The tests
 * fix each list's length, check that an exact lookup with indexOf gives the position the matching
 * enum value names, and check that every name maps back to itself and stands once. A data-driven
 * test then runs isIdentifierName over accepted and refused names.
 */
#include "core/UnrealNames.h"

#include "testmain.h"

#include <QtTest>

// Records store list positions; a wrong order or a lookup that is not exact would silently
// turn one engine setting into another when a file is written back.
class tst_UnrealNames : public QObject
{
    Q_OBJECT
private slots:
    // A name added or dropped changes the count and shifts every position after it, so each length
    // is pinned here.
    void listsHaveTheirSizes()
    {
        QCOMPARE(moduleHostTypeNames.size(), 14);
        QCOMPARE(loadingPhaseNames.size(), 10);
        QCOMPARE(targetTypeNames.size(), 5);
        QCOMPARE(cppStandardNames.size(), 4);
    }

    void lookup_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");

        // Some rows expect the enum cast and others a bare number, so both the enum values and the
        // list order are held fixed.
        QTest::newRow("phase None") << loadingPhaseNames << "None" << int(ELoadingPhase::None);
        QTest::newRow("phase Default") << loadingPhaseNames << "Default" << 6;
        QTest::newRow("standard Default") << cppStandardNames << "Default" << int(ECppStandard::Default);
        // "Editor" stands in the host list and in the target list, and each lookup must give its
        // own list's position.
        QTest::newRow("host Editor") << moduleHostTypeNames << "Editor" << 7;
        QTest::newRow("target Editor") << targetTypeNames << "Editor" << int(ETargetType::Editor);
        QTest::newRow("host Program") << moduleHostTypeNames << "Program" << int(EModuleHostType::Program);
        QTest::newRow("target Program") << targetTypeNames << "Program" << 4;
        QTest::newRow("last host") << moduleHostTypeNames << "ClientOnlyNoCommandlet"
                                   << int(EModuleHostType::ClientOnlyNoCommandlet);
        QTest::newRow("standard Latest") << cppStandardNames << "Latest" << 3;
        // indexOf compares exactly and case-sensitively: another letter case, a leading blank, an
        // empty name or a name from another list all give -1.
        QTest::newRow("lower case") << moduleHostTypeNames << "runtime" << -1;
        QTest::newRow("leading blank") << loadingPhaseNames << " Default" << -1;
        QTest::newRow("empty") << targetTypeNames << "" << -1;
        QTest::newRow("other list's name") << cppStandardNames << "Runtime" << -1;
    }
    void lookup()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, name);
        QFETCH(int, value);
        QCOMPARE(list.indexOf(name), value);
    }

    void everyNameRoundTrips()
    {
        for (const QStringList* list : {&moduleHostTypeNames, &loadingPhaseNames, &targetTypeNames, &cppStandardNames}) {
            for (const QString& name : *list)
                QCOMPARE(list->at(list->indexOf(name)), name);
            // A name standing twice in one list would make the second unreachable.
            QStringList copy = *list;
            // removeDuplicates returns how many entries it dropped, so 0 means every name is
            // distinct. The round trip above cannot show this, because indexOf always returns the
            // first match.
            QCOMPARE(copy.removeDuplicates(), 0);
        }
    }

    // Names become file names and identifiers; everything else must be refused.
    void identifierNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "MyActor" << true;
        // A leading underscore and later digits pass; a leading digit, path characters, blanks, a
        // line feed or non-ASCII letters are refused.
        QTest::newRow("underscore first") << "_Core2" << true;
        QTest::newRow("digit first") << "2Game" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path") << "../Evil" << false;
        QTest::newRow("blank") << "My Game" << false;
        QTest::newRow("trailing line feed") << "Hero\n" << false;
        QTest::newRow("non-ascii") << "ゲーム" << false;
    }
    void identifierNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isIdentifierName(name), valid);
    }
};

KESTRUM_GUILESS_TEST_MAIN(tst_UnrealNames)
#include "tst_unrealnames.moc"
