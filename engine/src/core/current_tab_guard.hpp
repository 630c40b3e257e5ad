#pragma once
// The current tab held for a stretch of code that may move it (a command, a batch) and put back on
// every way out that doesn't keep the move.
#include <cstddef>
#include <optional>

#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;

// Leaving puts back the tab current when it was made (by its id, so tabs added or closed meanwhile
// don't shift it), thrown exceptions and failures included; only after `keep_moves()` does a move the
// code made itself (a switch, an open, a close) stand.
class CurrentTabGuard {
public:
    explicit CurrentTabGuard(Engine& e);
    ~CurrentTabGuard();
    CurrentTabGuard(const CurrentTabGuard&) = delete;
    CurrentTabGuard& operator=(const CurrentTabGuard&) = delete;

    // The code succeeded: a move it made stands.
    void keep_moves() { keep_moves_ = true; }

private:
    Engine& e_;
    std::optional<TabId> before_;  // none when no tab was current
    std::size_t before_index_ = 0;
    bool keep_moves_ = false;
};

}  // namespace zelto
