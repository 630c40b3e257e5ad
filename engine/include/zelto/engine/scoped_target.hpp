#pragma once
// The tab handlers read as the current one, set for a stretch of code and put back on every way out.
#include <cstddef>
#include <optional>

#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;

// Makes the tab at `index` current while it lives. Leaving puts back the tab current before (by its
// id, so tabs added or closed meanwhile don't shift it), thrown exceptions and failures included;
// only after `keep_moves()` does a move the run made itself (a switch, an open, a close) stand.
class ScopedTarget {
public:
    ScopedTarget(Engine& e, std::size_t index);
    ~ScopedTarget();
    ScopedTarget(const ScopedTarget&) = delete;
    ScopedTarget& operator=(const ScopedTarget&) = delete;

    // The run succeeded: when it left another tab current than the target, that tab stays current.
    void keep_moves() { keep_moves_ = true; }

private:
    Engine& e_;
    std::optional<TabId> before_;  // none when no tab was current
    std::size_t before_index_ = 0;
    TabId target_ = 0;
    bool keep_moves_ = false;
};

}  // namespace zelto
