/*
 * Times the program's own rules editors on a real file. It opens the project above a .Build.cs or
 * .Target.cs file, shows the matching rules view and replays user edits on the view's tree, timing
 * each one. Helpers find rows by their first-column text and set check boxes or combo choices only
 * when the widget is enabled, turning a refusal into text. Status messages reported while a step
 * runs are collected through a sink, and they decide whether the step wrote the file or failed. At
 * the end the file is compared byte for byte with its starting content.
 */
#include "BenchRules.h"

#include "BenchOps.h"

#include "core/App.h"
#include "core/FileIO.h"
#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "core/UProjectFileUtility.h"
#include "core/UnrealNames.h"
#include "editors/UIDialog_ModuleSelect.h"
#include "editors/UIViewR_ModuleRules.h"
#include "editors/UIViewR_TargetRules.h"
#include "window/ItemL_SourceDirectory.h"
#include "window/ItemL_TargetRules.h"

#include <cstdio>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const char rulesUsage[] =
    "usage: kestrum-bench rules FILE OP...\n"
    "  FILE *.Build.cs:  dep NAME on|off, cpp NAME, private-pch on|off, shared-pch on|off\n"
    "  FILE *.Target.cs: module NAME on|off, type NAME\n"
    "The project around FILE is opened; FILE is changed (use a copy).\n";

// Status messages in arrival order with their level; opRules reads only the part added since a
// step began.
struct Messages
{
    QList<QPair<EStatusLevel, QString>> all;
};

// Searches only the direct children of parent, or the top-level rows when parent is null, and
// returns the first row whose column 0 text matches exactly. Deeper rows are never reached.
QTreeWidgetItem* rowNamed(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text)
{
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        if (item->text(0) == text)
            return item;
    }
    return nullptr;
}

// The combo sits in column 1 of a top-level row. The result is null when the row is missing or its
// widget is not a QComboBox.
QComboBox* comboOf(QTreeWidget* tree, const QString& rowText)
{
    QTreeWidgetItem* row = rowNamed(tree, nullptr, rowText);
    return row ? qobject_cast<QComboBox*>(tree->itemWidget(row, 1)) : nullptr;
}

// Walks every row at any depth and prints each one whose first column starts with the fixed
// prefix.
void printReasons(QTreeWidget* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).startsWith(QStringLiteral("読み取り専用")))
            std::printf("  %s\n", qPrintable((*it)->text(0)));
    }
}

// Accepts only the exact words on and off; on anything else *on is left untouched.
bool onOff(const QString& word, bool* on)
{
    if (word != QLatin1String("on") && word != QLatin1String("off"))
        return false;
    *on = word == QLatin1String("on");
    return true;
}

// A user's click on a check box: only a box that can be clicked changes.
bool click(QTreeWidgetItem* item, int column, bool on, QString* refusal)
{
    // Both flags are needed, so a checkable row that is disabled is refused too.
    if (!(item->flags() & Qt::ItemIsUserCheckable) || !(item->flags() & Qt::ItemIsEnabled)) {
        *refusal = QStringLiteral("the check box is read-only");
        return false;
    }
    item->setCheckState(column, on ? Qt::Checked : Qt::Unchecked);
    return true;
}

// A null combo, as when comboOf finds no row, is refused like a disabled one. The name must match
// an entry exactly; otherwise the refusal lists every entry, separated by spaces.
bool choose(QComboBox* combo, const QString& name, QString* refusal)
{
    if (!combo || !combo->isEnabled()) {
        *refusal = QStringLiteral("the choice is read-only");
        return false;
    }
    const int index = combo->findText(name);
    if (index < 0) {
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names.append(combo->itemText(i));
        *refusal = QStringLiteral("%1 is not one of: %2").arg(name, names.join(QLatin1Char(' ')));
        return false;
    }
    combo->setCurrentIndex(index);
    return true;
}

} // namespace

// Returns 2 for bad usage or an unknown step, 1 when no project is found or any step failed, and 0
// otherwise.
int opRules(const QStringList& args)
{
    if (args.size() < 1) {
        std::fputs(rulesUsage, stderr);
        return 2;
    }
    const QString file = args.at(0);
    const bool module = file.endsWith(QLatin1String(".Build.cs"));
    if (!module && !file.endsWith(QLatin1String(".Target.cs"))) {
        std::fputs(rulesUsage, stderr);
        return 2;
    }
    // The search starts at the file's own folder and climbs upward.
    const QString uproject = findUProjectAbove(parentDirOf(file));
    if (uproject.isEmpty()) {
        std::fprintf(stderr, "kestrum-bench: no project above %s\n", qPrintable(file));
        return 1;
    }
    // Kept so the end can tell whether the steps changed the file.
    const QByteArray original = readAllBytes(file);
    Messages messages;
    UProjectFileUtility::openProject(uproject);
    // Installed after the project opens, so only messages from showing the view and from the steps
    // are collected.
    setStatusSink([&messages](EStatusLevel level, const QString& text, int) { messages.all.append({level, text}); });

    QWidget* view = nullptr;
    ItemL_Base* row = nullptr;
    // The module view gets a source-directory row carrying the rules file path; the target view
    // gets a target-rules row titled with the file's base name.
    if (module) {
        auto* folder = new ItemL_SourceDirectory(nullptr, parentDirOf(file), -1, 1);
        folder->buildCsPath = file;
        row = folder;
        view = new UIViewR_ModuleRules;
    } else {
        auto* target = new ItemL_TargetRules(nullptr, file);
        target->setText(0, baseNameOf(file));
        row = target;
        view = new UIViewR_TargetRules;
    }
    view->resize(600, 800);
    view->show();
    // Lets the view appear before timing starts, so shown covers only activate and the events it
    // queues.
    QCoreApplication::processEvents();
    // The GUI thread is busy for as long as the view takes to show the file, or a step to write it.
    QElapsedTimer timer;
    timer.start();
    dynamic_cast<IViewR*>(view)->activate(row);
    QCoreApplication::processEvents();
    const qint64 shown = timer.elapsed();
    auto* tree = view->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    std::printf("%s (shown in %lld ms)\n", qPrintable(file), shown);
    printReasons(tree);

    int failures = 0;
    // Each step uses two arguments, or three for dep and module, which also take on or off: "dep
    // Module01 off cpp NAME" runs two steps that use 3 and then 2 arguments.
    for (int i = 1; i < args.size();) {
        const QString op = args.at(i);
        const QString value = args.value(i + 1);
        bool on = false;
        QString refusal;
        QString step = op + QLatin1Char(' ') + value;
        int used = 2;
        // Marks where this step's messages begin.
        const int before = messages.all.size();
        timer.restart();
        // When the third word is neither on nor off, this branch is skipped and the step ends as
        // unknown, with exit code 2.
        if (module && op == QLatin1String("dep") && onOff(args.value(i + 2), &on)) {
            used = 3;
            step += QLatin1Char(' ') + args.value(i + 2);
            QTreeWidgetItem* group = rowNamed(tree, nullptr, QStringLiteral("Public 依存モジュール名"));
            QTreeWidgetItem* dep = group ? rowNamed(tree, group, value) : nullptr;
            // A listed name is clicked in column 0. An unlisted name goes through the picker's
            // result signal only for on, and is refused for off.
            if (dep) {
                click(dep, 0, on, &refusal);
            } else if (on) {
                // A name the view does not list comes from the module picker.
                UIDialog_ModuleSelect picker;
                picker.selectedModules = QStringList{value};
                emit appInstance->signal_UIDialog_ModuleSelect_Result(picker);
            } else {
                refusal = QStringLiteral("%1 is not listed").arg(value);
            }
        } else if (module && op == QLatin1String("cpp") && !value.isEmpty()) {
            // value must be one of the CppStandardVersion combo's entries.
            choose(comboOf(tree, QStringLiteral("CppStandardVersion")), value, &refusal);
        } else if (module && (op == QLatin1String("private-pch") || op == QLatin1String("shared-pch")) && onOff(value, &on)) {
            QTreeWidgetItem* group = rowNamed(tree, nullptr, QStringLiteral("プリコンパイル済みヘッダ"));
            QTreeWidgetItem* box = group ? rowNamed(tree, group, op == QLatin1String("private-pch")
                                                                     ? QStringLiteral("PrivatePCHHeaderFileを使用する")
                                                                     : QStringLiteral("SharedPCHHeaderFileを使用する"))
                                         : nullptr;
            // A missing group or row is reported as a read-only view.
            if (box)
                click(box, 1, on, &refusal);
            else
                refusal = QStringLiteral("the view is read-only");
        } else if (!module && op == QLatin1String("module") && onOff(args.value(i + 2), &on)) {
            used = 3;
            step += QLatin1Char(' ') + args.value(i + 2);
            QTreeWidgetItem* group = rowNamed(tree, nullptr, QStringLiteral("追加のモジュール名"));
            QTreeWidgetItem* box = group ? rowNamed(tree, group, value) : nullptr;
            if (box)
                click(box, 1, on, &refusal);
            else
                refusal = QStringLiteral("%1 is not a module of the project").arg(value);
        } else if (!module && op == QLatin1String("type") && !value.isEmpty()) {
            choose(comboOf(tree, QStringLiteral("ターゲットタイプ")), value, &refusal);
        } else {
            std::fprintf(stderr, "kestrum-bench rules: unknown step at \"%s\"\n%s", qPrintable(op), rulesUsage);
            return 2;
        }
        // Delivers queued events, so work set off by the change happens inside the timed span.
        QCoreApplication::processEvents();
        const qint64 took = timer.elapsed();
        // With no refusal and no messages the step reads "no change"; otherwise the last message
        // of the step sets the outcome text.
        QString outcome = refusal.isEmpty() ? QStringLiteral("no change") : QStringLiteral("refused: ") + refusal;
        bool failed = !refusal.isEmpty();
        for (int m = before; m < messages.all.size(); ++m) {
            const auto& message = messages.all.at(m);
            // Only Error-level messages mark a failure, but every level other than Info is printed
            // as "error".
            if (message.first == EStatusLevel::Error)
                failed = true;
            outcome = (message.first == EStatusLevel::Info ? QStringLiteral("written: ") : QStringLiteral("error: "))
                      + message.second;
        }
        failures += failed ? 1 : 0;
        std::printf("  %s: %s (%lld ms)\n", qPrintable(step), qPrintable(outcome), took);
        i += used;
    }
    // Compares the file with the bytes read before the view opened.
    std::printf("  file: %s\n", readAllBytes(file) == original ? "the same bytes as before the steps"
                                                                : "changed by the steps");
    std::fflush(stdout);
    delete view;
    delete row;
    return failures == 0 ? 0 : 1;
}
