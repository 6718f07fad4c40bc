#include "core/renames/BuildIncludeSettings.h"

#include "core/renames/RenamesScan.h"
#include "core/RuleFileLexer.h"

#include <QSet>
#include <algorithm>

namespace {

using RuleFileLexer::Tok;
using RuleFileLexer::Token;

// A value a rule file gives a setting: a number or a truth value, or unreadable.
const int kUnreadable = -1;
const int kLatest = 1000;

// Every value the rule file assigns to member, in file order; conditional tells whether one of
// the assignments may not run (inside an if, a loop or an #if region), so the default may hold.
QVector<int> assignedValues(const QList<Token>& all, const QString& text, const QString& member, bool* conditional)
{
    QList<Token> tokens;
    for (const Token& t : all) {
        if (RuleFileLexer::isCode(t))
            tokens.append(t);
    }
    // The constructor's body: ": base(Target) {"; deeper is a branch.
    int bodyDepth = 2;
    for (int k = 1; k + 1 < tokens.size(); ++k) {
        if (tokens.at(k).type == Tok::Ident && tokens.at(k).text == QLatin1String("base")
            && RuleFileLexer::isPunct(tokens.at(k - 1), ':') && RuleFileLexer::isPunct(tokens.at(k + 1), '(')) {
            bodyDepth = tokens.at(k).depth + 1;
            break;
        }
    }
    QVector<int> values;
    for (int k = 0; k + 1 < tokens.size(); ++k) {
        const Token& t = tokens.at(k);
        if (t.type != Tok::Ident || t.text != member || !RuleFileLexer::isPunct(tokens.at(k + 1), '='))
            continue;
        if (k > 0 && RuleFileLexer::isPunct(tokens.at(k - 1), '.')
            && !(k > 1 && tokens.at(k - 2).type == Tok::Ident && tokens.at(k - 2).text == QLatin1String("this")))
            continue; // another object's member (Target.bLegacy... in a module is read, not set)
        if (k + 2 < tokens.size() && RuleFileLexer::isPunct(tokens.at(k + 2), '='))
            continue; // a comparison
        const bool afterCondition = k > 0
            && (RuleFileLexer::isPunct(tokens.at(k - 1), ')')
                || (tokens.at(k - 1).type == Tok::Ident && tokens.at(k - 1).text == QLatin1String("else")));
        *conditional = *conditional || t.depth > bodyDepth || t.inIf || afterCondition;
        QStringList words;
        for (int j = k + 2; j < tokens.size() && !RuleFileLexer::isPunct(tokens.at(j), ';'); ++j)
            words.append(text.mid(tokens.at(j).start, tokens.at(j).end - tokens.at(j).start));
        const QString value = words.join(QString());
        int read = kUnreadable;
        if (value == QLatin1String("true"))
            read = 1;
        else if (value == QLatin1String("false"))
            read = 0;
        else if (value == QLatin1String("BuildSettingsVersion.Latest"))
            read = kLatest;
        else if (value.startsWith(QLatin1String("BuildSettingsVersion.V"))) {
            bool ok = false;
            const int version = value.mid(22).toInt(&ok);
            read = ok ? version : kUnreadable;
        }
        values.append(read);
    }
    return values;
}

// The truth values a switch can take: those assigned (both for one that cannot be read), and the
// default where no assignment or only a conditional one sets it.
QSet<bool> possible(const QVector<int>& values, bool conditional, const QSet<bool>& defaults)
{
    QSet<bool> result;
    for (int value : values) {
        if (value == kUnreadable)
            result << false << true;
        else
            result << (value != 0);
    }
    if (values.isEmpty() || conditional)
        result += defaults;
    return result;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

BuildIncludeSettings::BuildIncludeSettings(const ProjectScan& scan)
{
    // The targets' pairs (legacy public include paths, parent folder).
    QList<QPair<bool, bool>> pairs;
    for (const ParallelReader::File& file : scan.files) {
        if (!file.name.endsWith(QLatin1String(".Target.cs")))
            continue;
        const QString text = QString::fromUtf8(file.bytes);
        const QList<Token> tokens = RuleFileLexer::tokenize(text);
        bool versionConditional = false;
        QVector<int> versions = assignedValues(tokens, text, QStringLiteral("DefaultBuildSettings"), &versionConditional);
        if (versions.isEmpty() || versionConditional)
            versions.append(1); // the default of every target that does not say
        QSet<int> versionSet;
        for (int version : qAsConst(versions)) {
            if (version == kUnreadable)
                versionSet << 1 << 2 << kLatest;
            else
                versionSet << version;
        }
        bool publicConditional = false, parentConditional = false;
        const QVector<int> publicValues = assignedValues(tokens, text, QStringLiteral("bLegacyPublicIncludePaths"), &publicConditional);
        const QVector<int> parentValues = assignedValues(tokens, text, QStringLiteral("bLegacyParentIncludePaths"), &parentConditional);
        for (int version : qAsConst(versionSet)) {
            // V1 keeps the legacy public include paths, V4 and later drop the parent folder.
            for (bool legacyPublic : possible(publicValues, publicConditional, {version <= 1})) {
                for (bool parent : possible(parentValues, parentConditional, {version <= 3})) {
                    if (!pairs.contains(qMakePair(legacyPublic, parent)))
                        pairs.append(qMakePair(legacyPublic, parent));
                }
            }
        }
    }
    if (pairs.isEmpty())
        pairs.append(qMakePair(true, true)); // no target: the defaults of the oldest settings
    std::sort(pairs.begin(), pairs.end());

    // Each module's own switches: fixed, following the target, or open.
    const int count = scan.modules.size();
    QVector<QSet<bool>> publicOwn(count), parentOwn(count);
    QVector<bool> publicOpen(count), parentOpen(count);
    for (int i = 0; i < count; ++i) {
        const SourceModule& module = scan.modules.at(i);
        const auto it = scan.fileIndex.constFind(module.ruleFile);
        if (it == scan.fileIndex.constEnd())
            continue;
        const QString text = QString::fromUtf8(scan.files.at(*it).bytes);
        if (!text.contains(QLatin1String("bLegacyP")))
            continue;
        const QList<Token> tokens = RuleFileLexer::tokenize(text);
        bool conditional = false;
        const QVector<int> publicValues = assignedValues(tokens, text, QStringLiteral("bLegacyPublicIncludePaths"), &conditional);
        publicOwn[i] = possible(publicValues, false, {});
        publicOpen[i] = conditional;
        conditional = false;
        const QVector<int> parentValues = assignedValues(tokens, text, QStringLiteral("bLegacyParentIncludePaths"), &conditional);
        parentOwn[i] = possible(parentValues, false, {});
        parentOpen[i] = conditional;
    }
    // A module's switch with several values gives two readings: each open switch at its lowest,
    // then each at its highest.
    const auto valuesOf = [](const QSet<bool>& own, bool open, bool fromTarget) {
        QSet<bool> values = own;
        if (values.isEmpty() || open)
            values.insert(fromTarget);
        return values;
    };
    for (const auto& pair : qAsConst(pairs)) {
        for (int extreme = 0; extreme < 2; ++extreme) {
            Reading reading;
            reading.legacyPublic.resize(count);
            reading.parentFolder.resize(count);
            for (int i = 0; i < count; ++i) {
                const QSet<bool> pub = valuesOf(publicOwn.at(i), publicOpen.at(i), pair.first);
                const QSet<bool> par = valuesOf(parentOwn.at(i), parentOpen.at(i), pair.second);
                reading.legacyPublic[i] = pub.size() == 1 ? *pub.cbegin() : extreme == 1;
                reading.parentFolder[i] = par.size() == 1 ? *par.cbegin() : extreme == 1;
            }
            reading.label = QStringLiteral("bLegacyPublicIncludePaths=%1, bLegacyParentIncludePaths=%2")
                                .arg(yesNo(pair.first), yesNo(pair.second));
            bool known = false;
            for (const Reading& other : qAsConst(m_readings))
                known = known || (other.legacyPublic == reading.legacyPublic && other.parentFolder == reading.parentFolder);
            if (!known)
                m_readings.append(reading);
        }
    }
}

QStringList BuildIncludeSettings::legacyPublicFolders(const ProjectScan& scan, const QString& moduleFolder)
{
    // Folders of other platforms are left out by the build.
    static const QSet<QString> otherPlatforms{QStringLiteral("Mac"),     QStringLiteral("Linux"),
                                              QStringLiteral("LinuxArm64"), QStringLiteral("Android"),
                                              QStringLiteral("IOS"),     QStringLiteral("TVOS"),
                                              QStringLiteral("Apple"),   QStringLiteral("Unix")};
    const QString prefix = moduleFolder + QStringLiteral("/Public/");
    QStringList folders;
    for (const ParallelReader::Folder& folder : scan.folders) {
        if (!folder.path.startsWith(prefix))
            continue;
        bool excluded = false;
        for (const QStringRef& part : folder.path.midRef(prefix.size()).split(QLatin1Char('/')))
            excluded = excluded || otherPlatforms.contains(part.toString());
        if (!excluded)
            folders.append(folder.path);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}
