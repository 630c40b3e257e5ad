#include "zelto/engine/scoped_target.hpp"

#include <algorithm>

#include "zelto/engine/engine.hpp"

namespace zelto {

ScopedTarget::ScopedTarget(Engine& e, std::size_t index) : e_(e), before_index_(e.active) {
    if (const DocTab* before = e.active_tab()) before_ = before->id;
    if (index < e.tabs.size()) target_ = e.tabs[index].id;
    e.active = index;
}

ScopedTarget::~ScopedTarget() {
    const DocTab* now = e_.active_tab();
    if (keep_moves_ && (!now || now->id != target_)) return;
    if (!before_) {
        e_.active = std::max(before_index_, e_.tabs.size());  // still no tab current
        return;
    }
    if (now && now->id == *before_) return;
    // A tab the run closed for good (a failure rolls its closes back) can't come back.
    if (const DocTab* before = e_.tab_by_id(*before_))
        e_.active = static_cast<std::size_t>(before - e_.tabs.data());
}

}  // namespace zelto
