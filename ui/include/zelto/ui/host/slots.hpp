#pragma once
// Accessors of the typed state slots: each is one operation on the context and returns owned values or new
// references, never a borrow past its return.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/document/color_profile.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto {

// Generic slot operations, for every (id, type) pair the interface keeps.
template <class T>
std::optional<T> ui_slot_get(UiContext& ctx, UiId id) {
    if (const T* v = std::as_const(ui_store(ctx)).template find<T>(id)) return *v;
    return std::nullopt;
}
template <class T>
bool ui_slot_is_set(UiContext& ctx, UiId id) {
    return std::as_const(ui_store(ctx)).template find<T>(id) != nullptr;
}
template <class T>
void ui_slot_set(UiContext& ctx, UiId id, T value) {
    ui_store(ctx).set<T>(id, std::move(value));
}
template <class T>
void ui_slot_remove(UiContext& ctx, UiId id) {
    ui_store(ctx).remove<T>(id);
}
// Runs f on the value in place, made from the type's default when absent.
template <class T, class F>
decltype(auto) ui_slot_with(UiContext& ctx, UiId id, F&& f) {
    return std::forward<F>(f)(ui_store(ctx).get_or_create<T>(id));
}
// Reads the flag (absent counts as false) and stores its negation.
void ui_slot_toggle(UiContext& ctx, UiId id);

// Simple value types of the slots.
using UiF64Pair = std::pair<double, double>;
struct UiLayerHold {
    NodeId layer = 0;
    double since = 0;
    friend bool operator==(const UiLayerHold&, const UiLayerHold&) = default;
};

// Named accessors.
std::optional<Tokens> ui_tokens(UiContext& ctx);
void ui_tokens_set(UiContext& ctx, Tokens tokens);
std::optional<ColorConverter> ui_screen_conversion(UiContext& ctx);
// None removes the slot: colours are then shown unconverted.
void ui_screen_conversion_set(UiContext& ctx, std::optional<ColorConverter> conversion);
std::optional<std::string> ui_mem_get_string(UiContext& ctx, UiId id);
void ui_mem_set_string(UiContext& ctx, UiId id, std::string text);
std::optional<bool> ui_mem_get_bool(UiContext& ctx, UiId id);
void ui_mem_set_bool(UiContext& ctx, UiId id, bool value);
std::optional<double> ui_mem_get_f64(UiContext& ctx, UiId id);
void ui_mem_set_f64(UiContext& ctx, UiId id, double value);
std::optional<float> ui_mem_get_f32(UiContext& ctx, UiId id);
void ui_mem_set_f32(UiContext& ctx, UiId id, float value);
std::optional<std::size_t> ui_mem_get_index(UiContext& ctx, UiId id);
void ui_mem_set_index(UiContext& ctx, UiId id, std::size_t value);
std::optional<UiF64Pair> ui_mem_get_f64_pair(UiContext& ctx, UiId id);
void ui_mem_set_f64_pair(UiContext& ctx, UiId id, UiF64Pair value);

// "field_nudge": (small, big) nudge of numeric fields.
std::optional<UiF64Pair> ui_field_nudge_get(UiContext& ctx);
void ui_field_nudge_set(UiContext& ctx, UiF64Pair nudge);
// ("panel_edge", panel): the pointer's offset from the edge when its drag began.
std::optional<float> ui_panel_edge_get(UiContext& ctx, std::string_view panel);
void ui_panel_edge_set(UiContext& ctx, std::string_view panel, float offset);
// ("tb_last", group): the tool last chosen in a toolbar flyout group; none when absent or above 17.
std::optional<std::uint8_t> ui_toolbar_last_get(UiContext& ctx, std::string_view group);
void ui_toolbar_last_set(UiContext& ctx, std::string_view group, std::uint8_t tool);

// ("fx_open", index), ("grid_open", index), ("preset_cat", key).
std::optional<bool> ui_fx_open_get(UiContext& ctx, std::size_t effect);
std::optional<bool> ui_grid_open_get(UiContext& ctx, std::size_t grid);
// "blend_open": negates the stored flag; "indep_corners": stores the negation of what the caller read.
void ui_blend_open_toggle(UiContext& ctx);
void ui_indep_corners_toggle(UiContext& ctx, bool read_earlier);

// "zelto_recent_fonts": at most 8 names, most recent first, ASCII case ignored for equality.
std::optional<std::vector<std::string>> ui_recent_fonts(UiContext& ctx);
void ui_recent_fonts_add(UiContext& ctx, std::string_view family);

// Keeps per-row open flags (literal, position) with their rows when row `from` moves to `to`.
void ui_row_flags_move(UiContext& ctx, std::string_view literal, std::size_t count, std::size_t from, std::size_t to);

// Starts editing a numeric field: the text under `buffer`, the value's two-decimal text under `kept`
// (empty when absent or not finite), and field + "selectall" = !select_all_off.
void ui_numeric_edit_begin(UiContext& ctx, UiId buffer, UiId kept, UiId field, std::optional<std::string_view> text,
                           std::optional<double> value, bool select_all_off);
void ui_text_edit_begin(UiContext& ctx, UiId buffer, std::string text, UiId field);

// "layer_drag" / "layer_drag_hold".
void ui_layer_drag_end(UiContext& ctx, UiId layer_drag);
// Adding flag under `adding`; the index under `editing` when given, else that slot removed.
void ui_devres_state_set(UiContext& ctx, UiId adding, bool adding_flag, UiId editing,
                         std::optional<std::size_t> editing_index);

// Slots whose value types belong to panels not in this library: the panel passes its type.
template <class VariablePickerState>
bool ui_var_picker_is_open(UiContext& ctx) {
    return ui_slot_is_set<VariablePickerState>(ctx, ui_id(slot::kVariablePicker));
}
template <class VariablePickerState>
void ui_var_picker_open(UiContext& ctx, VariablePickerState state) {
    ui_slot_set<VariablePickerState>(ctx, ui_id(slot::kVariablePicker), std::move(state));
}
// Removes the picker and its search text, whether or not a picker was open.
template <class VariablePickerState>
void ui_var_picker_close(UiContext& ctx, UiId query_id) {
    ui_store(ctx).remove<VariablePickerState>(ui_id(slot::kVariablePicker));
    ui_store(ctx).remove<std::string>(query_id);
}
template <class GuidePreview>
void ui_guide_preview_set(UiContext& ctx, std::optional<GuidePreview> preview) {
    if (preview) ui_store(ctx).set<GuidePreview>(ui_id(slot::kGuidePreview), std::move(*preview));
    else ui_store(ctx).remove<GuidePreview>(ui_id(slot::kGuidePreview));
}
template <class GuideDrag, class GuidePreview>
void ui_guide_drag_end(UiContext& ctx) {
    ui_store(ctx).remove<GuideDrag>(ui_id(slot::kGuideDrag));
    ui_store(ctx).remove<GuidePreview>(ui_id(slot::kGuidePreview));
}
// A holder shared with other threads (pending screenshots, listings): created on first use; the caller
// may keep the returned reference.
template <class Holder>
std::shared_ptr<Holder> ui_shared_holder(UiContext& ctx, UiId id) {
    auto& h = ui_store(ctx).get_or_create<std::shared_ptr<Holder>>(id);
    if (!h) h = std::make_shared<Holder>();
    return h;
}
template <class PendingShots>
std::shared_ptr<PendingShots> ui_pending_shots(UiContext& ctx) {
    return ui_shared_holder<PendingShots>(ctx, ui_id(slot::kPendingShots));
}

// The layers panel's rows, rebuilt only when the node map object, the page, the expansion digest or the
// search text changed. `build` makes the rows (search or tree) while the slot is held, so it must not
// call another accessor.
template <class Rows>
struct UiLayerRowsCache {
    bool built = false;
    std::shared_ptr<const void> node_map;
    NodeId page = 0;
    std::uint64_t digest = 0;
    std::string search;
    std::shared_ptr<const Rows> rows;
};
template <class Rows, class Build>
std::shared_ptr<const Rows> ui_layer_rows_cached(UiContext& ctx, std::shared_ptr<const void> node_map, NodeId page,
                                                 std::uint64_t digest, std::string_view search, Build&& build) {
    auto& c = ui_store(ctx).get_or_create<UiLayerRowsCache<Rows>>(ui_id(slot::kLayerRows));
    if (c.built && c.node_map == node_map && c.page == page && c.digest == digest && c.search == search) return c.rows;
    c.rows = std::make_shared<const Rows>(std::forward<Build>(build)());
    c.node_map = std::move(node_map);
    c.page = page;
    c.digest = digest;
    c.search.assign(search);
    c.built = true;
    return c.rows;
}

}  // namespace zelto
