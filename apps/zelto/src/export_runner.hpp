#pragma once
// Exports asked for through the control channel draw here, one after another on a thread of their own,
// off the frame loop, so the window answers others meanwhile. Window tests on a slow machine hold the
// drawing until they let it go.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "beside_jobs.hpp"

namespace zelto {

class ExportRunner {
public:
    ExportRunner() = default;
    ExportRunner(const ExportRunner&) = delete;
    ExportRunner& operator=(const ExportRunner&) = delete;
    // A held drawing is let go; the drawings posted are finished first.
    ~ExportRunner();

    // False when no thread took the drawing: it never runs.
    bool post(std::function<void()> draw);
    // While held, a drawing waits before it begins.
    void hold(bool held);
    // The drawings posted and not yet finished.
    std::size_t drawing() const;

private:
    struct Gate {
        std::mutex m;
        std::condition_variable let_go;
        bool held = false;       // under m
        std::size_t drawing = 0;  // under m
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    BesideJobs jobs_{"zelto-export"};
};

}  // namespace zelto
