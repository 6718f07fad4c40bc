#pragma once

#include <functional>
#include <QApplication>
#include <QTimer>

// Runs the action on the modal dialog of class T that a click opens (exec() spins its own event
// loop, where the timer fires). When no dialog opens, nothing runs and opened stays false; the
// answer stops waiting when it goes out of scope.
template <class T>
class DialogAnswer
{
public:
    explicit DialogAnswer(const std::function<void(T*)>& action)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, action] {
            if (T* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer.stop();
                opened = true;
                action(dialog);
            }
        });
        timer.start(10);
    }
    bool opened = false;

private:
    QTimer timer;
};
