#pragma once
// Selection, undo and gestures on the engine's current tab, for tests (the engine's and the interface's) and
// benchmarks that drive one tab and name none. The engine's own forms take the tab; these pass the current
// one, as the tab the interface shows is current.
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

inline void engine_set_selection(Engine& e, std::vector<NodeId> ids) {
    if (DocTab* tab = engine_current_tab(e)) engine_set_selection(*tab, std::move(ids));
}

[[nodiscard]] inline std::expected<bool, CmdError> engine_undo(Engine& e) {
    DocTab* tab = engine_current_tab(e);
    if (!tab) return std::unexpected(CmdError::no_document());
    return engine_undo(e, *tab);
}
[[nodiscard]] inline std::expected<bool, CmdError> engine_redo(Engine& e) {
    DocTab* tab = engine_current_tab(e);
    if (!tab) return std::unexpected(CmdError::no_document());
    return engine_redo(e, *tab);
}

// Tab ids start at 1: 0 names no tab, which the named-tab forms answer with "no document".
[[nodiscard]] inline CmdStatus engine_gesture_begin(Engine& e, std::string name) {
    return engine_gesture_begin(e, engine_current_tab_id(e).value_or(TabId{0}), std::move(name));
}
[[nodiscard]] inline std::expected<GestureToken, CmdError> engine_gesture_begin(Engine& e, std::string name,
                                                                                std::string_view owner) {
    return engine_gesture_begin(e, engine_current_tab_id(e).value_or(TabId{0}), std::move(name), owner);
}
[[nodiscard]] inline CmdStatus engine_gesture_cancel(Engine& e) {
    return engine_gesture_cancel(e, engine_current_tab_id(e).value_or(TabId{0}));
}
[[nodiscard]] inline CmdStatus engine_gesture_end(Engine& e) {
    return engine_gesture_end(e, engine_current_tab_id(e).value_or(TabId{0}));
}

}  // namespace zelto
