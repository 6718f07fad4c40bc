#pragma once

#include "window/ItemBase.h"

// A row of the project tree: it knows which right-hand view it selects.
class ItemL_Base : public ItemBase
{
public:
    explicit ItemL_Base(QObject* owner);

    // Shows the view of the row's view type and hands the row to it.
    virtual void activate();

    int viewType = 0; // an EViewRType
};
