#include "core/IniFile.h"

#include "core/FileIO.h"
#include "platform/FileReader.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>

QStringList IniSection::values(const QString& key) const
{
    QStringList result;
    for (const IniEntry& entry : entries) {
        if (entry.first == key)
            result.append(entry.second);
    }
    return result;
}

void IniSection::addEntry(const QString& key, const QString& value)
{
    entries.append(IniEntry(key, value));
}

IniEntry* IniSection::findEntry(const QString& key, const QString& value)
{
    for (IniEntry& entry : entries) {
        if (entry.first == key && entry.second == value)
            return &entry;
    }
    return nullptr;
}

void IniSection::removeEntry(const QString& key, const QString& value)
{
    entries.removeAll(IniEntry(key, value));
}

IniFile::IniFile() = default;

IniFile::IniFile(const QString& path)
{
    load(path);
}

IniFile::~IniFile()
{
    clear();
}

void IniFile::clear()
{
    qDeleteAll(sectionOrder);
    sectionOrder.clear();
    sections.clear();
    leadingLines.clear();
}

namespace {

// The engine writes some ini files as UTF-16 with a byte-order mark; the rest are UTF-8, with
// or without one. A UTF-32 mark is honoured like every other text read. Text that is not valid
// in its encoding is refused rather than decoded with replacement characters, which a later save
// would write over the user's bytes.
bool decodeIniText(const QByteArray& bytes, QString& text)
{
    QTextCodec* codec = nullptr;
    int skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        codec = QTextCodec::codecForName("UTF-8");
        skip = 3;
    } else if (bytes.startsWith(QByteArray("\xFF\xFE\0\0", 4))) {
        // Before the UTF-16 mark, which begins the same way.
        codec = QTextCodec::codecForName("UTF-32LE");
        skip = 4;
    } else if (bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4))) {
        codec = QTextCodec::codecForName("UTF-32BE");
        skip = 4;
    } else if (bytes.startsWith("\xFF\xFE")) {
        codec = QTextCodec::codecForName("UTF-16LE");
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        codec = QTextCodec::codecForName("UTF-16BE");
        skip = 2;
    } else {
        codec = QTextCodec::codecForName("UTF-8");
    }
    if (!codec)
        return false;

    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    text = codec->toUnicode(bytes.constData() + skip, bytes.size() - skip, &state);
    // A lone UTF-16 surrogate has no UTF-8 form either.
    return state.invalidChars == 0 && state.remainingChars == 0 && QStringView(text).isValidUtf16();
}

} // namespace

bool IniFile::load(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;

    // An existing file that cannot be read must not turn into an empty document: saving that
    // would wipe the file.
    QByteArray bytes;
    if (FileReader::read(path, &bytes) != FileReader::Result::Ok) {
        qDebug() << "error readAllLines:" << path;
        return false;
    }
    if (!loadBytes(bytes)) {
        qDebug() << "ini file is not UTF-8 or UTF-16 text:" << path;
        return false;
    }
    this->path = path;
    return true;
}

bool IniFile::loadBytes(const QByteArray& bytes)
{
    QString text;
    if (!decodeIniText(bytes, text))
        return false;

    clear();
    static const QRegularExpression headerPattern(QStringLiteral("^\\[(.*)\\]"));
    IniSection* current = nullptr;
    // Lines end in LF, CR LF or a lone CR (old Mac files); all three end a line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // A line of blanks is as empty as an empty one; as an entry it would come back as "   =".
        if (line.trimmed().isEmpty())
            continue;

        const QRegularExpressionMatch header = headerPattern.match(line);
        if (header.hasMatch()) {
            current = new IniSection;
            current->name = header.captured(1);
            // Text after the "]" (a comment) is kept with the header.
            current->headerTail = line.mid(header.capturedEnd(0));
            sectionOrder.append(current);
            continue;
        }
        if (!current) {
            leadingLines.append(line);
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            current->entries.append(IniEntry(line, QString()));
        else
            current->entries.append(IniEntry(line.left(equals), line.mid(equals + 1)));
    }

    for (IniSection* section : qAsConst(sectionOrder))
        sections.insert(section->name, section);
    return true;
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const QString& line : qAsConst(leadingLines))
        text += line + QLatin1Char('\n');
    for (const IniSection* section : qAsConst(sectionOrder)) {
        text += QLatin1Char('[') + section->name + QLatin1Char(']') + section->headerTail + QLatin1Char('\n');
        for (const IniEntry& entry : section->entries)
            text += entry.first + QLatin1Char('=') + entry.second + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    // Like every rewritten engine file: UTF-8 with a byte-order mark (none on an empty file).
    if (text.isEmpty())
        return QByteArray();
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool IniFile::save()
{
    if (path.isEmpty()) {
        qDebug() << "file.open error: " << path;
        return false;
    }
    return writeAllBytes(path, toBytes());
}

IniSection* IniFile::section(const QString& name)
{
    IniSection* found = sections.value(name, nullptr);
    if (found)
        return found;
    IniSection* created = new IniSection;
    created->name = name;
    sectionOrder.append(created);
    sections.insert(name, created);
    return created;
}

void IniFile::setSectionEntries(const QString& name, const QList<IniEntry>& entries)
{
    section(name)->entries = entries;
}

void IniFile::addActiveClassRedirects(const QList<QPair<QString, QString>>& redirects)
{
    IniSection* engine = section(QStringLiteral("/Script/Engine.Engine"));
    for (const auto& redirect : redirects) {
        engine->addEntry(QStringLiteral("+ActiveClassRedirects"),
                         QStringLiteral("(OldClassName=\"/Script/%1\", NewClassName=\"/Script/%2\")")
                             .arg(redirect.first, redirect.second));
    }
}

void IniFile::setGamepadEditorControlDisabled(bool disable)
{
    static const QString key = QStringLiteral("bLevelEditorJoystickControls");
    IniSection* settings = section(QStringLiteral("/Script/UnrealEd.LevelEditorViewportSettings"));

    // Whatever the section held before, disabling leaves exactly one "False" entry and enabling
    // none: removing an existing "True" entry on a disable would switch the control on.
    for (int i = settings->entries.size() - 1; i >= 0; --i) {
        if (settings->entries.at(i).first == key)
            settings->entries.removeAt(i);
    }
    if (disable)
        settings->addEntry(key, QStringLiteral("False"));
}
