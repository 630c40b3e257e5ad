#pragma once
// Calls on an engine for files that only hand it on: they need not compile the engine's members
// (engine.hpp includes this).
#include <cstddef>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Appends the tab with the engine's next tab id; the added tab.
DocTab& engine_add_tab(Engine& e, DocTab tab);
// Puts the tab in at `index` (the tab count at most) with the id it has: a closed tab brought back.
DocTab& engine_insert_tab(Engine& e, std::size_t index, DocTab tab);
// Takes the tab at `index` (below the tab count) out of the list; the current index stays as it is.
DocTab engine_take_tab(Engine& e, std::size_t index);
// Drops the tabs from `from` on, all of them by default; the current index stays as it is.
void engine_drop_tabs(Engine& e, std::size_t from = 0);
void engine_push_effect(Engine& e, std::string name, Json args);
void engine_set_dark_theme(Engine& e, bool dark);

}  // namespace zelto
