/*
 * Tests ParallelReader::read, which takes an Options value and returns a Result of files, folders,
 * links, unreadable folders and a cancelled flag. Each test makes a fresh folder in the sandbox,
 * fills it with writeTree (plus links and a pipe on Unix), sets a few options and checks the
 * result against the disk through fileBytes and QFileInfo. The options covered are roots,
 * suffixes, skipFolders, recursive, readBytes, names, threads, the onFileRead and onGroupRead
 * callbacks, the done counter, cancel, needles, keepWhole, followLinks and sizeLimit. Results from
 * several threads are compared either by sorted path or against an order the test fixes, so thread
 * timing never decides a check.
 */
#include "platform/ParallelReader.h"
#include "testmain.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <QtTest>
#include <atomic>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// The walk finds each real folder once, reports links, reads only regular files, and keeps the
// bytes of the files that hold a needle, in whatever order its threads finish.
class tst_ParallelReader : public QObject
{
    Q_OBJECT

    TestSandbox sandbox;

    // Keys the files by path in a QMap, whose keys come back sorted, so key lists can be compared
    // whatever order the readers finished in; if a path came twice only the last entry would be
    // kept.
    static QMap<QString, ParallelReader::File> byPath(const ParallelReader::Result& result)
    {
        QMap<QString, ParallelReader::File> files;
        for (const ParallelReader::File& file : result.files)
            files.insert(file.path, file);
        return files;
    }

    // Encodes text as UTF-16, optionally after a byte order mark (FF FE little-endian, FE FF
    // big-endian), so needle search can be tried on non-UTF-8 files.
    static QByteArray utf16(const QString& text, bool littleEndian, bool bom)
    {
        QByteArray bytes;
        if (bom)
            bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : text) {
            // Each QChar is one 16-bit code unit split into two bytes: 'A' (0x41) gives lo 0x41,
            // hi 0x00, written 41 00 little-endian and 00 41 big-endian.
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            bytes.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
        }
        return bytes;
    }

private slots:
    // The tree mixes files the filters must take and must drop: a suffix that does not match
    // (readme.txt), a dot folder and a dot file, a skipped folder name, an upper-case suffix and
    // an empty folder.
    void readsFilteredFilesBelowTheRoots()
    {
        const QString root = sandbox.newFolder(QStringLiteral("walk"));
        QVERIFY(writeTree(root, {{"A/Public/Foo.h", "foo"},
                                 {"A/Private/Foo.cpp", "cpp"},
                                 {"A/A.Build.cs", "cs"},
                                 {"A/readme.txt", "txt"},
                                 {"A/.hidden/Bar.h", "hidden"},
                                 {"A/.dot.h", "dot"},
                                 {"A/Binaries/Gen.h", "bin"},
                                 {"A/UPPER.H", "upper"},
                                 {"Empty/", ""}}));
        ParallelReader::Options options;
        options.roots = QStringList{root};
        // A suffix may span several dots, as ".Build.cs" does; UPPER.H is expected in the result,
        // so ".h" must match it regardless of case.
        options.suffixes = QStringList{QStringLiteral(".h"), QStringLiteral(".cpp"), QStringLiteral(".Build.cs")};
        options.skipFolders = QStringList{QStringLiteral("Binaries")};
        const ParallelReader::Result result = ParallelReader::read(options);
        const auto files = byPath(result);
        // QMap orders keys by plain QString comparison, so "A.Build.cs" sorts before "Private"
        // ('.' comes before 'P') and "UPPER.H" comes last; the dot entries, readme.txt and
        // Binaries/Gen.h must all be absent.
        QCOMPARE(QStringList(files.keys()),
                 QStringList({root + "/A/A.Build.cs", root + "/A/Private/Foo.cpp", root + "/A/Public/Foo.h",
                              root + "/A/UPPER.H"}));
        for (const ParallelReader::File& file : result.files) {
            QCOMPARE(file.status, ParallelReader::Status::Ok);
            QCOMPARE(file.bytes, fileBytes(file.path));
            QCOMPARE(file.size, qint64(file.bytes.size()));
            QCOMPARE(file.modified(), QFileInfo(file.path).lastModified());
            QCOMPARE(file.name, QFileInfo(file.path).fileName());
            // file.folder is an index into result.folders, whose entry must hold the file's own
            // parent folder.
            QCOMPARE(result.folders.at(file.folder).path, QFileInfo(file.path).path());
        }
        // The root is the first folder recorded.
        QCOMPARE(result.folders.first().path, root);
        QVERIFY(result.links.isEmpty());
        QVERIFY(result.unreadableFolders.isEmpty());

        // Only the root's own files, and a missing root gives nothing.
        options.recursive = false;
        // With no suffixes there is no suffix filter, so readme.txt now appears, while .dot.h is
        // still left out and nothing below A is read.
        options.suffixes.clear();
        // A root that does not exist adds no files and is not listed among the unreadable folders.
        options.roots = QStringList{root + "/A", root + "/Missing"};
        const ParallelReader::Result flat = ParallelReader::read(options);
        QCOMPARE(QStringList(byPath(flat).keys()),
                 QStringList({root + "/A/A.Build.cs", root + "/A/UPPER.H", root + "/A/readme.txt"}));
        QVERIFY(flat.unreadableFolders.isEmpty());

        // Listing only: sizes and times, no bytes.
        options.readBytes = false;
        // With readBytes off every file is Listed, with its size taken from the file system and no
        // bytes.
        for (const ParallelReader::File& file : ParallelReader::read(options).files) {
            QCOMPARE(file.status, ParallelReader::Status::Listed);
            QVERIFY(file.bytes.isEmpty());
            QCOMPARE(file.size, QFileInfo(file.path).size());
        }
    }

    // Files named by the caller are read in the caller's order, without a walk of the folder;
    // a name that is gone is unreadable (ENOENT). Every file read is passed on in a group on
    // its reader's thread.
    void namedFilesComeInTheirOrder()
    {
        const QString root = sandbox.newFolder(QStringLiteral("named"));
        QMap<QString, QByteArray> tree;
        QStringList names;
        // Names run f149 down to f0, so the caller's order is the reverse of sorted order and a
        // result sorted by name would fail the order check.
        for (int i = 0; i < 150; ++i) {
            const QString name = QStringLiteral("f%1.h").arg(149 - i);
            tree.insert(name, QByteArray::number(i));
            names << name;
        }
        // Sub/deep.h lies below the root but is never named, so the order check also proves no
        // walk took place.
        tree.insert(QStringLiteral("Sub/deep.h"), "x");
        QVERIFY(writeTree(root, tree));
        // gone.h is never written; at index 70 it tests that a missing file keeps its place in the
        // caller's order.
        names.insert(70, QStringLiteral("gone.h"));

        ParallelReader::Options options;
        options.roots = QStringList{root};
        options.names = names;
        options.threads = 4;
        std::atomic<int> seen{0};
        std::atomic<int> grouped{0};
        // Files a reader thread has seen since its last group.
        static thread_local int ungrouped = 0;
        options.onFileRead = [&seen](ParallelReader::File&) {
            ++seen;
            ++ungrouped;
        };
        options.onGroupRead = [&grouped] {
            // grouped is atomic because several readers may end a group at the same time.
            grouped += ungrouped;
            ungrouped = 0;
        };
        const ParallelReader::Result result = ParallelReader::read(options);
        QStringList order;
        for (const ParallelReader::File& file : result.files)
            order << file.name;
        QCOMPARE(order, names);
        for (const ParallelReader::File& file : result.files) {
            if (file.name == QLatin1String("gone.h")) {
                QCOMPARE(file.status, ParallelReader::Status::Unreadable);
                QCOMPARE(file.error, ENOENT);
            } else {
                QCOMPARE(file.status, ParallelReader::Status::Ok);
                QCOMPARE(file.bytes, tree.value(file.name));
                QCOMPARE(file.path, root + QLatin1Char('/') + file.name);
            }
        }
        // names holds 151 entries, 150 written files plus gone.h, so the callback also runs for
        // the file that could not be read.
        QCOMPARE(seen.load(), names.size());
        QCOMPARE(grouped.load(), names.size());
    }

    // The order is the walk's, however many readers there are.
    void manyFilesComeInWalkOrder()
    {
        const QString root = sandbox.newFolder(QStringLiteral("many"));
        QMap<QString, QByteArray> tree;
        // Twelve S folders spread over M0, M1 and M2; S3 holds 400 files and the others 30 each,
        // 730 in all, so readers get very uneven work.
        for (int folder = 0; folder < 12; ++folder) {
            for (int file = 0; file < (folder == 3 ? 400 : 30); ++file)
                tree.insert(QStringLiteral("M%1/S%2/F%3.h").arg(folder % 3).arg(folder).arg(file),
                            QByteArray::number(folder * 1000 + file));
        }
        QVERIFY(writeTree(root, tree));
        ParallelReader::Options options;
        options.roots = QStringList{root};
        options.threads = 1;
        const ParallelReader::Result one = ParallelReader::read(options);
        std::atomic<int> done{0};
        options.threads = 6;
        // done must end equal to the number of files read, here 730.
        options.done = &done;
        const ParallelReader::Result six = ParallelReader::read(options);
        QCOMPARE(one.files.size(), tree.size());
        QCOMPARE(done.load(), tree.size());
        QCOMPARE(six.files.size(), one.files.size());
        for (int i = 0; i < one.files.size(); ++i) {
            QCOMPARE(six.files.at(i).path, one.files.at(i).path);
            // Bytes are matched to the file they came from through the path relative to the root,
            // which is the tree's key.
            QCOMPARE(six.files.at(i).bytes, tree.value(QDir(root).relativeFilePath(six.files.at(i).path)));
        }

        // cancel is already set before read starts, so the result must say it was cancelled and
        // any file it still lists must be Cancelled; an empty list also passes.
        std::atomic<bool> cancel{true};
        options.cancel = &cancel;
        const ParallelReader::Result stopped = ParallelReader::read(options);
        QVERIFY(stopped.cancelled);
        for (const ParallelReader::File& file : stopped.files)
            QCOMPARE(file.status, ParallelReader::Status::Cancelled);
    }

    // Each file reaches the callback once, on a reader, with its bytes; what the callback takes
    // is not kept in the result.
    void eachFileReachesTheCallbackOnce()
    {
        const QString root = sandbox.newFolder(QStringLiteral("callback"));
        QMap<QString, QByteArray> tree;
        for (int file = 0; file < 300; ++file)
            tree.insert(QStringLiteral("F%1.h").arg(file), QByteArray::number(file));
        // A file in a subfolder checks that the callback also covers files found by the recursive
        // walk; 301 files in all.
        tree.insert(QStringLiteral("Sub/Deep.h"), "deep");
        QVERIFY(writeTree(root, tree));
        std::mutex mutex;
        QMap<QString, QByteArray> seen;
        QSet<Qt::HANDLE> threads;
        int duplicates = 0;
        ParallelReader::Options options;
        options.roots = QStringList{root};
        options.threads = 4;
        // Callbacks run on several readers at once, so the shared map, set and counter are changed
        // only under the mutex.
        options.onFileRead = [&](ParallelReader::File& file) {
            const std::lock_guard<std::mutex> lock(mutex);
            duplicates += seen.contains(QDir(root).relativeFilePath(file.path)) ? 1 : 0;
            seen.insert(QDir(root).relativeFilePath(file.path), file.bytes);
            threads.insert(QThread::currentThreadId());
            // Clearing the bytes here shows the result keeps whatever the callback leaves in the
            // file, not a copy made before it.
            file.bytes.clear();
        };
        const ParallelReader::Result result = ParallelReader::read(options);
        QCOMPARE(duplicates, 0);
        QCOMPARE(seen, tree);
        // No callback ran on the thread that called read.
        QVERIFY(!threads.contains(QThread::currentThreadId()));
        QCOMPARE(result.files.size(), tree.size());
        for (const ParallelReader::File& file : result.files)
            QVERIFY(file.bytes.isEmpty());
    }

    void needlesKeepOnlyMatchingFiles()
    {
        const QString root = sandbox.newFolder(QStringLiteral("needles"));
        // Five files hold the needle: plain ASCII, UTF-16 with a little-endian and a big-endian
        // mark, UTF-16 little-endian with no mark after a non-ASCII comment, and UTF-8 after
        // non-ASCII text; the two others files, one ASCII and one UTF-16, do not.
        QVERIFY(writeTree(root, {{"plain.h", "#include \"Items/X.h\"\n"},
                                 {"other.h", "#include \"Other.h\"\n"},
                                 {"utf16le.h", utf16(QStringLiteral("#include \"Items/X.h\"\n"), true, true)},
                                 {"utf16be.h", utf16(QStringLiteral("#include \"Items/X.h\"\n"), false, true)},
                                 {"nobom16.h", utf16(QStringLiteral("// \u65e5\n#include \"Items/X.h\"\n"), true, false)},
                                 {"other16.h", utf16(QStringLiteral("#include \"Other.h\"\n"), true, true)},
                                 {"utf8.h", QStringLiteral("// \u65e5\u672c Items/X.h\n").toUtf8()}}));
        ParallelReader::Options options;
        options.roots = QStringList{root};
        options.needles = {QByteArray("Items/X.h")};
        const auto files = byPath(ParallelReader::read(options));
        for (const char* name : {"plain.h", "utf16le.h", "utf16be.h", "nobom16.h", "utf8.h"}) {
            const ParallelReader::File file = files.value(root + '/' + QString::fromLatin1(name));
            QVERIFY2(file.matched, qPrintable(name));
            QCOMPARE(file.bytes, fileBytes(file.path));
        }
        for (const char* name : {"other.h", "other16.h"}) {
            const ParallelReader::File file = files.value(root + '/' + QString::fromLatin1(name));
            // A file without a needle is still read and Ok, but its bytes are dropped and only its
            // size is kept.
            QCOMPARE(file.status, ParallelReader::Status::Ok);
            QVERIFY2(!file.matched, qPrintable(name));
            QVERIFY(file.bytes.isEmpty());
            QCOMPARE(file.size, QFileInfo(file.path).size());
        }
        // Names kept whole whatever the needles.
        options.keepWhole = [](const QString& name) { return name == QLatin1String("other.h"); };
        const auto kept = byPath(ParallelReader::read(options));
        QVERIFY(kept.value(root + "/other.h").matched);
        QCOMPARE(kept.value(root + "/other.h").bytes, fileBytes(root + "/other.h"));
        QVERIFY(!kept.value(root + "/other16.h").matched);

        // A needle that is not ASCII, in UTF-16 form.
        QVERIFY(ParallelReader::containsAny(fileBytes(root + "/nobom16.h"), {QStringLiteral("\u65e5").toUtf8()}));
        QVERIFY(!ParallelReader::containsAny("plain", {QByteArray("Items")}));
        // A big-endian byte order mark alone is enough to count as UTF-16, while plain ASCII is
        // not.
        QVERIFY(ParallelReader::looksLikeUtf16(QByteArray("\xFE\xFF")));
        QVERIFY(!ParallelReader::looksLikeUtf16(QByteArray("abc")));
    }

    // A reader reuses its buffer from file to file: a file never matches on, nor keeps, bytes of a
    // longer one read before it. Names beyond ASCII keep their letters.
    void readerBufferLendsNoBytes_data()
    {
        // Each row is read by one reader in order, so an earlier file's bytes may still sit in its
        // buffer when a later one is read.
        QTest::addColumn<QByteArrayList>("contents"); // read in this order by one reader
        QTest::addColumn<QList<bool>>("matched");
        const QByteArray longWithNeedle = QByteArray(5000, 'a') + "Items/X.h";
        // "aaaa" is shorter than the file before it; if the search ran past its own end it would
        // find the earlier file's needle and wrongly match.
        QTest::newRow("shorter after longer") << QByteArrayList{longWithNeedle, "aaaa"} << QList<bool>{true, false};
        // The second file, 5006 bytes, ends in "Items/", and bytes 5006 to 5008 of the buffer
        // still hold "X.h" from the 5009-byte first file; only by searching past its own end could
        // a reader complete the needle.
        QTest::newRow("needle cut at the end") << QByteArrayList{longWithNeedle, QByteArray(5000, 'a') + "Items/"}
                                               << QList<bool>{true, false};
        // The buffer must grow for the 10018-byte middle file and then not lend its bytes to the
        // one-byte file after it.
        QTest::newRow("longer after shorter") << QByteArrayList{"Items/X.h", longWithNeedle + longWithNeedle, "x"}
                                              << QList<bool>{true, true, false};
    }
    void readerBufferLendsNoBytes()
    {
        QFETCH(QByteArrayList, contents);
        QFETCH(QList<bool>, matched);
        // A folder per data row keeps the rows' files apart.
        const QString root = sandbox.newFolder(QStringLiteral("buffer-") + QLatin1String(QTest::currentDataTag()));
        QStringList names;
        for (int i = 0; i < contents.size(); ++i) {
            names.append(QStringLiteral("f%1.h").arg(i));
            QVERIFY(writeTree(root, {{names.last(), contents.at(i)}}));
        }
        ParallelReader::Options options;
        options.roots = QStringList{root};
        options.names = names;
        // One thread, so all the named files pass through the same reader and its buffer.
        options.threads = 1;
        options.needles = {QByteArray("Items/X.h")};
        const ParallelReader::Result result = ParallelReader::read(options);
        QCOMPARE(result.files.size(), contents.size());
        for (int i = 0; i < contents.size(); ++i) {
            const ParallelReader::File& file = result.files.at(i);
            QCOMPARE(file.matched, matched.at(i));
            // A matched file keeps exactly its own bytes; an unmatched one keeps none, though its
            // size is still its own.
            QCOMPARE(file.bytes, matched.at(i) ? contents.at(i) : QByteArray());
            QCOMPARE(file.size, qint64(contents.at(i).size()));
        }

        // The walk decodes names: ASCII and beyond.
        const QString walked = sandbox.newFolder(QStringLiteral("names"));
        // The names are one ASCII, one Japanese and one accented Latin, so decoding file names
        // from the file system is tested beyond ASCII.
        const QStringList written{QStringLiteral("Plain.h"), QStringLiteral("\u65e5\u672c.h"), QStringLiteral("Caf\u00e9.h")};
        for (const QString& name : written)
            QVERIFY(writeTree(walked, {{name, "Items/X.h"}}));
        ParallelReader::Options walk;
        walk.roots = QStringList{walked};
        walk.needles = options.needles;
        QSet<QString> found;
        for (const ParallelReader::File& file : ParallelReader::read(walk).files) {
            QVERIFY(file.matched);
            // The path is always the folder, a slash and the decoded name.
            QCOMPARE(file.path, walked + QLatin1Char('/') + file.name);
            found.insert(file.name);
        }
        QCOMPARE(found, QSet<QString>(written.cbegin(), written.cend()));
    }

#ifdef Q_OS_UNIX
    // Links: each real folder once (no loop), every link reported with where it leads.
    void linksAreReportedAndWalkedOnce()
    {
        const QString root = sandbox.newFolder(QStringLiteral("links"));
        const QString outside = sandbox.newFolder(QStringLiteral("outside"));
        QVERIFY(writeTree(root, {{"Source/Mod/Public/A.h", "a"}}));
        QVERIFY(writeTree(outside, {{"Ext.h", "ext"}}));
        // Loop points back to an ancestor, which would make the walk endless if folders were not
        // tracked by their real location.
        QVERIFY(QFile::link(root + "/Source", root + "/Source/Mod/Loop"));
        QVERIFY(QFile::link(outside, root + "/Source/Linked"));
        QVERIFY(QFile::link(outside + "/Ext.h", root + "/Source/Mod/ExtLink.h"));
        // Dangling.h points to a path that does not exist.
        QVERIFY(QFile::link(root + "/nowhere", root + "/Source/Dangling.h"));

        ParallelReader::Options options;
        // The second root lies inside the first; its folders must still be walked only once.
        options.roots = QStringList{root + "/Source", root + "/Source/Mod"};
        const ParallelReader::Result result = ParallelReader::read(options);
        const auto files = byPath(result);
        // Four files: A.h, Ext.h reached through Linked, ExtLink.h and Dangling.h; nothing is
        // found again through Loop.
        QCOMPARE(files.size(), 4);
        QCOMPARE(files.value(root + "/Source/Mod/Public/A.h").bytes, QByteArray("a"));
        QCOMPARE(files.value(root + "/Source/Linked/Ext.h").bytes, QByteArray("ext"));
        // throughLink marks a file reached through a link; its bytes are those of the target.
        QVERIFY(files.value(root + "/Source/Mod/ExtLink.h").throughLink);
        QCOMPARE(files.value(root + "/Source/Mod/ExtLink.h").bytes, QByteArray("ext"));
        QCOMPARE(files.value(root + "/Source/Dangling.h").status, ParallelReader::Status::Unreadable);

        QMap<QString, QString> links;
        for (const ParallelReader::Link& link : result.links)
            links.insert(link.path, link.target);
        // Link targets are given as canonical paths; a dangling link is reported with an empty
        // target.
        QCOMPARE(links.value(root + "/Source/Linked"), QFileInfo(outside).canonicalFilePath());
        QCOMPARE(links.value(root + "/Source/Mod/Loop"), QFileInfo(root + "/Source").canonicalFilePath());
        QCOMPARE(links.value(root + "/Source/Mod/ExtLink.h"), QFileInfo(outside + "/Ext.h").canonicalFilePath());
        QVERIFY(links.contains(root + "/Source/Dangling.h"));
        QVERIFY(links.value(root + "/Source/Dangling.h").isEmpty());
        // Source, Mod, Public and the outside folder: each once.
        QCOMPARE(result.folders.size(), 4);

        // A root that is a link is reported too; not following links leaves the outside alone.
        options.roots = QStringList{root + "/Source/Linked"};
        // A root given as a link is itself counted as one link.
        QCOMPARE(ParallelReader::read(options).links.size(), 1);
        options.roots = QStringList{root + "/Source"};
        // With followLinks off, the walk does not enter the linked outside folder.
        options.followLinks = false;
        QVERIFY(!byPath(ParallelReader::read(options)).contains(root + "/Source/Linked/Ext.h"));
    }

    // Pipes are never waited on, oversized files are never read.
    void readsOnlyRegularFilesWithinTheLimit()
    {
        const QString root = sandbox.newFolder(QStringLiteral("special"));
        // big.h is 5000 bytes, above the 4096 limit set below; small.h is one byte.
        QVERIFY(writeTree(root, {{"big.h", QByteArray(5000, 'x')}, {"small.h", "s"}}));
        // A FIFO with no writer; opening it to read would block, so it must be classed without
        // being read.
        QCOMPARE(::mkfifo(QFile::encodeName(root + "/pipe.h").constData(), 0600), 0);
        QVERIFY(QFile::link(root + "/pipe.h", root + "/pipelink.h"));
        ParallelReader::Options options;
        options.roots = QStringList{root};
        options.sizeLimit = 4096;
        const auto files = byPath(ParallelReader::read(options));
        QCOMPARE(files.value(root + "/big.h").status, ParallelReader::Status::TooLarge);
        QVERIFY(files.value(root + "/big.h").bytes.isEmpty());
        QCOMPARE(files.value(root + "/small.h").status, ParallelReader::Status::Ok);
        QCOMPARE(files.value(root + "/pipe.h").status, ParallelReader::Status::NotRegular);
        // A link to a pipe is judged by what it points to and so is also NotRegular.
        QCOMPARE(files.value(root + "/pipelink.h").status, ParallelReader::Status::NotRegular);
    }
#endif
};

KESTRUM_GUILESS_TEST_MAIN(tst_ParallelReader)
#include "tst_parallelreader.moc"
