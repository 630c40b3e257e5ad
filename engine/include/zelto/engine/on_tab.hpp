#pragma once
// Finding a tab by its id, for the entries that take the tab their caller names, and the current tab.
#include <cstddef>
#include <expected>
#include <optional>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The open tab with that id, as `Engine::tab_by_id` finds it, for files that don't compile the
// engine's members; none when no open tab has it.
const DocTab* engine_tab_by_id(const Engine& e, TabId tab);
// The named tab's selection; none when no open tab has the id.
std::vector<NodeId> engine_selection_ids(const Engine& e, TabId tab);

// Where the tab with that id stands in the engine's list; none when no open tab has it.
std::optional<std::size_t> engine_tab_index(const Engine& e, TabId tab);
// How many tabs are open.
std::size_t engine_tab_count(const Engine& e);
bool engine_has_current_tab(const Engine& e);
// The current tab's id; none while no tab is current.
std::optional<TabId> engine_current_tab_id(const Engine& e);
// Where the current tab stands in the list; the tab count or more while none is current.
std::size_t engine_current_index(const Engine& e);
// The tab a run of several steps (a batch, a plugin's calls) goes on with after a step on `on`, with
// `before` current when the step began: the current tab when the step moved it (an open, a switch) or
// closed `on`, else `on`.
TabId engine_tab_after_step(const Engine& e, TabId on, std::optional<TabId> before);
// Makes the tab at `index` current (none at the tab count or more): the one writer of the current tab,
// for the interface's shown tab and the commands that switch, open and close tabs.
void engine_show_tab(Engine& e, std::size_t index);

// The open tab with that id, for an entry that takes the tab itself: "no document" for a tab that is
// not open while another is current (the entry would act on that one); null, for the entry to answer
// as it does without a tab, while none is current.
std::expected<DocTab*, CmdError> engine_entry_tab(Engine& e, TabId tab);

}  // namespace zelto
