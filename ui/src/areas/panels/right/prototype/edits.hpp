#pragma once
// What every prototype editor shares: which layers an interaction edit reaches, writing fields of one
// interaction back, literal values as command arguments, the default action of a chosen kind, the
// variants a "Change to" offers and a transition from its menu label.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/variables.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// The whole selection when every selected layer carries exactly the interactions of `layer`, else [layer].
std::vector<NodeId> proto_edit_targets(WindowFrame wf, NodeId layer);
// `proto.interaction.set` with the targets, the index and the entries of `fields` (an object; other values add nothing).
void proto_set_interaction_fields(WindowFrame wf, NodeId layer, std::uint64_t index, const Json& fields);
// Colours as hex text, numbers as numbers (null when not finite), aliases as null.
Json proto_literal_to_json(const VariableValue& value);
// A new action of the kind named by its English label, with default fields; none when the label is
// unknown or the kind needs something the page does not have.
std::optional<Action> proto_default_action(std::string_view label, const Document& doc, NodeId page, NodeId layer,
                                           const Action* current);
std::vector<NodeId> proto_variant_targets(const Document& doc, NodeId layer);
Transition proto_transition_from_label(std::string_view label, const Transition& current);
// The JSON of an action as the commands take it.
Json proto_action_json(const Action& action);

}  // namespace zelto::shell
