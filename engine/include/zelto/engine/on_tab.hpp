#pragma once
// Runs an entry written for the engine's current tab on the tab its caller names, as `execute` does
// for commands: the caller's tab for the call's length, the one current before put back after.
#include <cstddef>
#include <expected>
#include <optional>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/scoped_target.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The open tab with that id; none when no open tab has it.
const DocTab* engine_tab_by_id(const Engine& e, TabId tab);
// The named tab's selection; none when no open tab has the id.
std::vector<NodeId> engine_selection_ids(const Engine& e, TabId tab);

// Where the tab with that id stands in the engine's list; none when no open tab has it.
std::optional<std::size_t> engine_tab_index(const Engine& e, TabId tab);
bool engine_has_current_tab(const Engine& e);

// The open tab with that id, for an entry that takes the tab itself: "no document" for a tab that is
// not open while another is current (the entry would act on that one); null, for the entry to answer
// as it does without a tab, while none is current.
std::expected<DocTab*, CmdError> engine_entry_tab(Engine& e, TabId tab);

// `body()` on the named tab. A tab that is not open refuses as "no document" while another is current
// (the entry would act on that one); with none current the entry answers for itself, as it does
// without a tab named. A run that succeeded keeps the moves it made itself (an open, a switch), like a
// command.
template <class Body>
auto engine_on_tab(Engine& e, TabId tab, Body&& body) -> decltype(body()) {
    const std::optional<std::size_t> index = engine_tab_index(e, tab);
    if (!index) {
        if (!engine_has_current_tab(e)) return body();
        return std::unexpected(CmdError::no_document());
    }
    ScopedTarget target(e, *index);
    auto result = body();
    if (result) target.keep_moves();
    return result;
}

}  // namespace zelto
