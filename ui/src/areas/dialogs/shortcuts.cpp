// The keyboard shortcuts window: a tab per category, a search, and the rows in three columns of key caps.
#include "dialogs/shortcuts.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "dialogs/window.hpp"
#include "dialogs/tab_strip.hpp"
#include "widgets/common.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The pitch is the 26-point row plus the 2-point spacing that shortcuts_column pushes. Column and
// window heights are computed from it, so these values must change together or rows get cut off or
// leave a gap.
constexpr float kRowPitch = 28;
constexpr float kRowHeight = 26;
constexpr float kColumnGap = 24;

// Indexed by category number, so the order must match the enum below. The entries are translation
// keys: the tab strip translates them at draw time.
constexpr std::array<std::string_view, kShortcutCategories> kCategories{
    ui_tr_key("Essential"), ui_tr_key("Tools"),     ui_tr_key("View"),      ui_tr_key("Zoom"),
    ui_tr_key("Text"),      ui_tr_key("Shape"),     ui_tr_key("Selection"), ui_tr_key("Edit"),
    ui_tr_key("Transform"), ui_tr_key("Arrange"),   ui_tr_key("Components"), ui_tr_key("Prototype")};

// Unscoped so that a name converts directly to the std::uint8_t category stored in a gesture and
// to an index into kCategories.
enum : std::uint8_t { Essential, Tools, View, Zoom, Text, Shape, Selection, Edit, Transform, Arrange, Components, Prototype };

// Within a category, gestures appear in this order, after the action rows. Each category must stay
// below kShortcutCategories, because shortcuts_rows_height uses it as an array index without a
// check.
constexpr std::array<GestureShortcut, 23> kGestures{{
    {ui_tr_key("Pan the canvas"), "Space drag", "Space+drag", Tools},
    {ui_tr_key("Pan with nothing selected (Shift: farther)"), "← ↑ → ↓", "← ↑ → ↓", Tools},
    {ui_tr_key("Place a shape or frame (its tool chosen)"), "↵", "Enter", Tools},
    {ui_tr_key("Zoom tool: click to zoom in, drag an area"), "Hold Z", "Hold Z", Zoom},
    {ui_tr_key("Zoom tool: zoom out"), "Hold ⌥Z", "Hold Alt+Z", Zoom},
    {ui_tr_key("Zoom around the pointer"), "⌘ scroll", "Ctrl+scroll", Zoom},
    {ui_tr_key("Deep select"), "⌘ click", "Ctrl+click", Selection},
    {ui_tr_key("Measure to the selection"), "Hold ⌥", "Hold Alt", Selection},
    {ui_tr_key("Duplicate by dragging"), "⌥ drag", "Alt+drag", Edit},
    {ui_tr_key("Nudge (Shift: big nudge)"), "← ↑ → ↓", "← ↑ → ↓", Transform},
    {ui_tr_key("Resize by the nudge amount"), "⌘ arrows", "Ctrl+arrows", Transform},
    {ui_tr_key("Opacity 10%…90%, 0: 100%"), "1…9, 0", "1…9, 0", Transform},
    {ui_tr_key("Exact opacity (4 then 5: 45%)"), "Two digits", "Two digits", Transform},
    {ui_tr_key("Suspend snapping while dragging"), "Hold ⌃ or ⌘", "Hold Ctrl", Transform},
    {ui_tr_key("Presenting: next frame"), "→, Space or N", "→, Space or N", Prototype},
    {ui_tr_key("Presenting: previous frame"), "←", "←", Prototype},
    {ui_tr_key("Presenting: restart"), "R", "R", Prototype},
    {ui_tr_key("Presenting: cycle the size options"), "Z", "Z", Prototype},
    {ui_tr_key("Presenting: comments"), "C or ⇧C", "C or Shift+C", Prototype},
    {ui_tr_key("Presenting: full screen"), "F", "F", Prototype},
    {ui_tr_key("Next or previous control in the focused region"), "⇥ / ⇧⇥", "Tab / Shift+Tab", View},
    {ui_tr_key("Move along the toolbar or the layer rows"), "← → ↑ ↓", "← → ↑ ↓", View},
    {ui_tr_key("Back to the canvas from a focused region"), "Esc", "Esc", View},
}};

// Text made up of whitespace alone comes back empty, which shortcuts_window_rows treats as no
// search at all.
std::string trimmed(std::string_view s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    // Both positions are inclusive, hence the + 1: for "  ab " a is 2 and b is 3, giving length 2.
    return std::string(s.substr(a, b - a + 1));
}

// The tab strip takes a span of values, so the category numbers are spelled out here; each doubles
// as its index into kCategories.
constexpr std::array<std::uint8_t, kShortcutCategories> kCategoryItems{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

// The span points at a constant table with static storage, so callers may keep it.
std::span<const GestureShortcut> gesture_shortcuts() { return kGestures; }

std::string_view shortcut_category_label(std::uint8_t category) {
    return category < kShortcutCategories ? kCategories[category] : std::string_view();
}

// Leaves 24 points on either side within the limits: 600 gives 552 and 1200 is held to 1040. At
// 400 the lower limit wins, so the body is 480, wider than the content.
float shortcuts_body_width(float content_width) { return std::clamp(content_width - 48, 480.0f, 1040.0f); }

float shortcuts_rows_height() {
    // Computed on the first call and kept, so the action list is read once and later changes to it
    // would not alter the height.
    static const float height = [] {
        std::array<std::size_t, kShortcutCategories> counts{};
        for (const AppAction& a : engine_app_actions())
            if (a.group < kShortcutCategories) ++counts[a.group];
        for (const GestureShortcut& g : kGestures) ++counts[g.category];
        std::size_t rows = 0;
        // Rounds up to the rows in the tallest of three columns: a category of 20 needs (20 + 2) /
        // 3 = 7.
        for (std::size_t n : counts) rows = std::max(rows, (n + 2) / 3);
        // Nine rows, 252 points, is the ceiling; a longer category or search result scrolls inside
        // the rows region.
        return kRowPitch * static_cast<float>(std::min<std::size_t>(9, rows));
    }();
    return height;
}

// Action rows come first, then gestures. A non-empty query overrides the category, so a search
// covers all groups whichever tab is selected.
std::vector<ShortcutRow> shortcuts_window_rows(bool not_mac, std::uint8_t category, std::string_view query) {
    const std::string q = text_lower(trimmed(query));
    const std::uint8_t group = q.empty() ? category : kAllShortcutGroups;
    std::vector<ShortcutRow> rows;
    auto source = shortcut_rows(not_mac, group, q);
    while (auto row = source.next()) rows.push_back(std::move(*row));
    for (const GestureShortcut& g : kGestures) {
        if (group != kAllShortcutGroups && g.category != group) continue;
        const std::string_view shown = ui_tr_text(g.label);
        // The translated and the English label are both tried, so an English word still finds a
        // gesture in a translated interface. The key texts of gestures are not searched.
        if (!q.empty() && text_lower(shown).find(q) == std::string::npos &&
            text_lower(g.label).find(q) == std::string::npos)
            continue;
        // A gesture has no action to point to, hence the null. Its whole key text becomes a single
        // entry and so a single cap, even for "Tab / Shift+Tab".
        rows.push_back(ShortcutRow{nullptr, std::string(shown), {std::string(ui_tr_text(not_mac ? g.pc : g.mac))}});
    }
    return rows;
}

// Rounds up, so 7 rows give 3 per column (3, 3, 1) while 4 give 2 and fill just two columns. Zero
// rows give 0, which shortcuts_column_slices raises to 1.
std::size_t shortcuts_rows_per_column(std::size_t rows) { return (rows + 2) / 3; }

namespace {

// Works from the right edge inwards: the key caps are placed first, and the label gets whatever
// width they leave.
void shortcut_row_paint(UiContext& ctx, const Tokens& t, const ShortcutRow& row, float width, std::size_t index) {
    const UiRect r = alloc(width, kRowHeight);
    const UiResult res = interact(ctx, child_id("shortcut_row", index, row.label), r, Sense{});
    if (res.hovered) fill(r, t.hover_bg, 4);
    const float cy = (r.y0 + r.y1) / 2;
    float x = r.x1 - 6;
    // Runs backwards so the first shortcut ends up leftmost. Testing before the decrement keeps
    // the unsigned index from wrapping and skips an empty list.
    for (std::size_t i = row.shortcuts.size(); i-- > 0;) {
        const std::string& key = row.shortcuts[i];
        const float w = text_width(key, kTextSize) + 10;
        const UiRect cap{x - w, cy - 10, x, cy + 10};
        fill(cap, t.field_bg, 4);
        outline(cap, t.border, 4);
        text_mid(cap, cap.x0 + 5, key, kTextSize, t.text);
        x = cap.x0;
        if (i > 0) {
            const std::string_view orw = ui_tr_text("or");
            x -= 4 + text_width(orw, 10);
            text_mid(r, x, orw, 10, t.text_tertiary);
            x -= 4;
        }
    }
    // The 14 points are the 6-point left inset plus 8 of space before the caps. In a 300-point row
    // with one 40-point cap, x is 254 and the label gets 240. The 20-point floor keeps the width
    // positive when the caps fill the row.
    const float room = std::max(20.0f, x - r.x0 - 14);
    const std::string shown = ui_elide(row.label, room, 12);
    text_mid(r, r.x0 + 6, shown, 12, t.text);
    if (shown != row.label) ui_hover_text(res, row.label);
}

}  // namespace

std::vector<std::span<const ShortcutRow>> shortcuts_column_slices(std::span<const ShortcutRow> rows, std::size_t per_column) {
    // A step of zero would never advance the loop below.
    per_column = std::max<std::size_t>(per_column, 1);
    // The slices are views into the caller's rows, which must outlive them.
    std::vector<std::span<const ShortcutRow>> out;
    for (std::size_t at = 0; at < rows.size(); at += per_column)
        out.push_back(rows.subspan(at, std::min(per_column, rows.size() - at)));
    return out;
}

void shortcuts_column(UiContext& ctx, float width, std::span<const ShortcutRow> slice, std::size_t first_index, const Tokens& t) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 2));
    for (std::size_t i = 0; i < slice.size(); ++i) shortcut_row_paint(ctx, t, slice[i], width, first_index + i);
    ImGui::PopStyleVar();
}

void shortcuts_columns(UiContext& ctx, float gap, std::span<const ShortcutRow> rows, std::size_t per_column,
                       float column_width, const Tokens& t) {
    // SameLine takes its gap from this spacing. shortcuts_column pushes its own vertical spacing
    // inside each child and pops it again.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(gap, 0));
    std::size_t first = 0, n = 0;
    for (std::span<const ShortcutRow> slice : shortcuts_column_slices(rows, per_column)) {
        if (n++ > 0) ImGui::SameLine();
        const float height = static_cast<float>(slice.size()) * kRowPitch;
        // Every child region is called "column", so the running number, starting at 1, keeps their
        // ids apart.
        ImGui::PushID(static_cast<int>(n));
        ImGui::BeginChild("column", ImVec2(column_width, height), false, ImGuiWindowFlags_NoScrollbar);
        shortcuts_column(ctx, column_width, slice, first, t);
        ImGui::EndChild();
        ImGui::PopID();
        // Continues the numbering across columns, so row ids stay distinct throughout the window.
        first += slice.size();
    }
    ImGui::PopStyleVar();
}

void shortcuts_window_show(WindowFrame wf, UiContext& ctx) {
    WindowUi& w = wf.win;
    if (!w.dialogs.shortcuts_open) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const float width = shortcuts_body_width(ImGui::GetIO().DisplaySize.x);
    const float height = shortcuts_rows_height();
    const bool not_mac = ui_shortcut_style() == ShortcutStyle::word;
    const bool open = dialog_window(
        ctx, t, {std::string(ui_tr_text("Keyboard shortcuts")), "shortcuts", DialogAnchor::BottomCentre, width}, [&] {
            // A clicked tab writes the category before the rows are built below, so the new rows
            // show in the same frame.
            ui_tab_strip<std::uint8_t>(ctx, w.dialogs.shortcuts_category, kCategoryItems,
                                       [](std::uint8_t c) { return ui_tr_text(kCategories[c]); }, t);
            dialog_field_focus_on_open(ctx, ui_id("shortcuts_query"));
            (void)ui_text_box(ctx, ui_id("shortcuts_query"), w.dialogs.shortcuts_query, 180, ui_tr_text("Search shortcuts"));
            ImGui::Dummy(ImVec2(0, 10));
            const auto rows = shortcuts_window_rows(not_mac, w.dialogs.shortcuts_category, w.dialogs.shortcuts_query);
            if (rows.empty()) {
                // Takes the same area as the rows region, so the window does not shrink when a
                // search finds nothing.
                const UiRect r = alloc(width, height);
                text({r.x0, r.y0}, ui_tr_text("No shortcuts match"), 12, t.text_secondary);
                return;
            }
            ImGui::BeginChild("shortcuts_rows", ImVec2(width, height), false);
            // Two gaps separate three columns: at width 1040 each gets (1040 - 48) / 3, about 330
            // points.
            shortcuts_columns(ctx, kColumnGap, rows, shortcuts_rows_per_column(rows.size()), (width - 2 * kColumnGap) / 3, t);
            ImGui::EndChild();
        });
    if (!open) w.dialogs.shortcuts_open = false;
}

}  // namespace zelto::shell
