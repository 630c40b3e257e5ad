#pragma once
// Where a click puts the caret in a text layer.
#include <cstdint>
#include <expected>

#include "zelto/document/node_id.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

class Engine;
struct DocTab;

// The caret position (in characters) at the page point, with the text laid out in its box and
// shifted by its vertical alignment. A layer that is not text gives 0, as does a point that cannot
// be mapped into the layer (a layer scaled to nothing, a coordinate that is no number). In the named
// tab's document ("no document" when it is not open), or the tab's.
[[nodiscard]] std::expected<std::uint64_t, CmdError> tool_text_caret_at(const Engine& e, TabId tab, NodeId layer,
                                                                        double x, double y);
[[nodiscard]] std::expected<std::uint64_t, CmdError> tool_text_caret_at(const DocTab& tab, NodeId layer, double x,
                                                                        double y);

}  // namespace zelto
