#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Runs work(0 .. count-1) in a few threads (up to half the cores, at most four); fewer than
// minimumForThreads items run on the calling thread alone. Each thread takes runs of neighbouring
// indices as it gets free: neighbours (the files of one folder) tend to share what they look up,
// and a thread that works on them alone neither waits for nor repeats another's work.
inline void parallelFor(int count, const std::function<void(int)>& work, int minimumForThreads = 1)
{
    const int cores = int(std::thread::hardware_concurrency());
    const int threads = count < minimumForThreads ? 1 : std::clamp(cores / 2, 1, 4);
    // About eight runs a thread, so that one slow run leaves the others work to take.
    const int run = std::clamp(count / (threads * 8), 1, 64);
    std::atomic<int> next{0};
    auto take = [&] {
        for (int start = next.fetch_add(run); start < count; start = next.fetch_add(run)) {
            for (int k = start; k < std::min(count, start + run); ++k)
                work(k);
        }
    };
    std::vector<std::thread> pool;
    for (int part = 1; part < threads; ++part)
        pool.emplace_back(take);
    take();
    for (std::thread& thread : pool)
        thread.join();
}
