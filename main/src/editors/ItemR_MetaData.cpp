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
    setText(TextColumn, text);
    const SpecifierParts parts = MetaDataLines::split(text);
    specifiers = parts.specifiers;
    metas = parts.metas;
    trailing = parts.trailing;
}
