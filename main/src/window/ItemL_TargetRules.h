#pragma once

#include "window/ItemL_Base.h"

// A target rule file (*.Target.cs) directly in Source, shown under the "TargetRules" group. It
// selects the target rules view, which reads the file; the row's own path stays empty.
class ItemL_TargetRules : public ItemL_Base
{
public:
    ItemL_TargetRules(QObject* owner, const QString& targetFilePath);
    ~ItemL_TargetRules() override;

    QString targetFile;
};
