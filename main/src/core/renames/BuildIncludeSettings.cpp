#include "core/renames/BuildIncludeSettings.h"

#include "core/renames/RenamesScan.h"
#include "core/RuleFileLexer.h"
#include "platform/FileReader.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

using RuleFileLexer::Tok;
using RuleFileLexer::Token;

// What a rule file assigns: a version number, a truth value (0 or 1), Latest or unreadable.
const int kUnreadable = -1;
const int kLatest = 1000;
const int kNewest = 5; // the newest BuildSettingsVersion an engine the program knows defines

// The settings the look-up reads, in this order.
const QStringList& members()
{
    static const QStringList names{QStringLiteral("DefaultBuildSettings"), QStringLiteral("bLegacyPublicIncludePaths"),
                                   QStringLiteral("bLegacyParentIncludePaths")};
    return names;
}
enum Member { Version, Public, Parent };

// One setting as a rule file gives it: the values assigned, and whether the value it inherits
// (the default) may hold too: nothing assigns it, or an assignment may not run.
struct Setting
{
    QVector<int> values;
    bool open = false;
    bool inherits() const { return values.isEmpty() || open; }
};

int valueOf(const QString& value)
{
    if (value == QLatin1String("true"))
        return 1;
    if (value == QLatin1String("false"))
        return 0;
    if (value == QLatin1String("BuildSettingsVersion.Latest"))
        return kLatest;
    if (value.startsWith(QLatin1String("BuildSettingsVersion.V"))) {
        bool ok = false;
        const int version = value.mid(22).toInt(&ok);
        return ok ? version : kUnreadable;
    }
    return kUnreadable;
}

// The value of an assignment whose "=" stands at code token k.
int assignedAt(const RuleFileLexer::Scan& sc, const QString& text, int k)
{
    QString value;
    for (int j = k + 1; j < sc.size() && !RuleFileLexer::isPunct(sc.at(j), ';'); ++j)
        value += text.midRef(sc.at(j).start, sc.at(j).end - sc.at(j).start);
    return valueOf(value);
}

// Whether a statement starting at code token k may not run: inside an if, a loop or an #if
// region (deeper than the body), or right after a condition without braces.
bool conditionalAt(const RuleFileLexer::Scan& sc, int k, int bodyDepth)
{
    const Token& t = sc.at(k);
    const bool afterCondition = k > 0 && (RuleFileLexer::isPunct(sc.at(k - 1), ')') || RuleFileLexer::isIdent(sc.at(k - 1), "else"));
    return t.depth > bodyDepth || t.inIf || afterCondition;
}

// The statement start of the member at code token k ("this.X" starts at "this").
int statementStart(const RuleFileLexer::Scan& sc, int k)
{
    return k > 1 && RuleFileLexer::isPunct(sc.at(k - 1), '.') ? k - 2 : k;
}

// Whether code token k names a member that an assignment sets (not "==").
bool assigns(const RuleFileLexer::Scan& sc, int k)
{
    return k + 1 < sc.size() && RuleFileLexer::isPunct(sc.at(k + 1), '=')
        && !(k + 2 < sc.size() && RuleFileLexer::isPunct(sc.at(k + 2), '='));
}

// A value a static helper function sets on the rules it is handed (Target.DefaultBuildSettings =
// ...): it holds where a rule file calls the helper by name.
struct HelperValue
{
    QString function;
    int member = 0;
    int value = kUnreadable;
    bool forTargets = true;
    bool forModules = true;
    bool conditional = false;
};

// The static functions of a rule file that assign the settings on one of their parameters.
QVector<HelperValue> helperValues(const RuleFileLexer::Scan& sc, const QString& text)
{
    QVector<HelperValue> found;
    for (int k = 0; k + 1 < sc.size(); ++k) {
        if (sc.at(k).type != Tok::Ident || !RuleFileLexer::isPunct(sc.at(k + 1), '('))
            continue;
        const int close = sc.matching(k + 1);
        if (close < 0 || close + 1 >= sc.size() || !RuleFileLexer::isPunct(sc.at(close + 1), '{'))
            continue;
        // A declaration: the words before the name back to the previous statement hold "static".
        bool isStatic = false;
        for (int j = k - 1; j >= 0 && !RuleFileLexer::isPunct(sc.at(j), ';') && !RuleFileLexer::isPunct(sc.at(j), '{')
             && !RuleFileLexer::isPunct(sc.at(j), '}');
             --j)
            isStatic = isStatic || RuleFileLexer::isIdent(sc.at(j), "static");
        const int bodyEnd = sc.matching(close + 1);
        if (!isStatic || bodyEnd < 0)
            continue;
        // The parameters: the last word of each is its name, the words before it its type.
        QHash<QString, QString> typeOf;
        QString type, last;
        for (int j = k + 2; j <= close; ++j) {
            const Token& t = sc.at(j);
            if (t.type == Tok::Ident) {
                type += last;
                last = t.text;
            } else if (RuleFileLexer::isPunct(t, ',') || j == close) {
                if (!last.isEmpty())
                    typeOf.insert(last, type);
                type.clear();
                last.clear();
            }
        }
        const int bodyDepth = sc.at(close + 1).depth + 1;
        for (int j = close + 2; j + 2 < bodyEnd; ++j) {
            if (sc.at(j).type != Tok::Ident || !typeOf.contains(sc.at(j).text) || !RuleFileLexer::isPunct(sc.at(j + 1), '.'))
                continue;
            const int member = members().indexOf(sc.at(j + 2).text);
            if (member < 0 || !assigns(sc, j + 2))
                continue;
            HelperValue value;
            value.function = sc.at(k).text;
            value.member = member;
            value.value = assignedAt(sc, text, j + 3);
            const QString& paramType = typeOf.value(sc.at(j).text);
            value.forTargets = !paramType.contains(QLatin1String("ModuleRules"));
            value.forModules = !paramType.contains(QLatin1String("TargetRules"));
            value.conditional = conditionalAt(sc, j, bodyDepth);
            found.append(value);
        }
        k = bodyEnd;
    }
    return found;
}

// The settings a target's or module's rule file gives: its own assignments ("X = ..." or
// "this.X = ..."; another object's member is not its own) and those of the helpers it calls.
QVector<Setting> settingsOf(const QString& text, const QVector<HelperValue>& helpers, bool target,
                            QSet<QString>* calledHelpers)
{
    QVector<Setting> settings(members().size());
    bool mayCall = false;
    for (const HelperValue& helper : helpers)
        mayCall = mayCall || text.contains(helper.function);
    bool names = mayCall;
    for (const QString& member : members())
        names = names || text.contains(member);
    if (!names)
        return settings;
    const RuleFileLexer::Scan sc = RuleFileLexer::scan(text);
    // The constructor's body: ": base(Target) {"; deeper is a branch.
    int bodyDepth = 2;
    for (int k = 1; k + 1 < sc.size(); ++k) {
        if (RuleFileLexer::isIdent(sc.at(k), "base") && RuleFileLexer::isPunct(sc.at(k - 1), ':')
            && RuleFileLexer::isPunct(sc.at(k + 1), '(')) {
            bodyDepth = sc.at(k).depth + 1;
            break;
        }
    }
    for (int k = 0; k + 1 < sc.size(); ++k) {
        const Token& t = sc.at(k);
        if (t.type != Tok::Ident)
            continue;
        const int member = members().indexOf(t.text);
        if (member >= 0 && assigns(sc, k)) {
            if (k > 0 && RuleFileLexer::isPunct(sc.at(k - 1), '.') && !(k > 1 && RuleFileLexer::isIdent(sc.at(k - 2), "this")))
                continue; // another object's member (Target.bLegacy... in a module is read, not set)
            Setting& setting = settings[member];
            setting.open = setting.open || conditionalAt(sc, statementStart(sc, k), bodyDepth);
            setting.values.append(assignedAt(sc, text, k + 1));
            continue;
        }
        if (!mayCall || !RuleFileLexer::isPunct(sc.at(k + 1), '('))
            continue;
        for (const HelperValue& helper : helpers) {
            if (helper.function != t.text || !(target ? helper.forTargets : helper.forModules))
                continue;
            calledHelpers->insert(helper.function);
            Setting& setting = settings[helper.member];
            setting.open = setting.open || helper.conditional || conditionalAt(sc, statementStart(sc, k), bodyDepth);
            setting.values.append(helper.value);
        }
    }
    return settings;
}

// A helper no rule file calls by name may still run through another: its values may hold, and so
// may the default.
void addUncalled(QVector<Setting>& settings, const QVector<HelperValue>& helpers, const QSet<QString>& called, bool target)
{
    for (const HelperValue& helper : helpers) {
        if (called.contains(helper.function) || !(target ? helper.forTargets : helper.forModules))
            continue;
        settings[helper.member].values.append(helper.value);
        settings[helper.member].open = true;
    }
}

// The versions a version setting may hold (Latest by the engine, every one for an unreadable
// value), with the inherited one where it may hold (-1 when that is to be looked up elsewhere).
QSet<int> versionsOf(const Setting& setting, const QVector<int>& latest, int inherited)
{
    QSet<int> versions;
    for (int value : setting.values) {
        if (value == kLatest) {
            for (int version : latest)
                versions.insert(version);
        } else if (value == kUnreadable) {
            for (int version = 1; version <= kNewest; ++version)
                versions.insert(version);
        } else {
            versions.insert(value);
        }
    }
    if (setting.inherits())
        versions.insert(inherited);
    return versions;
}

// The truth values a switch may take: those assigned (both for one that cannot be read), and the
// inherited one where it may hold.
QSet<bool> switchesOf(const Setting& setting, bool inherited)
{
    QSet<bool> result;
    for (int value : setting.values) {
        if (value == kUnreadable || value == kLatest)
            result << false << true;
        else
            result << (value != 0);
    }
    if (setting.inherits())
        result << inherited;
    return result;
}

// The switches' defaults of a version.
bool publicBelow(int version)
{
    return version < 2;
}
bool parentBelow(int version)
{
    return version < 3;
}

QString engineAssociationOf(const QString& projectDir)
{
    if (projectDir.isEmpty())
        return QString();
    const QStringList found = QDir(projectDir).entryList({QStringLiteral("*.uproject")}, QDir::Files, QDir::Name);
    QByteArray bytes;
    if (found.isEmpty() || FileReader::read(projectDir + QLatin1Char('/') + found.first(), &bytes) != FileReader::Result::Ok)
        return QString();
    return QJsonDocument::fromJson(bytes).object().value(QStringLiteral("EngineAssociation")).toString();
}

} // namespace

QVector<int> BuildIncludeSettings::latestVersions(const QString& engineAssociation)
{
    static const QRegularExpression release(QStringLiteral("^(\\d+)\\.(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = release.match(engineAssociation.trimmed());
    if (match.hasMatch()) {
        const int major = match.captured(1).toInt();
        const int minor = match.captured(2).toInt();
        if (major == 4 || (major == 5 && minor <= 1))
            return {2};
        if (major == 5 && minor <= 4)
            return {minor + 1}; // 5.2: V3, 5.3: V4, 5.4: V5
    }
    QVector<int> every;
    for (int version = 2; version <= kNewest; ++version)
        every.append(version);
    return every;
}

BuildIncludeSettings::BuildIncludeSettings(const ProjectScan& scan)
    : m_none{LegacyPublic | LegacyParent}
{
    const QVector<int> latest = latestVersions(engineAssociationOf(scan.projectDir));
    QVector<HelperValue> helpers;
    for (const ParallelReader::File& file : scan.files) {
        if (!file.name.endsWith(QLatin1String(".cs"), Qt::CaseInsensitive) || !file.bytes.contains("static"))
            continue;
        const QString text = QString::fromUtf8(file.bytes);
        helpers += helperValues(RuleFileLexer::scan(text), text);
    }

    // The switches each target may give its modules.
    struct TargetReading
    {
        bool legacyPublic, legacyParent;
        bool operator==(const TargetReading& o) const { return legacyPublic == o.legacyPublic && legacyParent == o.legacyParent; }
    };
    QSet<QString> called;
    QVector<QVector<Setting>> targets;
    for (const ParallelReader::File& file : scan.files) {
        if (file.name.endsWith(QLatin1String(".Target.cs")))
            targets.append(settingsOf(QString::fromUtf8(file.bytes), helpers, true, &called));
    }
    for (QVector<Setting>& target : targets)
        addUncalled(target, helpers, called, true);
    QVector<TargetReading> targetReadings;
    for (const QVector<Setting>& target : qAsConst(targets)) {
        for (int version : versionsOf(target.at(Version), latest, 1)) {
            for (bool pub : switchesOf(target.at(Public), publicBelow(version))) {
                for (bool parent : switchesOf(target.at(Parent), parentBelow(version))) {
                    if (!targetReadings.contains({pub, parent}))
                        targetReadings.append({pub, parent});
                }
            }
        }
    }
    if (targetReadings.isEmpty())
        targetReadings.append({true, true}); // no target: the defaults of the oldest settings

    // Each module's own settings override its target's.
    const int count = scan.modules.size();
    QVector<QVector<Setting>> modules(count, QVector<Setting>(members().size()));
    called.clear();
    for (int i = 0; i < count; ++i) {
        const auto it = scan.fileIndex.constFind(scan.modules.at(i).ruleFile);
        if (it != scan.fileIndex.constEnd())
            modules[i] = settingsOf(QString::fromUtf8(scan.files.at(*it).bytes), helpers, false, &called);
    }
    m_readings.resize(count);
    for (int i = 0; i < count; ++i) {
        QVector<Setting>& own = modules[i];
        addUncalled(own, helpers, called, false);
        QSet<int> readings;
        for (const TargetReading& target : qAsConst(targetReadings)) {
            // -1: the version the module inherits leaves the switches to the target.
            for (int version : versionsOf(own.at(Version), latest, -1)) {
                const bool pubDefault = version < 0 ? target.legacyPublic : publicBelow(version);
                const bool parentDefault = version < 0 ? target.legacyParent : parentBelow(version);
                for (bool pub : switchesOf(own.at(Public), pubDefault)) {
                    for (bool parent : switchesOf(own.at(Parent), parentDefault))
                        readings.insert((pub ? LegacyPublic : 0) | (parent ? LegacyParent : 0));
                }
            }
        }
        m_readings[i] = QVector<int>(readings.cbegin(), readings.cend());
        std::sort(m_readings[i].begin(), m_readings[i].end());
    }
}

const QVector<int>& BuildIncludeSettings::readingsOf(int module) const
{
    return module < 0 ? m_none : m_readings.at(module);
}

QString BuildIncludeSettings::label(int reading)
{
    const auto yesNo = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("bLegacyPublicIncludePaths=%1, bLegacyParentIncludePaths=%2")
        .arg(yesNo(reading & LegacyPublic), yesNo(reading & LegacyParent));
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
