/*
 * Shares a list of command lines out among threads: each takes the next index until none is left,
 * runs a child process and stores the result under that index.
 */
#include "sim/gallery/RenderQueue.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

namespace sim::gallery {

std::vector<CommandResult> runAll(const std::vector<std::vector<std::string>>& runs)
{
    std::error_code failure;
    // On Linux this link leads to the executable now running.
    std::string program = std::filesystem::read_symlink("/proc/self/exe", failure).string();
    std::vector<CommandResult> results(runs.size());
    std::atomic<size_t> next = 0;
    std::mutex progress;
    size_t done = 0;
    auto work = [&] {
        for (size_t index = next++; index < runs.size(); index = next++) {
            std::vector<std::string> arguments { program };
            arguments.insert(arguments.end(), runs[index].begin(), runs[index].end());
            // Needs no lock: each index is handed out once and `results` does not change size.
            results[index] = runCommand(arguments, 1 << 20, CommandErrors::Kept);
            std::lock_guard lock(progress);
            std::cerr << "\rgallery: " << ++done << " of " << runs.size() << " done" << std::flush;
        }
    };
    // At least one, as hardware_concurrency may answer 0, and no more than there are runs: 3 runs
    // on 8 cores get 3 threads.
    size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::max<size_t>(runs.size(), 1));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers; ++i)
        threads.emplace_back(work);
    for (auto& thread : threads)
        thread.join();
    if (!runs.empty())
        std::cerr << "\n";
    return results;
}


}
