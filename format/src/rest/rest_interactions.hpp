#pragma once
// Prototype interactions of REST layers: triggers, actions, transitions and easings, and the key
// code table that the exchange-file writer shares.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/flat_value.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/format/rest/rest_state.hpp"

namespace zelto {

// The key's name for a key code (0 to 255, truncated), or none.
std::optional<std::string> rest_key_name(double code);
// The first key code whose name the key is, ASCII case ignored.
std::optional<int> rest_key_code(std::string_view key);
std::optional<OverlayPosition> rest_overlay_position(std::string_view text);
Easing rest_read_easing(std::optional<std::string_view> type, FlatValue easing);

std::optional<Interaction> rest_read_interaction(RestImport& im, FlatValue value);
std::vector<Interaction> rest_read_interactions(RestImport& im, FlatRange values);
// Appends what one action object gives; the first transition object met fills `transition`.
void rest_read_action(RestImport& im, FlatValue action, std::vector<Action>& actions, FlatValue& transition,
                      unsigned depth);
// The queued layers' interactions (or legacy links), once every layer exists.
void rest_resolve_reactions(RestImport& im);

}  // namespace zelto
