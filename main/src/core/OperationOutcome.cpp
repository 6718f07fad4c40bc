/*
 * Builds status-line messages for file renames, moves and folder renames. operationMessage picks
 * the operation's three texts, joins the subject with a note or reason, and sets Info or Warning.
 * withNote appends a later note, and showOperationMessage passes the result to statusOutcome.
 */
#include "core/OperationOutcome.h"

#include <QStringList>

namespace {

struct Words
{
    const char* done;
    const char* refused;
    const char* nameRefused;
};

Words wordsOf(EFileOperation operation)
{
    switch (operation) {
    case EFileOperation::FileRename:
        return {"ファイル名を変更しました", "ファイル名を変更できませんでした", "ファイル名が無効です"};
    case EFileOperation::FileMove:
        return {"ファイルを移動しました", "ファイルを移動しませんでした", "ファイルを移動しませんでした"};
    case EFileOperation::FolderRename:
        // FolderRename breaks out so its texts come from the final return, which also serves any
        // value not listed.
        break;
    }
    return {"フォルダをリネームしました", "フォルダ名を変更できませんでした", "フォルダ名が無効です"};
}

// "<head>: <parts joined by ' / '>", or the head alone.
QString sentence(const char* head, const QStringList& parts)
{
    QStringList given = parts;
    // Null and empty parts are dropped, so an empty subject leaves no stray separator: {"", "x"}
    // gives "head: x".
    given.removeAll(QString());
    const QString text = QString::fromUtf8(head);
    return given.isEmpty() ? text : QStringLiteral("%1: %2").arg(text, given.join(QStringLiteral(" / ")));
}

} // namespace

QString outcomeNote(const RenameOutcome& outcome)
{
    // A refused outcome's reason is no note; only done outcomes give one.
    return outcome.done ? outcome.reason : QString();
}

OperationMessage operationMessage(EFileOperation operation, const QString& subject, const RenameOutcome& outcome,
                                  bool nameRefused)
{
    const Words words = wordsOf(operation);
    OperationMessage message;
    if (outcome.done) {
        const QString note = outcomeNote(outcome);
        message.level = note.isEmpty() ? EStatusLevel::Info : EStatusLevel::Warning;
        message.text = sentence(words.done, {subject, note});
        return message;
    }
    message.level = EStatusLevel::Warning;
    message.text = sentence(nameRefused ? words.nameRefused : words.refused, {subject, outcome.reason});
    return message;
}

OperationMessage withNote(OperationMessage message, const QString& note)
{
    if (note.isEmpty())
        return message;
    // Only Info is raised; any other level stays.
    message.level = message.level == EStatusLevel::Info ? EStatusLevel::Warning : message.level;
    message.text = QStringLiteral("%1 / %2").arg(message.text, note);
    return message;
}

void showOperationMessage(const OperationMessage& message)
{
    statusOutcome(message.level, message.text);
}
