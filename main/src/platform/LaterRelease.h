#pragma once

#include <memory>
#include <tuple>
#include <utility>

// Frees what a finished operation held (a walk of a large project and its indexes) in a thread of
// its own, so that the operation's outcome does not wait for tens of thousands of small frees.
// What is still waiting is freed before the program ends.
void releaseLater(std::shared_ptr<void> held);

template <typename... T>
void releaseLater(T&&... held)
{
    releaseLater(std::shared_ptr<void>(std::make_shared<std::tuple<std::decay_t<T>...>>(std::forward<T>(held)...)));
}
