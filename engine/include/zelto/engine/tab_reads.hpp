#pragma once
// The status, undo depths and undo labels of one named tab, current or not: the forms of the
// engine's current-tab readers (engine.hpp, undo.hpp) that a window uses for its own document. A tab
// no open tab has answers as no document does.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;

// The tab's status, as `engine_status_json` gives the current one's.
Json engine_status_json(const Engine& e, TabId tab);
// (undo, redo) depths of the tab; the session's own lists in a live session.
std::pair<std::size_t, std::size_t> engine_undo_depths(const Engine& e, TabId tab);
// Labels of the tab's newest n undo steps, newest first.
std::vector<std::string> engine_undo_labels(const Engine& e, TabId tab, std::size_t n);

}  // namespace zelto
