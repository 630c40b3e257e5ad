#pragma once
// Opening the question a menu entry asks before its command runs (Create link, Offset path, Move to
// page); the dialogs draw it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/node_id.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// Asks for the entry's value for the selected layers. False with nothing selected: nothing to ask
// for, and the command's refusal says why. With no other page to move to it says so instead.
bool menu_ask_open(WindowFrame wf, std::string_view command);
// The pages layers can move to: every page but the one shown and the dividers, with their names.
std::vector<std::pair<NodeId, std::string>> menu_ask_pages(WindowFrame wf);

}  // namespace zelto::shell
