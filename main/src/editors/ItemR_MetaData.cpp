#include "editors/ItemR_MetaData.h"

#include "core/MetaDataLines.h"

ItemR_MetaData::ItemR_MetaData(QObject* owner, const QString& filePath, int lineIndex, bool isFunction,
                               const QString& specifierText, const QString& name)
    : owner(owner)
    , isFunction(isFunction)
    , isProperty(!isFunction)
    , lineIndex(lineIndex)
    , filePath(filePath)
    , name(name)
{
    setText(NameColumn, name);
    setText(KindColumn, isFunction ? QStringLiteral("UFUNCTION") : QStringLiteral("UPROPERTY"));
    setSpecifiers(specifierText);
}

ItemR_MetaData::~ItemR_MetaData() = default;

void ItemR_MetaData::setSpecifiers(const QString& text)
{
    // The blanks inside the parentheses are the macro's layout, not specifiers: a macro read as
    // "( A, B )" shows as "A, B", the same as right after it was written from the dialog.
    setText(TextColumn, text.trimmed());
    const SpecifierParts parts = MetaDataLines::split(text);
    specifiers = parts.specifiers;
    metas = parts.metas;
    trailing = parts.trailing;
}
