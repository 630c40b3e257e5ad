#pragma once
// One-line texts of the prototype rows: a destination's name, an action's summary, a trigger's label.
#include <string>

#include "zelto/document/document.hpp"
#include "zelto/document/prototype.hpp"

namespace zelto::shell {

// The layer's name, or "Missing layer" (translated) when the document has none.
std::string proto_node_label(const Document& doc, NodeId id);
std::string proto_action_label(const Document& doc, const Action& action);
std::string proto_trigger_label(const Trigger& trigger);
// The English menu label of an action's kind ("Navigate to", …).
std::string_view proto_action_kind_label(const Action& action);
std::string_view proto_transition_label(const Transition& transition);

}  // namespace zelto::shell
