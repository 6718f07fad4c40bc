// The specifier scan of a header and the write-back of its macros. The first input byte picks the
// dialog boxes to click, the rest is the header. Checked, whatever the bytes:
// - the scan lists no macro inside a comment or a string: the same text commented out line by
//   line, inside one block comment, or inside string literals, lists nothing; a line of comment
//   or string holding a macro put before it only moves the rows; every row's macro stands where
//   it says, and its declaration follows it;
// - a macro written back unchanged leaves the file byte for byte; a dialog accepted without a
//   change gives the row's own text (the blanks inside the parentheses are the macro's layout);
// - a dialog that accepts never writes two specifiers of which the header tool takes one;
// - a changed macro changes no character outside the macro, reads back at its place with its
//   name, leaves every other row as it was; the dialog's text opens it as it was left, also when
//   the clicks give back the row's own text.
#include "fuzzcommon.h"
#include "core/FileIO.h"
#include "core/MetaDataLines.h"
#include "core/StatusMessages.h"
#include "editors/ItemR_MetaData.h"
#include "editors/UIMetaDataFunction.h"
#include "editors/UIMetaDataProperty.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedPointer>
#include <QTextCodec>
#include <cstdio>
#include <iterator>

namespace {

const char* const functionBoxes[] = {"BlueprintCallable", "BlueprintPure", "BlueprintImplementableEvent",
                                     "BlueprintNativeEvent", "BlueprintInternalUseOnly", "DisplayName", "Category",
                                     "ToolTip", "WorldContext", "CompactNodeTitle", "ExpandEnumAsExecs", "CallInEditor"};
const char* const propertyBoxes[] = {"EditAnyWhere", "BlueprintReadOnly", "BlueprintReadWrite", "BlueprintAssignable",
                                     "DisplayName", "ExposeOnSpawn", "DisplayThumbnail"};

QDialog* openDialog(ItemR_MetaData* row)
{
    if (row->isFunction)
        return new UIMetaDataFunction(nullptr, row);
    return new UIMetaDataProperty(nullptr, row);
}

QString textOf(QDialog* dialog)
{
    if (auto* function = qobject_cast<UIMetaDataFunction*>(dialog))
        return function->specifierText();
    return static_cast<UIMetaDataProperty*>(dialog)->specifierText();
}

// The checked boxes with the text of their fields.
QStringList stateOf(QDialog* dialog)
{
    QStringList state;
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        if (!box->isChecked())
            continue;
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("line_") + box->objectName());
        state << box->objectName() + (field ? QLatin1Char('=') + field->text() : QString());
    }
    state.sort();
    return state;
}

void checkNothingListed(const QStringList& lines, const char* what)
{
    bool found = false;
    if (!MetaDataLines::scan(lines, &found).isEmpty() || found)
        fuzzFail(what);
}

void checkHidden(const QStringList& lines)
{
    QStringList commented;
    QStringList quoted;
    QString block = QStringLiteral("/*");
    for (const QString& line : lines) {
        commented << QStringLiteral("// ") + line;
        QString escaped = line;
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QStringLiteral("auto s = TEXT(\"%1\");").arg(escaped);
        block += QString(line).replace(QStringLiteral("*/"), QStringLiteral("* /")) + QLatin1Char('\n');
    }
    checkNothingListed(commented, "metadata: a macro in a line comment was listed");
    // A line of comment or string with a macro in it, put before the header, only moves the rows.
    QList<SpecifierMacro> moved = MetaDataLines::scan(lines);
    for (SpecifierMacro& m : moved) {
        ++m.lineIndex;
        ++m.declarationLine;
    }
    for (const QString& first : {QStringLiteral("// UPROPERTY(A) int32 A;"), QStringLiteral("/* UFUNCTION(B) void B(); */"),
                                 QStringLiteral("const char* C = \"UPROPERTY(C) int32 C;\"; // UFUNCTION(")}) {
        if (MetaDataLines::scan(QStringList{first} + lines) != moved)
            fuzzFail("metadata: a macro in a comment or string before the header changed the rows");
    }
    checkNothingListed(quoted, "metadata: a macro in a string was listed");
    checkNothingListed((block + QStringLiteral("*/")).split(QLatin1Char('\n')), "metadata: a macro in a block comment was listed");
}

bool isName(const QString& name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

void checkRows(const QStringList& lines, const QList<SpecifierMacro>& macros)
{
    for (const SpecifierMacro& m : macros) {
        const QString opening = m.isFunction ? QStringLiteral("UFUNCTION(") : QStringLiteral("UPROPERTY(");
        if (m.lineIndex < 0 || m.lineIndex >= lines.size() || lines.at(m.lineIndex).mid(m.column, m.macroText.size()) != m.macroText
            || !m.macroText.startsWith(opening) || !m.macroText.endsWith(QLatin1Char(')'))
            || m.specifierText != m.macroText.mid(10, m.macroText.size() - 11))
            fuzzFail("metadata: a row's macro is not where it says");
        if (!isName(m.name) || m.declarationLine < m.lineIndex || m.declarationLine >= lines.size()
            || m.declarationText != lines.at(m.declarationLine))
            fuzzFail("metadata: a row's declaration is not a name after its macro");
    }
}

void checkWriteBack(const QByteArray& bytes, const HeaderText& header, const QList<SpecifierMacro>& macros, uint8_t clicks)
{
    for (int i = 0; i < macros.size() && i < 3; ++i) {
        const SpecifierMacro& m = macros.at(i);
        QByteArray same;
        SpecifierMacro written;
        const auto unchanged = MetaDataLines::replaceMacro(header, m, m.macroText, &same, &written);
        // A header whose encoding cannot be told is written only byte for byte, in plain ASCII lines.
        const bool refusedUndecodable = unchanged == MetaDataLines::WriteResult::NotDecodable
            || unchanged == MetaDataLines::WriteResult::NotAsciiLine;
        if (!header.lossless && refusedUndecodable)
            return;
        if (refusedUndecodable)
            fuzzFail("metadata: a decodable header was refused as undecodable");
        if (unchanged != MetaDataLines::WriteResult::Written || same != bytes || written != m) {
            std::fprintf(stderr, "result %d, same bytes %d, same macro %d\n", int(unchanged), same == bytes, written == m);
            fuzzFail("metadata: a macro written back unchanged changed the file");
        }

        ItemR_MetaData row(nullptr, QStringLiteral("A.h"), m.lineIndex, m.isFunction, m.specifierText, m.name);
        QScopedPointer<QDialog> dialog(openDialog(&row));
        if (textOf(dialog.data()) != m.specifierText.trimmed())
            fuzzFail("metadata: a dialog accepted without a change changed the text");

        // One or two clicks on the dialog's boxes, as the first byte says.
        const int boxCount = m.isFunction ? int(std::size(functionBoxes)) : int(std::size(propertyBoxes));
        const char* const* names = m.isFunction ? functionBoxes : propertyBoxes;
        for (int click : {clicks % boxCount, (clicks / boxCount + i) % (boxCount + 1)}) {
            if (click < boxCount)
                dialog->findChild<QCheckBox*>(QLatin1String(names[click]))->click();
        }
        // A refused dialog writes nothing.
        if (!dialog->findChild<QPushButton*>(QStringLiteral("pushButton"))->isEnabled())
            continue;
        const QString text = textOf(dialog.data());
        const SpecifierParts parts = MetaDataLines::split(text);
        for (const ExclusiveSpecifiers& group : MetaDataLines::exclusiveSpecifiers(m.isFunction)) {
            if (text != m.specifierText.trimmed()
                && MetaDataLines::groupMembers(group, parts.specifiers + parts.trailing).size() > 1) {
                std::fprintf(stderr, "from: %s\nto: %s\n", qPrintable(m.specifierText), qPrintable(text));
                fuzzFail("metadata: a dialog wrote two specifiers of which the header tool takes one");
            }
        }
        // The text opens the dialog as it was left, also when it is the row's own text (a click
        // that writes nothing must change nothing the dialog shows).
        ItemR_MetaData again(nullptr, QStringLiteral("A.h"), m.lineIndex, m.isFunction, text, m.name);
        QScopedPointer<QDialog> reopened(openDialog(&again));
        if (stateOf(reopened.data()) != stateOf(dialog.data())) {
            std::fprintf(stderr, "from: %s\nto: %s\nleft: %s\nopens: %s\n", qPrintable(m.specifierText), qPrintable(text),
                         qPrintable(stateOf(dialog.data()).join(QLatin1Char(' '))),
                         qPrintable(stateOf(reopened.data()).join(QLatin1Char(' '))));
            fuzzFail("metadata: the written text opens the dialog otherwise than it was left");
        }
        if (text == m.specifierText.trimmed())
            continue;
        const QString macro = MetaDataLines::macroText(m.isFunction, text);
        QByteArray changed;
        const auto result = MetaDataLines::replaceMacro(header, m, macro, &changed, &written);
        if (result == MetaDataLines::WriteResult::NotEncodable || result == MetaDataLines::WriteResult::ReadsOtherwise
            || result == MetaDataLines::WriteResult::WouldBreak)
            continue; // refused, nothing written
        if (result != MetaDataLines::WriteResult::Written)
            fuzzFail("metadata: a listed macro was not found again");
        HeaderText after = MetaDataLines::decodeHeader(changed);
        const int offset = header.lineStarts.at(m.lineIndex) + m.column;
        QString expected = header.text;
        expected.replace(offset, m.macroText.size(), macro);
        // Read as the file's own encoding when the new bytes no longer tell it.
        if (!after.lossless && header.lossless) {
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            const QByteArray body = changed.mid(header.byteOrderMark.size());
            after = MetaDataLines::decodeHeader(QTextCodec::codecForName("UTF-8")->fromUnicode(
                QTextCodec::codecForName(header.codecName)->toUnicode(body.constData(), body.size(), &state)));
        }
        if (after.text != expected || !changed.startsWith(header.byteOrderMark))
            fuzzFail("metadata: a write-back changed characters outside its macro");
        if (!header.lossless && changed.size() - bytes.size() != macro.size() - m.macroText.size())
            fuzzFail("metadata: a byte-for-byte write-back changed more than its macro");
        if (!MetaDataLines::scan(after.lines).contains(written) || written.name != m.name || written.macroText != macro)
            fuzzFail("metadata: a written macro does not read back at its place");

        // The file on disk gets the same bytes.
        if (i == 0) {
            const QString path = fuzzScratchFile(QStringLiteral("A.h"));
            if (!fuzzWriteFile(path, bytes))
                continue;
            SpecifierMacro onDisk;
            if (MetaDataLines::writeMacro(path, m, macro, &onDisk) != MetaDataLines::WriteResult::Written
                || readAllBytes(path) != changed || onDisk != written)
                fuzzFail("metadata: the file write differs from the planned bytes");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        static int argc = 1;
        static char arg0[] = "fuzz";
        static char* argv[] = {arg0, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        fuzzInit();
        setStatusSink([](EStatusLevel, const QString&, int) {});
        return true;
    }();
    Q_UNUSED(ready)
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const HeaderText header = MetaDataLines::decodeHeader(bytes);
    const QList<SpecifierMacro> macros = MetaDataLines::scan(header.lines);
    checkRows(header.lines, macros);
    checkHidden(header.lines);
    checkWriteBack(bytes, header, macros, data[0]);
    return 0;
}
