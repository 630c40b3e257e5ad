/*
 * Wraps each drawing in a job for jobs_ that waits at the shared gate while it is held, then draws
 * and counts itself out.
 */
#include "export_runner.hpp"

#include <utility>

namespace zelto {

ExportRunner::~ExportRunner() { hold(false); }

bool ExportRunner::post(std::function<void()> draw) {
    {
        std::lock_guard lock(gate_->m);
        // Counted before posting: the job may end before post() returns, and its countdown would
        // wrap an unsigned zero.
        ++gate_->drawing;
    }
    const bool taken = jobs_.post([gate = gate_, draw = std::move(draw)] {
        // Counted down however the drawing ends, a failure its guard catches included.
        struct Done {
            Gate& g;
            ~Done() {
                std::lock_guard lock(g.m);
                --g.drawing;
            }
        } done{*gate};
        {
            std::unique_lock lock(gate->m);
            gate->let_go.wait(lock, [&] { return !gate->held; });
        }
        // Drawn with the gate unlocked, so hold() and drawing() don't wait for a drawing to end.
        draw();
    });
    if (!taken) {
        std::lock_guard lock(gate_->m);
        --gate_->drawing;
    }
    return taken;
}

std::size_t ExportRunner::drawing() const {
    std::lock_guard lock(gate_->m);
    return gate_->drawing;
}

void ExportRunner::hold(bool held) {
    {
        std::lock_guard lock(gate_->m);
        gate_->held = held;
    }
    gate_->let_go.notify_all();
}

}  // namespace zelto
