#pragma once

class ItemL_Base;

// A right-hand view of the project page. The main window makes the view visible first and then
// hands it the left-tree row that selected it.
class IViewR
{
public:
    virtual ~IViewR() = default;
    virtual void activate(ItemL_Base* item) = 0;
};
