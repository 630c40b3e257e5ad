#pragma once
// The Design tab's component panel: the component and instance sections, slot rows, the property
// editor and its menus, and the instance property rows. They read the frame's document and change it
// only through commands; the pure helpers below decide what the rows show and send.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/library.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// A component or component set of the document's own, as the menus offer it.
struct LocalComponent {
    NodeId id = 0;
    std::string name;
    friend bool operator==(const LocalComponent&, const LocalComponent&) = default;
};
using LocalComponents = std::shared_ptr<const std::vector<LocalComponent>>;

// Sets and components that are no variants, outside instances (a filled slot ends the look upward),
// page by page, depth first.
std::vector<LocalComponent> local_components_build(const Document& doc);
// The same, kept under (active tab's serial, revision) and built again when either moves.
LocalComponents local_components(WindowFrame wf, UiContext& ctx, const Document& doc);
// An 84 × 20 label: the kind's icon and the text wrapped to 66.
void property_chip(UiContext& ctx, std::string_view text, Icon icon);

// A published component of the library an instance's main came from, as the swap list offers it.
struct LibrarySwapEntry {
    NodeId id = 0;  // in the library's document
    std::string name;
    bool current = false;  // the instance's main (or its set) is this one's copy
    friend bool operator==(const LibrarySwapEntry&, const LibrarySwapEntry&) = default;
};
struct LibrarySwapList {
    std::string id, name;  // the library's
    std::vector<LibrarySwapEntry> components;
};
// The library's published components, sets and components that are no variants, in the order it lists
// them, the one `main` (or its set) is a copy of ticked.
LibrarySwapList library_swap_list(const Document& doc, const PublishedLibrary& library, const LibraryLink& link,
                                  NodeId main);

// ---- What the rows show

// The override groups of the layer the panel lists, in key byte order: (key, English label).
std::vector<std::pair<std::string_view, std::string_view>> override_group_rows(const Node& layer);
// The fields of a layer inside a main component that a property can drive: (key, English label, type).
struct BindableField {
    std::string_view key, label, type;
};
std::vector<BindableField> bindable_fields(const Node& layer);
// The label when no property has it, else "{label} 2", "{label} 3", …
std::string free_property_name(const std::map<std::string, PropDef>& props, std::string_view label);
// "Property {N}" from 1 up, free among the properties and the axes.
std::string new_property_name(const std::map<std::string, PropDef>& props, std::span<const std::string> axes);
// "Value {N}" from k + 1 up, free among the k values.
std::string new_value_name(std::span<const std::string> values);
// The preferred list with `id` taken out, or added at the end when it was not in it.
std::vector<NodeId> preferred_toggled(std::span<const NodeId> list, NodeId id);
// A stored instance-swap value as a node id: a text's number after its last ':', a whole
// non-negative number; none for anything else or a missing node.
std::optional<NodeId> swap_value_component(const Document& doc, const Json& value);
// The first 10,000 scalar values of a description.
std::string description_cut(std::string_view text);
// The rows of the instance actions menu for the state, in order (English labels).
std::vector<std::string_view> instance_menu_rows(bool main_missing, bool nested);

// ---- Sections

void component_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids);
void component_description(WindowFrame wf, UiContext& ctx, NodeId id, std::string_view description);
void slot_rows(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId slot, std::span<const NodeId> preferred,
               const LocalComponents& list, float width);
void instance_section(WindowFrame wf, UiContext& ctx, const Document& doc, const Node& layer);
void instance_header_actions(WindowFrame wf, UiContext& ctx, bool main_missing, NodeId instance, bool nested,
                             float right_edge, float centre_y);
void instance_swap_popup(WindowFrame wf, UiContext& ctx, const Document& doc, const LocalComponents& list,
                         std::optional<NodeId> set, NodeId main, NodeId instance);
// With `variant` (a selected variant of the set `target`) the axes show that variant's values, and a
// value picked there selects the sibling variant that has it.
void component_properties_editor(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId target,
                                 std::optional<NodeId> variant = std::nullopt);
void instance_properties(WindowFrame wf, UiContext& ctx, const Document& doc, const Node& instance,
                         const LocalComponents& list);

// The menus of the property editor.
void property_type_menu(WindowFrame wf, UiContext& ctx, const std::vector<LocalComponent>& list, NodeId target,
                        std::optional<NodeId> excluded, UiColor disabled, std::string_view new_name);
// The width that menu needs: 180, or more for the row that says no other component can be swapped in.
float property_type_menu_width(const std::vector<LocalComponent>& list, NodeId target, std::optional<NodeId> excluded);
void variant_default_menu(WindowFrame wf, UiContext& ctx, NodeId target, std::string_view name,
                          std::span<const std::string> values);
void swap_default_menu(WindowFrame wf, UiContext& ctx, const std::vector<LocalComponent>& list, NodeId target,
                       std::string_view name);
void preferred_components_menu(WindowFrame wf, UiContext& ctx, const std::vector<LocalComponent>& list, NodeId target,
                               std::optional<NodeId> excluded, std::string_view name, std::span<const NodeId> preferred);

// ---- Row layout shared by the sections

// A band across the available width, `height` high; items from the inset corner, left to right, 8 apart.
class CompRow {
public:
    CompRow(float height, float inset_y);
    CompRow(const CompRow&) = delete;
    CompRow& operator=(const CompRow&) = delete;
    ~CompRow();
    void next() const;
    float left() const { return x0_ + 16; }
    float right() const { return x1_ - 16; }
    float centre_y() const { return y0_ + height_ / 2; }
    // Width from the layout cursor to the inset right edge.
    float remaining() const;
    // Puts the cursor so that an item `w` wide, `h` high ends at `right_edge`, centred.
    void at_right(float right_edge, float w, float h) const;

private:
    float x0_, y0_, x1_, height_;
};

// A caption in a popup: semibold 11 in the colour.
void menu_caption(UiContext& ctx, UiColor color, std::string_view text);
// The header row's title: semibold 11 in the text colour.
void comp_title(UiContext& ctx, std::string_view text, UiColor color);
// Paints the icon in a 14 × 14 square at the cursor.
void comp_kind_icon(UiContext& ctx, Icon icon, UiColor color);
// The icon of a property's type.
Icon prop_def_icon(const PropDef& def);
// Pushes the node id onto the toolkit's id stack.
void comp_push_id(NodeId id);
// An icon button's answer as the popups take it.
UiResult comp_as_result(const UiResponse& r);
// An icon button (id from `key`) opening a menu below it, at least `min_width` wide; its tooltip stays
// hidden while the menu is open so it never covers it. True while open: the caller draws the rows, then
// ui_popup_end.
bool comp_icon_menu(UiContext& ctx, std::string_view key, Icon icon, std::string_view tooltip, float min_width);
// [id] as the "ids" argument wants it.
Json comp_id_list(NodeId id);

}  // namespace zelto::shell
