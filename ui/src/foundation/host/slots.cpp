/*
 * Keeps small pieces of interface state in the context's store, each under an id built from a slot
 * name and, for some, a panel, a group or an index. Getters return an empty optional when nothing
 * is stored, so the default is the caller's choice. The single-value accessors go through
 * ui_slot_get and ui_slot_set, or the ui_mem pairs over them. The functions that begin an edit,
 * end a drag or move rows write several slots in one call through ctx.store(). A reader and its
 * writer have to agree on both the id and the value type.
 */
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/base/ascii.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/slot_ids.hpp"

namespace zelto {
namespace {

constexpr std::size_t kRecentFontsMax = 8;
constexpr std::uint8_t kToolbarToolMax = 17;

}  // namespace

// A missing flag counts as false, so the first toggle stores true.
void ui_slot_toggle(UiContext& ctx, UiId id) {
    const bool* v = std::as_const(ctx.store()).find<bool>(id);
    ctx.store().set<bool>(id, !(v && *v));
}

std::optional<Tokens> ui_tokens(UiContext& ctx) { return ui_slot_get<Tokens>(ctx, ui_id(slot::kTokens)); }
void ui_tokens_set(UiContext& ctx, Tokens tokens) { ui_slot_set<Tokens>(ctx, ui_id(slot::kTokens), tokens); }

std::optional<ColorConverter> ui_screen_conversion(UiContext& ctx) {
    return ui_slot_get<ColorConverter>(ctx, ui_id(slot::kScreenConversion));
}
void ui_screen_conversion_set(UiContext& ctx, std::optional<ColorConverter> conversion) {
    if (conversion) ui_slot_set<ColorConverter>(ctx, ui_id(slot::kScreenConversion), *conversion);
    else ui_slot_remove<ColorConverter>(ctx, ui_id(slot::kScreenConversion));
}

// These pairs fix the value type by name. A getter's empty result means "never stored or removed",
// which differs from a stored false or 0.
std::optional<std::string> ui_mem_get_string(UiContext& ctx, UiId id) { return ui_slot_get<std::string>(ctx, id); }
void ui_mem_set_string(UiContext& ctx, UiId id, std::string text) { ui_slot_set<std::string>(ctx, id, std::move(text)); }
std::optional<bool> ui_mem_get_bool(UiContext& ctx, UiId id) { return ui_slot_get<bool>(ctx, id); }
void ui_mem_set_bool(UiContext& ctx, UiId id, bool value) { ui_slot_set<bool>(ctx, id, value); }
std::optional<double> ui_mem_get_f64(UiContext& ctx, UiId id) { return ui_slot_get<double>(ctx, id); }
void ui_mem_set_f64(UiContext& ctx, UiId id, double value) { ui_slot_set<double>(ctx, id, value); }
std::optional<float> ui_mem_get_f32(UiContext& ctx, UiId id) { return ui_slot_get<float>(ctx, id); }
void ui_mem_set_f32(UiContext& ctx, UiId id, float value) { ui_slot_set<float>(ctx, id, value); }
std::optional<std::size_t> ui_mem_get_index(UiContext& ctx, UiId id) { return ui_slot_get<std::size_t>(ctx, id); }
void ui_mem_set_index(UiContext& ctx, UiId id, std::size_t value) { ui_slot_set<std::size_t>(ctx, id, value); }
std::optional<UiF64Pair> ui_mem_get_f64_pair(UiContext& ctx, UiId id) { return ui_slot_get<UiF64Pair>(ctx, id); }
void ui_mem_set_f64_pair(UiContext& ctx, UiId id, UiF64Pair value) { ui_slot_set<UiF64Pair>(ctx, id, value); }

std::optional<UiF64Pair> ui_field_nudge_get(UiContext& ctx) { return ui_mem_get_f64_pair(ctx, ui_id(slot::kFieldNudge)); }
void ui_field_nudge_set(UiContext& ctx, UiF64Pair nudge) { ui_mem_set_f64_pair(ctx, ui_id(slot::kFieldNudge), nudge); }

std::optional<float> ui_panel_edge_get(UiContext& ctx, std::string_view panel) {
    return ui_mem_get_f32(ctx, ui_id(slot::kPanelEdge, panel));
}
void ui_panel_edge_set(UiContext& ctx, std::string_view panel, float offset) {
    ui_mem_set_f32(ctx, ui_id(slot::kPanelEdge, panel), offset);
}

// A stored number above kToolbarToolMax is treated as if nothing were stored: 17 is returned, 18
// gives an empty result. The range is checked here because the setter stores the number as given.
std::optional<std::uint8_t> ui_toolbar_last_get(UiContext& ctx, std::string_view group) {
    auto v = ui_slot_get<std::uint8_t>(ctx, ui_id(slot::kToolbarLast, group));
    if (v && *v > kToolbarToolMax) return std::nullopt;
    return v;
}
void ui_toolbar_last_set(UiContext& ctx, std::string_view group, std::uint8_t tool) {
    ui_slot_set<std::uint8_t>(ctx, ui_id(slot::kToolbarLast, group), tool);
}

// The index is widened to 64 bits to form a numbered id; panels and groups use a string in the
// same place.
std::optional<bool> ui_fx_open_get(UiContext& ctx, std::size_t effect) {
    return ui_mem_get_bool(ctx, ui_id(slot::kFxOpen, static_cast<std::uint64_t>(effect)));
}
std::optional<bool> ui_grid_open_get(UiContext& ctx, std::size_t grid) {
    return ui_mem_get_bool(ctx, ui_id(slot::kGridOpen, static_cast<std::uint64_t>(grid)));
}
void ui_blend_open_toggle(UiContext& ctx) { ui_slot_toggle(ctx, ui_id(slot::kBlendOpen)); }
// Writes the opposite of the value the caller read earlier, not of what is stored now. Two calls
// with the same read_earlier therefore leave the same result, unlike two calls of ui_slot_toggle.
void ui_indep_corners_toggle(UiContext& ctx, bool read_earlier) {
    ui_mem_set_bool(ctx, ui_id(slot::kIndepCorners), !read_earlier);
}

std::optional<std::vector<std::string>> ui_recent_fonts(UiContext& ctx) {
    return ui_slot_get<std::vector<std::string>>(ctx, ui_id(slot::kRecentFonts));
}

// Any entry equal apart from ASCII case is erased before the name goes to the front, so a repeat
// moves up and takes the new spelling: adding "b" to [A, B] gives [b, A].
void ui_recent_fonts_add(UiContext& ctx, std::string_view family) {
    ui_slot_with<std::vector<std::string>>(ctx, ui_id(slot::kRecentFonts), [&](std::vector<std::string>& list) {
        std::erase_if(list, [&](const std::string& f) { return ascii_iequal(f, family); });
        list.insert(list.begin(), std::string(family));
        // The newest name is at the front, so the cut drops the one used longest ago.
        if (list.size() > kRecentFontsMax) list.resize(kRecentFontsMax);
    });
}

// Carries each row's flag along when a row moves from `from` to `to`; both must be below count.
// With four rows, 0 to 2 sends old rows 0, 1, 2, 3 to 2, 0, 1, 3.
void ui_row_flags_move(UiContext& ctx, std::string_view literal, std::size_t count, std::size_t from, std::size_t to) {
    UiStore& store = ctx.store();
    // All flags are read before the first write, which could otherwise overwrite one not yet
    // moved. The optional keeps "no flag" apart from false.
    std::vector<std::optional<bool>> flags(count);
    for (std::size_t p = 0; p < count; ++p)
        if (const bool* v = std::as_const(store).find<bool>(ui_id(literal, static_cast<std::uint64_t>(p)))) flags[p] = *v;
    // Every new position receives exactly one old row's flag (or loses a stale one).
    for (std::size_t p = 0; p < count; ++p) {
        std::size_t np;
        if (p == from) {
            np = to;
        } else {
            // q is the row's place once the moved row is taken out; places from `to` on then shift
            // up by one to make room. Moving 3 to 1, old row 2 has q = 2 and lands at 3.
            std::size_t q = p > from ? p - 1 : p;
            np = q >= to ? q + 1 : q;
        }
        UiId id = ui_id(literal, static_cast<std::uint64_t>(np));
        if (flags[p]) store.set<bool>(id, *flags[p]);
        else store.remove<bool>(id);
    }
}

// The buffer receives the text to edit, while kept is made from the value itself, so the two can
// differ. A missing text or value leaves its slot an empty string.
void ui_numeric_edit_begin(UiContext& ctx, UiId buffer, UiId kept, UiId field, std::optional<std::string_view> text,
                           std::optional<double> value, bool select_all_off) {
    std::string kept_text = value ? ui_number_text(*value) : std::string();
    ctx.store().set<std::string>(buffer, std::string(text.value_or(std::string_view())));
    ctx.store().set<std::string>(kept, std::move(kept_text));
    ctx.store().set<bool>(ui_id_child(field, slot::kSelectAll), !select_all_off);
}

void ui_text_edit_begin(UiContext& ctx, UiId buffer, std::string text, UiId field) {
    ctx.store().set<std::string>(buffer, std::move(text));
    ctx.store().set<bool>(ui_id_child(field, slot::kSelectAll), true);
}

void ui_layer_drag_end(UiContext& ctx, UiId layer_drag) {
    ctx.store().remove<NodeId>(layer_drag);
    ctx.store().remove<UiLayerHold>(ui_id(slot::kLayerDragHold));
}

// Index 0 is a real row, so "not editing" is shown by removing the slot rather than by a special
// number.
void ui_devres_state_set(UiContext& ctx, UiId adding, bool adding_flag, UiId editing,
                         std::optional<std::size_t> editing_index) {
    ctx.store().set<bool>(adding, adding_flag);
    if (editing_index) ctx.store().set<std::size_t>(editing, *editing_index);
    else ctx.store().remove<std::size_t>(editing);
}

}  // namespace zelto
