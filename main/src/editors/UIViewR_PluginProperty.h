#pragma once

#include "window/IViewR.h"

#include <QWidget>

struct PluginDescriptor;
class QTreeWidget;

// The right-hand view of a plugin folder's button: the fields of its .uplugin as a read-only
// two-column table. It shows the descriptor the folder row read when the tree was built.
class UIViewR_PluginProperty : public QWidget, public IViewR
{
    Q_OBJECT
public:
    explicit UIViewR_PluginProperty(QWidget* parent = nullptr);
    ~UIViewR_PluginProperty() override;

    // A folder row holding a plugin descriptor: the table shows it and the toolbar hides every
    // view button. Any other row changes nothing.
    void activate(ItemL_Base* item) override;

    QTreeWidget* tree() const;

    class Impl;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Impl* impl;
};
