#pragma once
// Layers in step with their styles: a style's value in a layer's modes, the styles kept at their
// default-mode values, a changed style pushed to the layers that use it, bound styles shown in each
// layer's own modes, and the links of layers edited away from their styles dropped.
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"
#include "areas/styles/doc_side_props.hpp"

namespace zelto {

struct EngineCaches;

// The slot names of a layer's style links, in the order the passes visit them.
inline constexpr std::string_view kStyleSlots[] = {"fillStyle", "strokeStyle", "effectStyle", "gridStyle",
                                                   "textStyle"};
// The slots whose styles hold lists (every slot but the text style's).
inline constexpr std::span<const std::string_view> kListSlots{kStyleSlots, 4};

bool style_is_slot(std::string_view slot);
// The reference held in a slot; null for a name that is no slot.
std::optional<std::string>* style_slot_ref(StyleRefs& refs, std::string_view slot);
const std::optional<std::string>* style_slot_ref(const StyleRefs& refs, std::string_view slot);
// Whether a style of that kind goes into the slot.
bool style_fits_slot(const Style& style, std::string_view slot);

// First-match lookup of styles by id or name, built once for the many lookups of one pass.
class StyleIndex {
    std::unordered_map<std::string_view, const Style*> first_;

public:
    explicit StyleIndex(const std::vector<Style>& styles);
    const Style* find(std::string_view ref) const;
};

// A copy of the style's value with every bound field replaced by its variable's value in `modes`.
StyleKind style_resolve_in_modes(const Variables& vars, const Style& style, const ModeChoices& modes);
// The style's value as the layer shows it: resolved in the layer's modes when it has bindings.
StyleKind style_value_for_layer(const Document& doc, const Style& style, NodeId layer);

// The write half of style_apply_to_node, once the style fits the slot: the layer's own bindings of
// the property go, the value (already resolved for the layer) is copied on, the style's id recorded.
void style_write_to_layer(Node& layer, std::string_view slot, const Style& style, StyleKind value);
// The same for a paint style without bindings and a fill or stroke slot: every layer written takes
// the one shared list.
void style_write_shared_paints(Node& layer, std::string_view slot, const Style& style, const Cow<std::vector<Paint>>& paints);

// Every style with bindings keeps its bound fields at the default modes' values.
void style_refresh_bound_styles(Document& doc);
// The layers using the styles named by `refs` take their values again, in one walk of the document.
void style_refresh_layers_of(Document& doc, std::span<const std::string> refs);
void style_refresh_layers_of(Document& doc, std::string_view ref);
// Style reference (id or name, as a layer holds it) -> the layers holding it in a list slot, or as a
// text's own or a run's style.
using StyleUserIndex = std::unordered_map<std::string, std::set<NodeId>>;
// The index of these nodes. The engine keeps the last one it built and brings it up to date from the
// records that differ, so a run of edits pays for what each changed; valid until the next call.
const StyleUserIndex& style_user_index(EngineCaches& caches, const NodeMap& nodes);
// The same refresh, visiting only the layers the engine's index lists as users.
void style_refresh_layers_of(Document& doc, std::span<const std::string> refs, EngineCaches& caches);
// Layers using styles with bindings show them in their own modes; a list that the command edited
// (it differs from `previous`) is left alone.
void style_apply_to_layers(Document& doc, const Document* previous, const std::vector<NodeId>* scope);
// An opened document: bound styles refreshed, then shown on every layer.
void style_prepare_open(Document& doc);

// slot: fillStyle, strokeStyle, effectStyle or gridStyle. True when the layer's list in that slot
// equals the value (a value of another kind than the slot never does).
bool style_list_equals_value(std::string_view slot, const Node& layer, const StyleKind& value);
// slot: fillStyle, strokeStyle, effectStyle or gridStyle. True when the layer's list in that slot no
// longer equals the referenced style's value for the layer (a missing style never diverges).
bool style_ref_diverged(const Document& doc, NodeId layer, std::string_view slot);
// Edited lists that left their style lose the slot's reference.
void style_detach_edited_layers(Document& doc, const Document& previous, const std::vector<NodeId>& ids);
// Character style ids that no longer match their style go, a layer reference is written down into
// matching characters, and the layer reference follows the style the whole text shares.
void style_sync_text_links(Document& doc, const std::vector<NodeId>& ids);

}  // namespace zelto
