#include "window/UIMainStatusBar.h"
#include "ui_UIMainStatusBar.h"

#include "core/PathUtility.h"
#include "core/StatusMessages.h"
#include "window/LabelElider.h"

#include <QStyle>
#include <QTimer>

UIMainStatusBar* statusBarInstance = nullptr;

class UIMainStatusBar::Impl : public Ui::UIMainStatusBar
{
public:
    explicit Impl(::UIMainStatusBar* owner)
        : owner(owner)
        , timer(new QTimer(owner))
    {
    }

    void show(QStyle::StandardPixmap icon, const QString& text, int msec)
    {
        label->show();
        label_2->show();
        label->setPixmap(standardPixmap(icon).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The text is cut to the width the line gives it, so that width is set first.
        horizontalLayout->activate();
        LabelElider::setText(label_2, text);
        // Zero or less: shown until the next message replaces it.
        if (msec <= 0) {
            timer->stop();
            return;
        }
        timer->setInterval(msec);
        timer->start();
    }

    void onTimeout()
    {
        timer->stop();
        label->hide();
        label_2->hide();
    }

    ::UIMainStatusBar* owner;
    QTimer* timer;
};

UIMainStatusBar::UIMainStatusBar(QWidget* parent)
    : QWidget(parent)
{
    statusBarInstance = this;
    d = new Impl(this);
    d->setupUi(this);
    // A long message is cut to the line's width and whole in the tooltip: the window keeps its size.
    LabelElider::attach(d->label_2);
    d->horizontalLayout->setStretchFactor(d->label_2, 1);
    d->timer->stop();
    d->label->hide();
    d->label_2->hide();
    QObject::connect(d->timer, &QTimer::timeout, this, [this] { d->onTimeout(); }, Qt::DirectConnection);

    setStatusSink([](EStatusLevel level, const QString& text, int msec) {
        switch (level) {
        case EStatusLevel::Info: showInfo(text, msec); break;
        case EStatusLevel::Warning: showWarning(text, msec); break;
        case EStatusLevel::Error: showError(text, msec); break;
        }
    });
}

UIMainStatusBar::~UIMainStatusBar()
{
    // Messages after this point go to the debug log instead of a deleted widget.
    if (statusBarInstance == this) {
        statusBarInstance = nullptr;
        setStatusSink({});
    }
    delete d;
}

void UIMainStatusBar::showInfo(const QString& text, int msec)
{
    if (statusBarInstance)
        statusBarInstance->d->show(QStyle::SP_MessageBoxInformation, text, msec);
}

void UIMainStatusBar::showWarning(const QString& text, int msec)
{
    if (statusBarInstance)
        statusBarInstance->d->show(QStyle::SP_MessageBoxWarning, text, msec);
}

void UIMainStatusBar::showError(const QString& text, int msec)
{
    if (statusBarInstance)
        statusBarInstance->d->show(QStyle::SP_MessageBoxCritical, text, msec);
}
