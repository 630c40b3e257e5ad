#pragma once
// The tool entries and tab reads on the engine's current tab, for tests that drive one tab and name none. The
// engine itself takes the tab from the gesture or event; these read the current one, as the tab
// the interface shows is current.
#include <string_view>

#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"

namespace zelto {

// Tab ids start at 1: 0 names no tab, which the entries take as "none current".
inline TabId current_tab_or_none(const Engine& e) { return engine_current_tab_id(e).value_or(TabId{0}); }

[[nodiscard]] inline CmdStatus tool_pointer(Engine& e, const PointerEvent& ev) {
    return tool_pointer(e, current_tab_or_none(e), ev);
}
[[nodiscard]] inline CmdStatus tool_escape(Engine& e) { return tool_escape(e, current_tab_or_none(e)); }
[[nodiscard]] inline std::expected<bool, CmdError> tool_key(Engine& e, std::string_view key, bool shift, bool alt,
                                                            bool command) {
    return tool_key(e, current_tab_or_none(e), key, shift, alt, command);
}
inline void tool_select(Engine& e, ToolKind tool) { tool_select(e, e.active_tab(), tool); }

// The current tab's reads, for the same tests.
inline std::vector<NodeId> engine_selection_ids(const Engine& e) { return engine_selection_ids(e, current_tab_or_none(e)); }
inline std::pair<std::size_t, std::size_t> engine_undo_depths(const Engine& e) {
    return engine_undo_depths(e, current_tab_or_none(e));
}
inline std::vector<std::string> engine_undo_labels(const Engine& e, std::size_t n) {
    return engine_undo_labels(e, current_tab_or_none(e), n);
}

}  // namespace zelto
