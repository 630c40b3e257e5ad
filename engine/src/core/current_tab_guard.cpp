/*
 * Tells which tab is current, changes it, and puts it back when a guarded stretch of code ends.
 * The engine holds the current tab as an index, which shifts as tabs come and go, so the guard
 * notes the tab's id and finds its new place on leaving. Id look-ups all rest on one scan of the
 * tab list.
 */
#include "core/current_tab_guard.hpp"

#include <algorithm>

#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto {

CurrentTabGuard::CurrentTabGuard(Engine& e) : e_(e), before_(engine_current_tab_id(e)), before_index_(engine_current_index(e)) {}

CurrentTabGuard::~CurrentTabGuard() {
    if (keep_moves_) return;
    if (!before_) {
        // With index 0 noted and two tabs added since, this sets 2, one past the last; putting
        // back 0 would show the first new tab.
        engine_show_tab(e_, std::max(before_index_, e_.tabs().size()));  // still no tab current
        return;
    }
    // A tab the code closed for good (a failure rolls its closes back) can't come back.
    if (const DocTab* before = e_.tab_by_id(*before_))
        engine_show_tab(e_, static_cast<std::size_t>(before - e_.tabs().data()));
}

std::size_t engine_current_index(const Engine& e) { return e.active; }

std::size_t engine_tab_count(const Engine& e) { return e.tabs().size(); }

void engine_show_tab(Engine& e, std::size_t index) {
    e.check_thread();
    e.active = index;
}

// Say a step ran on tab 3 while 5 was current: the answer stays 3, turns to 7 if the step made 7
// current, and is 5 if it closed 3.
TabId engine_tab_after_step(const Engine& e, TabId on, std::optional<TabId> before) {
    const std::optional<TabId> now = engine_current_tab_id(e);
    if (now && (now != before || !engine_tab_by_id(e, on))) return *now;
    return on;
}

std::optional<TabId> engine_current_tab_id(const Engine& e) {
    if (const DocTab* t = e.active_tab()) return t->id;
    return std::nullopt;
}

const DocTab* engine_tab_by_id(const Engine& e, TabId tab) {
    const std::optional<std::size_t> index = engine_tab_index(e, tab);
    return index ? &e.tabs()[*index] : nullptr;
}

bool engine_has_current_tab(const Engine& e) { return e.active_tab() != nullptr; }

// A null result without an error means no tab is current at all; an unknown id is refused only
// while some tab is current.
std::expected<DocTab*, CmdError> engine_entry_tab(Engine& e, TabId tab) {
    if (const std::optional<std::size_t> index = engine_tab_index(e, tab)) return &e.tabs()[*index];
    if (e.active_tab()) return std::unexpected(CmdError::no_document());
    return nullptr;
}

std::optional<std::size_t> engine_tab_index(const Engine& e, TabId tab) {
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == tab) return i;
    return std::nullopt;
}

}  // namespace zelto
