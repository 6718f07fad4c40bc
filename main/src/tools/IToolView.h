#pragma once

// A panel of the tools page. The page switches panels only through these two calls, so a panel
// can do its own work whenever it is shown again.
class IToolView
{
public:
    virtual void show() = 0;
    virtual void hide() = 0;

protected:
    ~IToolView() = default;
};
