/*
 * A target rule row that keeps its file in targetFile and selects the target rules view.
 */
#include "window/ItemL_TargetRules.h"

ItemL_TargetRules::ItemL_TargetRules(QObject* owner, const QString& targetFilePath)
    : ItemL_Base(owner)
    , targetFile(targetFilePath)
{
    viewType = EViewRType::TargetRules;
}

ItemL_TargetRules::~ItemL_TargetRules() = default;
