#pragma once

#include <functional>
#include <QString>
#include <QWidget>

class HFlatPushButton;
class QIcon;

namespace Ui {
class UIItemPluginSelect;
}

// A tree cell widget: an empty strip with one small flat button at its right end. The base
// takes its icon and click action from the caller; the variants fix both themselves.
class UIItemColumnButton : public QWidget
{
    Q_OBJECT
public:
    explicit UIItemColumnButton(const QString& name, QWidget* parent = nullptr);
    ~UIItemColumnButton() override;

    // Each call adds one more connection; callers call it once.
    void setButton(const QIcon& icon, const std::function<void()>& action);

    QString name() const { return m_name; }
    HFlatPushButton* pushButton() const;

private:
    QString m_name;
    Ui::UIItemPluginSelect* ui;
};
