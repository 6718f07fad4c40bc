#pragma once

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>

// Runs the work in a thread of its own and returns its result. Called on the GUI thread, the
// event loop keeps turning meanwhile (the window repaints, timers run) while user input waits,
// so nothing the user does starts in between; onTurn runs on each turn. Elsewhere the work just
// runs.
template <typename Result>
Result runOffGuiThread(const std::function<Result()>& work, const std::function<void()>& onTurn = {})
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return work();
    std::future<Result> result = std::async(std::launch::async, work);
    while (result.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
        if (onTurn)
            onTurn();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return result.get();
}
