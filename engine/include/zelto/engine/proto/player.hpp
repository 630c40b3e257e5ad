#pragma once
// The document side of playing a prototype: where a navigation lands, which instance a variant
// change swaps, setting variables and modes in the player's state document, which conditional block
// runs, the interactions instances play with and the hotspots of a frame. Plain functions over the
// player's own documents, and fitting the shown frame to a screen: nothing here reaches a tab, its
// undo stack or the command log. What a change derives comes from the services of the player's engine.
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// Section id -> the frame last shown inside it.
using SectionMemory = std::unordered_map<NodeId, NodeId>;

struct Hotspot {
    NodeId id = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // page coordinates, x1 > x0 and y1 > y0
    friend bool operator==(const Hotspot&, const Hotspot&) = default;
};

// The frame a navigation to `dest` shows: its top-level frame (or itself); for a section, the frame
// remembered for it while still inside, else its first frame in reading order.
std::optional<NodeId> doc_present_resolve_destination(const Document& doc, NodeId dest, const SectionMemory& memory);
// Every section above the frame remembers it.
void doc_present_remember_sections(const Document& doc, NodeId frame, SectionMemory& memory);
// The instance a change to `dest` swaps when the source layer's interaction runs.
std::optional<NodeId> doc_present_change_to_target(const Document& doc, NodeId source, NodeId dest);
// Sets the variable (id or name) in every mode, from the expression or else the literal; true when set.
bool doc_present_set_variable(Document& state, NodeId source, std::string_view variable, const Json& value,
                             const std::optional<Expr>& expr, const EngineServices& services);
std::optional<VariableValue> doc_present_value_from_json(VariableType type, const Json& value);
// Chooses the mode (id first, then name) of the collection (id or name) on the frame's page and on
// the page's children that choose a mode of it themselves; true when set.
bool doc_present_set_mode(Document& state, NodeId frame, std::string_view collection, std::string_view mode,
                          const EngineServices& services);
// Copies of the actions of the first block without condition or whose condition is true.
std::vector<Action> doc_present_pick_block(const Document& doc, NodeId source,
                                          const std::vector<ConditionalBlock>& blocks);
// Instances take the interactions of their main component.
void doc_present_prepare_instances(Document& presented);
// Visible layers with interactions in the frame's subtree, clipped by clipping frames, in walk order.
std::vector<Hotspot> doc_present_hotspots(const Document& doc, NodeId frame);
// Resizes a presented frame-like layer to the screen (each side 1..100,000) and brings everything
// derived up to date; anything else, a non-finite size or a size it already has changes nothing.
void proto_fit_layer_to_screen(Document& doc, NodeId id, double width, double height,
                               const EngineServices& services);

}  // namespace zelto
