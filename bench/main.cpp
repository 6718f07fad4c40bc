// kestrum-bench: times the program's own code on a synthetic large project.

#include "BenchCompare.h"
#include "BenchOps.h"
#include "BenchProject.h"
#include "BenchStartup.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QStringList>

namespace {

// Printed to stdout when there is no command or the command is --help, and to stderr otherwise.
const char usage[] =
    "usage: kestrum-bench COMMAND ...\n"
    "  generate DIR [--modules N] [--folders N] [--files N] [--plugins N]\n"
    "                         write the synthetic project Big into DIR (default 50 x 10 x 40)\n"
    "  open DIR               open the project and build the project tree\n"
    "  reopen DIR             F5 in the whole window: the longest time the window stops answering\n"
    "  list FOLDER            build the source-file view's rows of one folder\n"
    "  rename-module DIR OLD NEW\n"
    "                         rename a module with its fix-ups\n"
    "  rename-folder PATH NEW rename a sub-folder with its include fix-ups\n"
    "  detect DIR [--out FILE]\n"
    "                         detect the encoding of every source file\n"
    "  specifiers FILE...     in each file, open every UFUNCTION / UPROPERTY row's dialog, press OK\n"
    "                         unchanged and write it back (changes the files: use copies)\n"
    "  views DIR              select every row of the project tree and press every column button\n"
    "                         in the whole window; changes no file\n"
    "  rules FILE OP...       edit a *.Build.cs (dep NAME on|off, cpp NAME, private-pch on|off,\n"
    "                         shared-pch on|off) or *.Target.cs (module NAME on|off, type NAME)\n"
    "                         through the rule views, as clicks would; changes FILE (use a copy)\n"
    "  includes DIR [module OLD NEW | folder PATH NEW | file PATH NEW | drop FILE FOLDER]\n"
    "                         every include of the project and the file it finds under each reading\n"
    "                         of the build settings; with a rename (run on DIR: use a copy), that\n"
    "                         each finds the same file afterwards\n"
    "  gaps DIR               the longest GUI gap of each operation in the whole window (open,\n"
    "                         listing 2,000 files, project row, F5, renames); changes DIR: use a copy\n"
    "  startup [DIR] [--runs N]\n"
    "                         start the program until its window is first exposed (with DIR: as\n"
    "                         the last project), against a bare Qt main window; medians of N (5)\n"
    "  compare DIR [--runs N] every operation against standard tools, medians of N runs (5)\n"
    "DIR is a project folder or its .uproject. Operations print their time and peak memory.\n";

// args.at(0) is the target directory and the rest are option/value pairs. The value is read before
// the option is checked, so a missing, non-numeric or negative value is reported even for an
// unknown option. For example, "D --modules 3" sets three modules and keeps the other
// BenchProjectShape values.
int generateCommand(const QStringList& args)
{
    if (args.isEmpty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    BenchProjectShape shape;
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args.at(i);
        bool ok = i + 1 < args.size();
        // The index moves past the value only when one exists, so a trailing option leaves ok
        // false.
        const int value = ok ? args.at(++i).toInt(&ok) : 0;
        if (!ok || value < 0) {
            std::fprintf(stderr, "kestrum-bench generate: %s needs a number\n", qPrintable(option));
            return 2;
        }
        if (option == QLatin1String("--modules"))
            shape.modules = value;
        else if (option == QLatin1String("--folders"))
            shape.foldersPerModule = value;
        else if (option == QLatin1String("--files"))
            shape.filesPerFolder = value;
        else if (option == QLatin1String("--plugins"))
            shape.plugins = value;
        else {
            std::fprintf(stderr, "kestrum-bench generate: unknown option %s\n", qPrintable(option));
            return 2;
        }
    }
    QElapsedTimer clock;
    clock.start();
    const QString uproject = generateBenchProject(args.at(0), shape);
    // An empty path from generateBenchProject means some file could not be written.
    if (uproject.isEmpty()) {
        std::fprintf(stderr, "kestrum-bench generate: could not write every file below %s\n", qPrintable(args.at(0)));
        return 1;
    }
    // The file count comes from the shape, not from the disk: 3 modules × 2 folders × 4 files
    // prints 24. Plugins are not counted.
    std::printf("%s: %d modules, %d source files, written in %lld ms\n", qPrintable(uproject), shape.modules,
                shape.modules * shape.foldersPerModule * shape.filesPerFolder, clock.elapsed());
    return 0;
}

} // namespace

// Arguments are decoded with the local 8-bit encoding. The command is removed from the list, so
// each handler gets only its own arguments.
int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QString command = args.value(0);
    if (!args.isEmpty())
        args.removeFirst();

    // Both startup-child and the operations get argc and argv and run before the QCoreApplication
    // below exists; startupChild builds its own App from them.
    if (command == QLatin1String("startup-child"))
        return startupChild(argc, argv, args);
    if (isOperation(command))
        return runOperation(argc, argv, command, args);

    // The remaining commands run under a plain QCoreApplication; startupCommand uses it for
    // applicationDirPath and applicationFilePath.
    QCoreApplication app(argc, argv);
    if (command == QLatin1String("generate"))
        return generateCommand(args);
    if (command == QLatin1String("startup"))
        return startupCommand(args);
    if (command == QLatin1String("compare"))
        return compareCommand(args);
    std::fputs(usage, command.isEmpty() || command == QLatin1String("--help") ? stdout : stderr);
    // Only --help exits with 0. An empty command prints the usage to stdout but still returns 2.
    return command == QLatin1String("--help") ? 0 : 2;
}
