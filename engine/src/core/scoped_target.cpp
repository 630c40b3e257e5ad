/*
 * Makes another tab current for the length of a scope, then puts the former one back, and looks
 * tabs up by id. Ids are remembered because tabs opened or closed meanwhile shift the indexes.
 */
#include "zelto/engine/scoped_target.hpp"

#include <algorithm>

#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto {

ScopedTarget::ScopedTarget(Engine& e, std::size_t index) : e_(e), before_index_(e.active) {
    if (const DocTab* before = e.active_tab()) before_ = before->id;
    if (index < e.tabs.size()) target_ = e.tabs[index].id;
    e.active = index;
}

ScopedTarget::~ScopedTarget() {
    const DocTab* now = e_.active_tab();
    // With keep_moves_ set, a run that itself switched to another tab keeps that switch.
    if (keep_moves_ && (!now || now->id != target_)) return;
    if (!before_) {
        // The old index may name a tab by now: 3 with 3 tabs then, 5 tabs now, gives 5.
        e_.active = std::max(before_index_, e_.tabs.size());  // still no tab current
        return;
    }
    if (now && now->id == *before_) return;
    // A tab the run closed for good (a failure rolls its closes back) can't come back.
    if (const DocTab* before = e_.tab_by_id(*before_))
        e_.active = static_cast<std::size_t>(before - e_.tabs.data());
}

const DocTab* engine_tab_by_id(const Engine& e, TabId tab) {
    const std::optional<std::size_t> index = engine_tab_index(e, tab);
    return index ? &e.tabs[*index] : nullptr;
}

bool engine_has_current_tab(const Engine& e) { return e.active_tab() != nullptr; }

std::expected<DocTab*, CmdError> engine_entry_tab(Engine& e, TabId tab) {
    if (const std::optional<std::size_t> index = engine_tab_index(e, tab)) return &e.tabs[*index];
    // A null pointer is a success here, meaning no tab is current at all; callers must test for
    // it.
    if (e.active_tab()) return std::unexpected(CmdError::no_document());
    return nullptr;
}

std::optional<std::size_t> engine_tab_index(const Engine& e, TabId tab) {
    for (std::size_t i = 0; i < e.tabs.size(); ++i)
        if (e.tabs[i].id == tab) return i;
    return std::nullopt;
}

}  // namespace zelto
