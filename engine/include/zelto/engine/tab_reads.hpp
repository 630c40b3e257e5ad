#pragma once
// The status and undo depths of one named tab, current or not: the forms of the engine's current-tab
// readers (engine.hpp, undo.hpp) that a window uses for its own document. A tab no open tab has
// answers as no document does.
#include <cstddef>
#include <utility>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;

// The tab's status, as `engine_status_json` gives the current one's.
Json engine_status_json(const Engine& e, TabId tab);
// (undo, redo) depths of the tab; the session's own lists in a live session.
std::pair<std::size_t, std::size_t> engine_undo_depths(const Engine& e, TabId tab);

}  // namespace zelto
