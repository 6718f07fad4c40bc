#pragma once

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

// Runs work(0 .. count-1) in a few threads (up to half the cores, at most four), each taking
// every n-th index; fewer than minimumForThreads items run on the calling thread alone.
inline void parallelFor(int count, const std::function<void(int)>& work, int minimumForThreads = 1)
{
    const int cores = int(std::thread::hardware_concurrency());
    const int threads = count < minimumForThreads ? 1 : std::clamp(cores / 2, 1, 4);
    auto run = [&](int part) {
        for (int k = part; k < count; k += threads)
            work(k);
    };
    std::vector<std::thread> pool;
    for (int part = 1; part < threads; ++part)
        pool.emplace_back(run, part);
    run(0);
    for (std::thread& thread : pool)
        thread.join();
}
