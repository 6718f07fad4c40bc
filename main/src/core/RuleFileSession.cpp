/*
 * Keeps one rule file's bytes, decoded text, encoding, parsed model and a map from each state
 * reached to the exact text it had. load reads and decodes the file, refusing any text that does
 * not encode back to the same bytes, then parses it. Every edit goes through apply. apply rereads
 * the file and reloads instead of writing when the bytes on disk differ, reuses the remembered
 * text of a state seen before, or else runs the edit and parses its result. apply moves the text,
 * bytes, model and seen map forward only after a successful write.
 */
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

} // namespace

RuleFileSession::RuleFileSession(const QString& path, RuleFile::Kind kind)
    : m_path(path)
    , m_kind(kind)
    , m_className(RuleFile::classNameFor(path, kind))
{
}

// Accepts a file only when encoding the decoded text gives back the very same bytes. A later write
// then changes nothing but the edited characters.
bool RuleFileSession::decode(const QByteArray& bytes, QString* text, QByteArray* codecName, bool* bom)
{
    SourceText probe;
    if (!decodeSourceText(bytes, detectSourceEncoding(bytes), &probe))
        return false;
    QTextCodec* codec = QTextCodec::codecForName(probe.codecName);
    if (!codec)
        return false;
    const int skip = probe.hadBom ? byteOrderMarkFor(probe.codecName).size() : 0;
    // The byte order mark is skipped by hand with skip, and IgnoreHeader keeps the codec from
    // handling it a second time.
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
    // A character the codec cannot represent fails the encode instead of being written as a
    // replacement.
    if (state.invalidChars != 0)
        return false;
    *bytes = (bom ? byteOrderMarkFor(codecName) : QByteArray()) + body;
    return true;
}

// Names are sorted and deduplicated, so texts that list the same names in a different order or
// twice give the same state. An absent setting becomes false or an empty string.
RuleFileSession::State RuleFileSession::stateOf(const RuleFile::Model& m)
{
    State state;
    for (const RuleFile::Entry& e : m.list.entries)
        state.names.append(e.name);
    state.names.sort();
    state.names.removeDuplicates();
    state.privatePch = m.privatePch.present;
    state.sharedPch = m.sharedPch.present;
    state.cppStandard = m.cppStandard.present ? m.cppStandard.value : QString();
    state.targetType = m.targetType.present ? m.targetType.value : QString();
    return state;
}

// Names are joined with a double quote, which a plain string's content cannot hold, and the fields
// with newlines, so separate names cannot run together in the key.
QString RuleFileSession::State::key() const
{
    return QStringList{names.join(QLatin1Char('"')), QString::number(privatePch), QString::number(sharedPch), cppStandard,
                       targetType}
        .join(QLatin1Char('\n'));
}

bool RuleFileSession::load()
{
    m_loaded = false;
    m_readError.clear();
    m_text.clear();
    m_bytes.clear();
    m_model = RuleFile::Model();
    m_model.kind = m_kind;
    // Texts remembered from an earlier reading no longer describe the file, so they are dropped.
    m_seen.clear();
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
    m_bytes = bytes;
    m_model = RuleFile::parse(m_text, m_kind, m_className);
    // The text as read is the first remembered state, so undoing every later edit restores it
    // exactly.
    m_seen.insert(stateOf(m_model).key(), m_text);
    m_loaded = true;
    return true;
}

QString RuleFileSession::readOnlyReason() const
{
    if (!m_loaded)
        return m_readError.isEmpty() ? Tr::tr("ファイルが読み込まれていません") : m_readError;
    return m_model.readOnlyReason;
}

RuleFileSession::Result RuleFileSession::apply(const EditFn& edit, const StateFn& asked)
{
    Result result;
    if (!m_loaded) {
        result.ok = false;
        result.message = readOnlyReason();
        return result;
    }
    // The file as it is now: another program may have changed it since we read it. The same
    // bytes are the same file, whatever a new guess at their encoding would say.
    QByteArray bytes;
    if (!FileReader::readAll(m_path, &bytes)) {
        result.ok = false;
        result.reloaded = true;
        result.message = Tr::tr("ファイルを読み込めません: %1").arg(m_path);
        load();
        return result;
    }
    // Bytes are compared, not decoded text, so a different guess at the encoding never hides an
    // outside change.
    if (bytes != m_bytes) {
        result.ok = false;
        result.reloaded = true;
        result.message = Tr::tr("ファイルが他で変更されていたため、読み直しました: %1").arg(m_path);
        load();
        return result;
    }

    // Back to a state written before: its very text, also where the edit itself could not be
    // made again (a name that is no identifier, a body the reader no longer follows).
    State wanted = stateOf(m_model);
    // The callback predicts the state the edit should reach from the current one. For example,
    // adding "UMG" and then removing it predicts the original key, and the original text comes
    // back with its comments and layout unchanged.
    asked(wanted);
    QString state = wanted.key();
    QString next;
    const auto seen = m_seen.constFind(state);
    if (seen != m_seen.constEnd()) {
        next = *seen;
    } else {
        QString error;
        next = edit(m_text, &error);
        if (!error.isEmpty()) {
            result.ok = false;
            result.message = error;
            return result;
        }
        // The edited text is parsed and keyed. If that state was reached before, its earlier text
        // is used instead, so the same state always maps to one text.
        state = stateOf(RuleFile::parse(next, m_kind, m_className)).key();
        const auto again = m_seen.constFind(state);
        if (again != m_seen.constEnd())
            next = *again;
    }
    // An edit that changes nothing returns without writing or marking the result changed.
    if (next == m_text)
        return result;
    // Parsed before writing, so the stored model always describes the text that was written.
    const RuleFile::Model model = RuleFile::parse(next, m_kind, m_className);

    QByteArray out;
    if (!encode(next, m_codec, m_bom, &out)) {
        result.ok = false;
        result.message = Tr::tr("元の文字コードで書き込めません: %1").arg(m_path);
        return result;
    }
    // After a failed write the session reloads, so it matches whatever is now on disk.
    if (!writeAllBytes(m_path, out)) {
        result.ok = false;
        result.reloaded = true;
        result.message = Tr::tr("書き込みに失敗しました: %1").arg(m_path);
        load();
        return result;
    }
    m_seen.insert(state, next);
    m_text = next;
    m_bytes = out;
    m_model = model;
    result.changed = true;
    return result;
}

RuleFileSession::Result RuleFileSession::setEntry(const QString& name, bool on, const QStringList& order)
{
    if (on) {
        // The prediction sorts and deduplicates as stateOf does; without this its key would not
        // match a parsed state.
        return apply([=](const QString& text, QString* error) {
            return RuleFile::addEntries(text, m_kind, m_className, {name}, order, error);
        }, [=](State& state) {
            state.names.append(name);
            state.names.sort();
            state.names.removeDuplicates();
        });
    }
    return apply([=](const QString& text, QString* error) {
        return RuleFile::removeEntry(text, m_kind, m_className, name, error);
    }, [=](State& state) { state.names.removeAll(name); });
}

RuleFileSession::Result RuleFileSession::addEntries(const QStringList& names, const QStringList& order)
{
    return apply([=](const QString& text, QString* error) {
        return RuleFile::addEntries(text, m_kind, m_className, names, order, error);
    }, [=](State& state) {
        state.names.append(names);
        state.names.sort();
        state.names.removeDuplicates();
    });
}

RuleFileSession::Result RuleFileSession::setCppStandard(int index)
{
    return apply([=](const QString& text, QString* error) {
        return RuleFile::setCppStandard(text, m_className, index, error);
    }, [=](State& state) {
        // A value outside the names is no state: the edit refuses it.
        state.cppStandard = index < 0 || index >= cppStandardNames.size() ? QStringLiteral("?")
                            : index > 0                                    ? cppStandardNames.at(index)
                                                                           : QString();
    });
}

RuleFileSession::Result RuleFileSession::setPch(bool shared, bool on, const QString& moduleName)
{
    return apply([=](const QString& text, QString* error) {
        return RuleFile::setPch(text, m_className, shared, on, moduleName, error);
    }, [=](State& state) { (shared ? state.sharedPch : state.privatePch) = on; });
}

RuleFileSession::Result RuleFileSession::setTargetType(int index)
{
    return apply([=](const QString& text, QString* error) {
        return RuleFile::setTargetType(text, m_className, index, error);
    }, [=](State& state) { state.targetType = targetTypeNames.value(index, QStringLiteral("?")); });
}
