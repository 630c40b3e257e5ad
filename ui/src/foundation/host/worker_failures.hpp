#pragma once
// Failures inside the interface's background threads, counted by worker and kind. The first failure of
// each kind waits as a warning line for the interface thread, which logs it; later ones are only
// counted. Any thread may record; the interface thread takes the lines and reads the counts.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

struct WorkerFailureLine {
    std::string target;  // the log target
    std::string text;
};

class WorkerFailures {
public:
    using Counts = std::map<std::string, std::map<std::string, std::uint64_t, std::less<>>, std::less<>>;

    void record(std::string_view worker, std::string_view target, std::string_view kind, std::string_view text);
    // The warnings not logged yet, oldest first.
    std::vector<WorkerFailureLine> take_lines();
    // Worker, then kind, then how often.
    Counts counts() const;

private:
    mutable std::mutex mutex_;
    Counts counts_;
    std::vector<WorkerFailureLine> lines_;
};

}  // namespace zelto
