#pragma once
// Handlers of the edit module: nudging, fill, stroke, effect, layout grid and export setting lists, pattern fills, width profiles and brushes.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "edit_targets.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/binding_routines.hpp"

namespace zelto {

// ---- Nudging
CmdResult cmd_transform_nudge(Engine& e, const Json& args);
CmdResult cmd_transform_nudge_size(Engine& e, const Json& args);

// One auto-layout step: along x or y, forward (right or down) or back.
struct AlStep {
    bool horizontal = true;
    bool forward = true;
};
// Moves the given children of one auto-layout frame one place (along the flow, between wrapped
// lines, to the next grid cell, or into the neighbouring auto-layout frame); answers whether
// anything changed.
std::expected<bool, CmdError> al_move(Document& doc, NodeId frame, const std::vector<NodeId>& moved, AlStep step);

// ---- The four bindable lists of a layer and their shared operations
enum class NodeList : std::uint8_t { fills = 0, strokes = 1, effects = 2, layout_grids = 3 };

// The word that bound-variable keys use for the list: "fills", "strokes", "effects", "layoutGrids".
std::string_view node_list_word(NodeList list);
// Removes one entry and renumbers the bindings of the later ones; an index past the end changes nothing.
void node_list_remove(Node& layer, NodeList list, std::uint64_t index);

// Edits the entry at `index` of each target's list; `size(node)` is the list's length, targets
// whose list is shorter are skipped, and the document is taken for writing only when one is edited.
template <class Size, class Edit>
CmdResult edit_entry_of_targets(Engine& e, const Json& args, std::string_view cmd, std::uint64_t index, Size size,
                                Edit edit) {
    auto ids = cmd_target_ids(cmd, e, args);
    if (!ids) return std::unexpected(ids.error());
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    for (NodeId id : *ids) {
        const Node* cur = doc_node(*tab->document, id);
        if (!cur) return std::unexpected(CmdError::no_such_node(id));
        if (index >= size(*cur)) continue;
        Node* n = doc_node_mut_opt(doc_mut(*tab), id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        if (CmdStatus r = edit(*n); !r) return std::unexpected(r.error());
    }
    return cmd_ok();
}
// Takes the entry at `from` out and puts it back at `to`; no when either index is past the end or they agree.
bool paints_move(std::vector<Paint>& paints, std::uint64_t from, std::uint64_t to);
// Renames the list's bindings after the entry at `from` moved to `to`.
void node_list_move_bindings(Node& layer, NodeList list, std::uint64_t from, std::uint64_t to);
// Takes every changed binding out of the layer's map, then stores the moved ones under their new keys.
void node_bindings_apply(Node& layer, const std::vector<KeyChange>& changes);

// Bodies shared by several commands. Errors of the add/remove body name `fill` or `stroke`.
CmdResult cmd_paint_add_remove(Engine& e, const Json& args, NodeList list, bool add);
CmdResult cmd_paint_set(Engine& e, const Json& args, NodeList list);
CmdResult cmd_list_move(Engine& e, const Json& args, std::string_view cmd, NodeList list);

CmdResult cmd_fill_add(Engine& e, const Json& args);
CmdResult cmd_stroke_add(Engine& e, const Json& args);
CmdResult cmd_fill_remove(Engine& e, const Json& args);
CmdResult cmd_stroke_remove(Engine& e, const Json& args);
CmdResult cmd_fill_set(Engine& e, const Json& args);
CmdResult cmd_stroke_set(Engine& e, const Json& args);
// Handlers of the catalogue's own `.move` rows.
CmdResult cmd_fill_move(Engine& e, const Json& args);
CmdResult cmd_stroke_move(Engine& e, const Json& args);
CmdResult cmd_effect_move(Engine& e, const Json& args);
CmdResult cmd_grid_move(Engine& e, const Json& args);

// ---- Effects, layout grids, export settings
CmdResult cmd_effect_add(Engine& e, const Json& args);
CmdResult cmd_effect_remove(Engine& e, const Json& args);
CmdResult cmd_effect_set(Engine& e, const Json& args);
CmdResult cmd_grid_add(Engine& e, const Json& args);
CmdResult cmd_grid_remove(Engine& e, const Json& args);
CmdResult cmd_export_add(Engine& e, const Json& args);
CmdResult cmd_export_update(Engine& e, const Json& args);
CmdResult cmd_export_remove(Engine& e, const Json& args);

// Applies the keys of an export-setting object (size, suffix, format, bleed, marks, flags) in
// order; the first unreadable key fails with InvalidParams under `cmd`.
CmdStatus file_export_setting_apply(std::string_view cmd, ExportSetting& setting, const Json& obj);

// ---- Pattern fills, width profiles, brushes
CmdResult cmd_fill_pattern(Engine& e, const Json& args);
CmdResult cmd_stroke_width_profile(Engine& e, const Json& args);
CmdResult cmd_stroke_brush(Engine& e, const Json& args);
// The body of `tool.pencilBrush` over the slot that holds the pencil brush: with `preset` in the
// arguments the slot is set (null clears it), without it only read. Answers {"brush": ...}.
CmdResult cmd_pencil_brush_apply(std::optional<Brush>& slot, const Json& args);
// The handler of the view list's `tool.pencilBrush`: the body above over the canvas tools' slot.
CmdResult cmd_tool_pencil_brush(Engine& e, const Json& args);

}  // namespace zelto
