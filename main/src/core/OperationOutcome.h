#pragma once

#include "core/renames/Renames.h"
#include "core/StatusMessages.h"

#include <QString>

// What the status line says when a rename or a move of files ends, made in one place: done
// ("<what>: <old> > <new>"), done with a note (the same, then " / " and the note, as a warning),
// or refused ("<what could not be done>: <subject> / <reason>").

enum class EFileOperation
{
    FileRename,
    FileMove,
    FolderRename, // also a module's folder
};

struct OperationMessage
{
    EStatusLevel level = EStatusLevel::Info;
    QString text;
};

// subject names what changed: "Foo.h > Bar.h", "3 件 > /p/Source/Game/Public"; on a refusal it
// may be empty. A refusal of the typed name itself says so (nameRefused) in place of "could not".
OperationMessage operationMessage(EFileOperation operation, const QString& subject, const RenameOutcome& outcome,
                                  bool nameRefused = false);

// The message with a note added (something that followed the operation and did not go as
// asked); a warning then.
OperationMessage withNote(OperationMessage message, const QString& note);

// What a done outcome tells besides the change (files skipped or left alone); empty when nothing.
QString outcomeNote(const RenameOutcome& outcome);

// Shows it as the end of its operation (statusOutcome): no progress text of it comes after.
void showOperationMessage(const OperationMessage& message);
