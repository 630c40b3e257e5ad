#pragma once
// What the tools and the text edit ask of the live sessions: Escape ends following, and starting to
// type in a layer others type in gives a notice. Here, below the areas, as both only read the records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/document/node_id.hpp"

namespace zelto {

struct LiveState;

// Escape in the active tab while following: following ends (true), else nothing is followed (false).
bool live_follow_stop(LiveState& live, std::optional<std::uint64_t> active_tab);
// A text edit starts in the layer: the notice naming the peers typing in it as well; none for nobody.
std::optional<std::string> live_shared_edit_notice(const LiveState& live, std::optional<std::uint64_t> active_tab,
                                                   NodeId layer);
// The phrase for the peers typing in one text layer ("… is editing this text"); none for nobody.
std::optional<std::string> live_editing_text_message(const std::vector<std::string>& names);

}  // namespace zelto
