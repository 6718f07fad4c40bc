/*
 * Tests loadClassTemplates, findClassTemplate and classTemplateAt against a .template folder under
 * the working directory. writeTemplates rebuilds that folder from a list of file names before each
 * check, so results depend only on the names given. The expected values fix the loader's rules: a
 * header yields an entry whose first character is the prefix and whose name runs to the first dot.
 * The source is matched by exact file name, and entries sort case-sensitively by name. Lookups
 * fall back to the first entry for unknown names, and return null for an out-of-range index, an
 * empty list or a null list.
 */
#include "core/ClassTemplate.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QtTest>

class TestClassTemplate : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;

    QString templateDir() const { return QDir::currentPath() + QStringLiteral("/.template"); }

    // Deletes any previous template folder, then writes each name as a one-line comment file. The
    // final mkpath keeps the folder present even when the list is empty.
    void writeTemplates(const QStringList& names)
    {
        QDir(templateDir()).removeRecursively();
        QMap<QString, QByteArray> files;
        for (const QString& name : names)
            files.insert(name, QByteArray("// ") + name.toUtf8() + '\n');
        QVERIFY(writeTree(templateDir(), files));
        QVERIFY(QDir().mkpath(templateDir()));
    }

private slots:
    // Four files give two entries: Actor with prefix A comes before Object with prefix U. Header
    // and source paths are absolute paths inside the template folder.
    void loadsPairsSortedByName()
    {
        writeTemplates({"UObject.h", "UObject.cpp", "AActor.cpp", "AActor.h"});
        QList<ClassTemplate> list;
        // The loader returns the same list pointer it was given.
        QCOMPARE(loadClassTemplates(&list), &list);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].name, QStringLiteral("Actor"));
        QCOMPARE(list[0].prefix, QStringLiteral("A"));
        QCOMPARE(list[0].headerFile, templateDir() + QStringLiteral("/AActor.h"));
        QCOMPARE(list[0].sourceFile, templateDir() + QStringLiteral("/AActor.cpp"));
        QCOMPARE(list[1].name, QStringLiteral("Object"));
        QCOMPARE(list[1].prefix, QStringLiteral("U"));
        QCOMPARE(list[1].sourceFile, templateDir() + QStringLiteral("/UObject.cpp"));
    }

    // Names come out as Beta, Character, zeta: sorting is by the name without its prefix, and
    // uppercase letters come before lowercase ones.
    void sortsUpperCaseBeforeLowerCase()
    {
        writeTemplates({"Azeta.h", "ABeta.h", "UCharacter.h"});
        QList<ClassTemplate> list;
        loadClassTemplates(&list);
        QStringList names;
        for (const ClassTemplate& t : list)
            names << t.name;
        QCOMPARE(names, (QStringList{"Beta", "Character", "zeta"}));
    }

    // A source is paired by its exact file name, never by a path that merely contains it.
    void pairsSourcesByExactName_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("source");

        // An exact AActor.cpp is picked even though XAActor.cpp is listed before it. A longer name
        // alone, no source at all, or a source differing only in case leaves sourceFile empty.
        QTest::newRow("exact") << QStringList{"AActor.h", "XAActor.cpp", "AActor.cpp"} << "AActor.cpp";
        QTest::newRow("only a longer name") << QStringList{"AActor.h", "XAActor.cpp"} << QString();
        QTest::newRow("none") << QStringList{"AActor.h"} << QString();
        QTest::newRow("other case") << QStringList{"AActor.h", "aactor.cpp"} << QString();
    }

    void pairsSourcesByExactName()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, source);
        writeTemplates(files);
        QList<ClassTemplate> list;
        loadClassTemplates(&list);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].name, QStringLiteral("Actor"));
        // The expected value is the full path of the listed source, or an empty string when no
        // source should pair.
        QCOMPARE(list[0].sourceFile, source.isEmpty() ? QString() : templateDir() + QLatin1Char('/') + source);
    }

    // For "Name.Suffix.h" the prefix is "N" and the name "ame", cut at the first dot.
    void nameStopsAtFirstDot()
    {
        writeTemplates({"Name.Suffix.h", "Name.Suffix.cpp"});
        QList<ClassTemplate> list;
        loadClassTemplates(&list);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].name, QStringLiteral("ame"));
        QCOMPARE(list[0].prefix, QStringLiteral("N"));
        // Neither "Name.h" nor "Name.cpp" exists, so the entry has nothing to copy.
        QVERIFY(list[0].headerFile.isEmpty());
        QVERIFY(list[0].sourceFile.isEmpty());
    }

    // With no template folder, stale entries in the given list are cleared and nothing is added. A
    // null list pointer simply comes back as null.
    void missingFolderGivesEmptyListAndClearsOldEntries()
    {
        QDir(templateDir()).removeRecursively();
        QList<ClassTemplate> list{ClassTemplate{"Old", "", "", "A"}};
        loadClassTemplates(&list);
        QVERIFY(list.isEmpty());
        // A null list pointer is also accepted and comes back as null.
        QCOMPARE(loadClassTemplates(nullptr), static_cast<QList<ClassTemplate>*>(nullptr));
    }

    // The sorted list is Actor, GameModeBase, Object. An exact-case name finds its entry, while an
    // unknown or differently cased name falls back to the first entry. Index 2 is valid, but 3 and
    // -1 give null.
    void lookups()
    {
        writeTemplates({"AActor.h", "AGameModeBase.h", "UObject.h"});
        QList<ClassTemplate> list;
        loadClassTemplates(&list);

        QCOMPARE(findClassTemplate(&list, QStringLiteral("GameModeBase")), &list[1]);
        QCOMPARE(findClassTemplate(&list, QStringLiteral("Unknown")), &list[0]);
        QCOMPARE(findClassTemplate(&list, QStringLiteral("gamemodebase")), &list[0]);
        QCOMPARE(classTemplateAt(&list, 2), &list[2]);
        QCOMPARE(classTemplateAt(&list, 3), static_cast<ClassTemplate*>(nullptr));
        QCOMPARE(classTemplateAt(&list, -1), static_cast<ClassTemplate*>(nullptr));

        // Neither the fallback nor index 0 can point at anything in an empty list, so both give
        // null.
        QList<ClassTemplate> empty;
        QCOMPARE(findClassTemplate(&empty, QStringLiteral("GameModeBase")), static_cast<ClassTemplate*>(nullptr));
        QCOMPARE(classTemplateAt(&empty, 0), static_cast<ClassTemplate*>(nullptr));
        QCOMPARE(findClassTemplate(nullptr, QStringLiteral("Actor")), static_cast<ClassTemplate*>(nullptr));
    }
};

KESTRUM_GUILESS_TEST_MAIN(TestClassTemplate)
#include "tst_classtemplate.moc"
