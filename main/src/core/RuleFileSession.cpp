#include "core/RuleFileSession.h"

#include "core/FileIO.h"
#include "core/TextEncoding.h"
#include "core/UnrealNames.h"
#include "platform/FileReader.h"
#include "core/SourceText.h"

#include <QCoreApplication>
#include <QTextCodec>

namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(RuleFileSession)
};

QByteArray bomBytes(const QByteArray& codecName)
{
    if (codecName == "UTF-8")
        return QByteArray("\xEF\xBB\xBF", 3);
    if (codecName == "UTF-16LE")
        return QByteArray("\xFF\xFE", 2);
    if (codecName == "UTF-16BE")
        return QByteArray("\xFE\xFF", 2);
    return QByteArray();
}

// 7-bit text needs no guessing; zero bytes mark UTF-16 without a byte-order mark.
int detectedEncodingOf(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if ((c & 0x80) || c == '\x1B' || c == '\0')
            return detectEncodingOfBytes(bytes);
    }
    return EDetectedEncoding::Ascii;
}

// True when two texts give the same list, settings and read-only parts.
bool readsAlike(const QString& a, const QString& b, RuleFile::Kind kind)
{
    auto signature = [kind](const QString& text) {
        const RuleFile::Model m = RuleFile::parse(text, kind);
        QStringList names;
        for (const RuleFile::Entry& e : m.list.entries)
            names.append(e.name);
        names.sort();
        names << m.readOnlyReason << m.list.readOnlyReason << m.cppStandard.value << m.targetType.value
              << QString::number(m.privatePch.present) << QString::number(m.sharedPch.present)
              << QString::number(m.cppStandard.present) << QString::number(m.targetType.present);
        return names;
    };
    return signature(a) == signature(b);
}

} // namespace

RuleFileSession::RuleFileSession(const QString& path, RuleFile::Kind kind)
    : m_path(path)
    , m_kind(kind)
{
}

bool RuleFileSession::decode(const QByteArray& bytes, QString* text, QByteArray* codecName, bool* bom)
{
    SourceText probe;
    if (!decodeSourceText(bytes, detectedEncodingOf(bytes), &probe))
        return false;
    QTextCodec* codec = QTextCodec::codecForName(probe.codecName);
    if (!codec)
        return false;
    const int skip = probe.hadBom ? bomBytes(probe.codecName).size() : 0;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    *text = codec->toUnicode(bytes.constData() + skip, bytes.size() - skip, &state);
    *codecName = probe.codecName;
    *bom = probe.hadBom;
    // The whole text, line ends included, must give back the very bytes.
    QByteArray again;
    return encode(*text, *codecName, *bom, &again) && again == bytes;
}

bool RuleFileSession::encode(const QString& text, const QByteArray& codecName, bool bom, QByteArray* bytes)
{
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    if (!codec)
        return false;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray body = codec->fromUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars != 0)
        return false;
    *bytes = (bom ? bomBytes(codecName) : QByteArray()) + body;
    return true;
}

bool RuleFileSession::load()
{
    m_loaded = false;
    m_readError.clear();
    m_text.clear();
    m_model = RuleFile::Model();
    m_model.kind = m_kind;
    m_changes.clear();
    QByteArray bytes;
    if (!FileReader::readAll(m_path, &bytes)) {
        m_readError = Tr::tr("ファイルを読み込めません: %1").arg(m_path);
        return false;
    }
    if (!decode(bytes, &m_text, &m_codec, &m_bom)) {
        m_text.clear();
        m_readError = Tr::tr("文字コードを判別できないため編集できません: %1").arg(m_path);
        return false;
    }
    m_model = RuleFile::parse(m_text, m_kind);
    m_loaded = true;
    return true;
}

QString RuleFileSession::readOnlyReason() const
{
    if (!m_loaded)
        return m_readError.isEmpty() ? Tr::tr("ファイルが読み込まれていません") : m_readError;
    return m_model.readOnlyReason;
}

RuleFileSession::Change RuleFileSession::changeBetween(const QString& oldText, const QString& newText)
{
    int prefix = 0;
    const int shortest = qMin(oldText.size(), newText.size());
    while (prefix < shortest && oldText.at(prefix) == newText.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shortest - prefix && oldText.at(oldText.size() - 1 - suffix) == newText.at(newText.size() - 1 - suffix))
        ++suffix;
    Change change;
    change.removed = oldText.mid(prefix, oldText.size() - prefix - suffix);
    change.inserted = newText.mid(prefix, newText.size() - prefix - suffix);
    // A line added or taken away is found again by the lines around it: the same change,
    // moved back to the start of its line where the text allows.
    if (change.removed.isEmpty() != change.inserted.isEmpty()) {
        QString& moved = change.removed.isEmpty() ? change.inserted : change.removed;
        while (prefix > 0 && oldText.at(prefix - 1) != QLatin1Char('\n') && oldText.at(prefix - 1) == moved.back()) {
            moved = oldText.at(prefix - 1) + moved.chopped(1);
            --prefix;
            ++suffix;
        }
    }
    const int wide = 64;
    change.beforeWide = newText.mid(qMax(0, prefix - wide), qMin(wide, prefix));
    change.afterWide = newText.mid(newText.size() - suffix, qMin(wide, suffix));
    // As little context as makes the place unique, so that edits nearby spoil it seldom.
    for (int width = 8;; width *= 2) {
        change.before = newText.mid(qMax(0, prefix - width), qMin(width, prefix));
        change.after = newText.mid(newText.size() - suffix, qMin(width, suffix));
        const QString needle = change.before + change.inserted + change.after;
        const int first = newText.indexOf(needle);
        if (newText.indexOf(needle, first + 1) < 0 || (width >= prefix && width >= suffix))
            break;
    }
    return change;
}

bool RuleFileSession::undoChange(const QString& text, const Change& change, QString* out)
{
    // The place with the context on both sides; else with a wider context on one side, when
    // another edit changed the text on the other.
    const QString candidates[3][2] = {{change.before, change.after},
                                      {change.beforeWide, QString()},
                                      {QString(), change.afterWide}};
    for (const auto& context : candidates) {
        if (context[0].isEmpty() && context[1].isEmpty())
            continue;
        const QString needle = context[0] + change.inserted + context[1];
        const int at = text.indexOf(needle);
        if (at < 0 || text.indexOf(needle, at + 1) >= 0)
            continue;
        *out = text;
        out->replace(at + context[0].size(), change.inserted.size(), change.removed);
        return true;
    }
    return false;
}

RuleFileSession::Result RuleFileSession::apply(const QList<Step>& steps)
{
    Result result;
    if (!m_loaded) {
        result.ok = false;
        result.message = readOnlyReason();
        return result;
    }
    // The file as it is now: another program may have changed it since we read it.
    QByteArray bytes;
    QString current;
    QByteArray codec;
    bool bom = false;
    if (!FileReader::readAll(m_path, &bytes) || !decode(bytes, &current, &codec, &bom)) {
        result.ok = false;
        result.reloaded = true;
        result.message = Tr::tr("ファイルを読み込めません: %1").arg(m_path);
        load();
        return result;
    }
    if (current != m_text || codec != m_codec || bom != m_bom) {
        result.ok = false;
        result.reloaded = true;
        result.message = Tr::tr("ファイルが他で変更されていたため、読み直しました: %1").arg(m_path);
        load();
        return result;
    }

    QString next = current;
    QList<QPair<QString, Change>> changes;
    for (const Step& step : steps) {
        QString error;
        const QString before = next;
        next = step.edit(before, &error);
        if (!error.isEmpty()) {
            result.ok = false;
            result.message = error;
            return result;
        }
        // Taking back the previous edit of the same thing gives back its very characters, when
        // the file then reads as the edit would make it read.
        const auto previous = m_changes.constFind(step.key);
        QString undone;
        if (previous != m_changes.constEnd() && previous->oldState == step.newState && previous->newState == step.oldState
            && undoChange(before, *previous, &undone) && readsAlike(undone, next, m_kind))
            next = undone;
        if (next == before)
            continue;
        Change change = changeBetween(before, next);
        change.oldState = step.oldState;
        change.newState = step.newState;
        changes.append({step.key, change});
    }
    if (next == current)
        return result;

    QByteArray out;
    if (!encode(next, m_codec, m_bom, &out)) {
        result.ok = false;
        result.message = Tr::tr("元の文字コードで書き込めません: %1").arg(m_path);
        return result;
    }
    if (!writeAllBytes(m_path, out)) {
        result.ok = false;
        result.reloaded = true;
        result.message = Tr::tr("書き込みに失敗しました: %1").arg(m_path);
        load();
        return result;
    }
    for (const auto& change : qAsConst(changes))
        m_changes.insert(change.first, change.second);
    m_text = next;
    m_model = RuleFile::parse(m_text, m_kind);
    result.changed = true;
    return result;
}

QString RuleFileSession::entryKey(const QString& name, int occurrence)
{
    return QStringLiteral("entry:%1:%2").arg(name).arg(occurrence);
}

RuleFileSession::Result RuleFileSession::setEntry(const QString& name, bool on, const QStringList& order, int occurrence)
{
    const QString off = QStringLiteral("off");
    const QString onState = QStringLiteral("on");
    if (on) {
        return apply({{entryKey(name, occurrence), off, onState, [=](const QString& text, QString* error) {
                           return RuleFile::addEntries(text, m_kind, {name}, order, error);
                       }}});
    }
    return apply({{entryKey(name, occurrence), onState, off, [=](const QString& text, QString* error) {
                       return RuleFile::removeEntry(text, m_kind, name, occurrence, error);
                   }}});
}

RuleFileSession::Result RuleFileSession::addEntries(const QStringList& names, const QStringList& order)
{
    // One step per name, so that each can be switched off again to the very characters.
    QList<Step> steps;
    for (const QString& name : names) {
        steps.append({entryKey(name, 0), QStringLiteral("off"), QStringLiteral("on"), [=](const QString& text, QString* error) {
                          return RuleFile::addEntries(text, m_kind, {name}, order, error);
                      }});
    }
    return apply(steps);
}

RuleFileSession::Result RuleFileSession::setCppStandard(int index)
{
    const RuleFile::Setting& st = m_model.cppStandard;
    const QString oldState = st.present ? st.value : cppStandardNames.value(0);
    return apply({{QStringLiteral("cpp"), oldState, cppStandardNames.value(index),
                   [=](const QString& text, QString* error) { return RuleFile::setCppStandard(text, index, error); }}});
}

RuleFileSession::Result RuleFileSession::setPch(bool shared, bool on, const QString& moduleName)
{
    const RuleFile::Setting& st = shared ? m_model.sharedPch : m_model.privatePch;
    return apply({{shared ? QStringLiteral("sharedPch") : QStringLiteral("privatePch"),
                   st.present ? QStringLiteral("on") : QStringLiteral("off"), on ? QStringLiteral("on") : QStringLiteral("off"),
                   [=](const QString& text, QString* error) { return RuleFile::setPch(text, shared, on, moduleName, error); }}});
}

RuleFileSession::Result RuleFileSession::setTargetType(int index)
{
    const RuleFile::Setting& st = m_model.targetType;
    return apply({{QStringLiteral("type"), st.present ? st.value : QString(), targetTypeNames.value(index),
                   [=](const QString& text, QString* error) { return RuleFile::setTargetType(text, index, error); }}});
}
