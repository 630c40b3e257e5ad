// The font picker: a search field over every family the font database knows, recent picks first.
// Only the rows in view are laid out.
#include <imgui.h>

#include "widgets/common.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/text/font_names.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/font_preview.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

// Headers and families share this height, because the list clipper works with one fixed step for
// all rows.
constexpr float kRowHeight = 26;
// New previews rendered per frame of the picker; the others show their plain names until later frames.
constexpr std::uint32_t kPreviewBudget = 4;

// Ignores ASCII letter case, so a recent pick still counts when its spelling differs from the
// database only in case.
bool known(std::span<const std::string> families, std::string_view name) {
    return std::any_of(families.begin(), families.end(), [&](const std::string& f) { return ascii_iequal(f, name); });
}

UiMenuRowItem row_item(std::string_view key, std::string_view label) {
    UiMenuRowItem item;
    item.key = key;
    item.height = kRowHeight;
    item.label = label;
    return item;
}

// One row; the family a click picks.
std::optional<std::string> picker_row(UiContext& ctx, const FontPickerRow& row, std::string_view current,
                                      std::size_t index, std::uint32_t& budget) {
    const Tokens t = widget::tokens(ctx);
    // A header is painted text without any interaction, so it can never be picked.
    if (row.header) {
        const UiRect r = widget::alloc(widget::available_width(), kRowHeight);
        ImFont* f = ui_font_or_current(ctx, "semibold");
        const float y = (r.y0 + r.y1) / 2 - 10.5f * 0.6f;
        widget::painter()->AddText(f, 10.5f, ImVec2(r.x0 + 8, y), widget::col(t.text_secondary), row.text.data(),
                                   row.text.data() + row.text.size());
        return std::nullopt;
    }
    // The key is the row's index and not the family name, since a family can be listed under both
    // "Recent" and "All fonts" and the two rows need different keys.
    const std::string key = std::to_string(index);
    const UiMenuRow m = ui_menu_row(ctx, row_item(key, row.text));
    const UiColor colour = m.lit ? kWhite : t.text;
    if (m.lit) widget::fill(m.rect, t.accent, 5);
    const float cy = (m.rect.y0 + m.rect.y1) / 2;
    if (ascii_iequal(row.text, current)) widget::icon(widget::square_at(m.rect.x0 + 10, cy, 12), Icon::Check, colour);
    const UiRect clip{m.rect.x0 + 22, m.rect.y0, m.rect.x1 - 6, m.rect.y1};
    // `budget` is shared by the rows of one frame. When no preview is available the plain name is
    // drawn in the same place, so the row keeps its size and can be clicked meanwhile.
    if (const FontPreviewRef preview = ui_font_family_preview(ctx, row.text, 13, budget))
        (void)ui_paint_text_preview(widget::painter(), *preview, clip.x0, cy, clip.width(), kRowHeight, colour);
    else
        widget::text_clipped(clip, clip.x0, cy - 6, row.text, 12, colour);
    if (m.clicked) return row.text;
    return std::nullopt;
}

}  // namespace

// Trims and lowercases, so "  Sans " becomes "sans". Input of nothing but spaces becomes empty and
// counts as no search.
std::string font_picker_query(std::string_view query) { return doc_unicode_lower(unicode_trim(query)); }

// Keeps the families that contain the query anywhere, in their given order: "ser" finds both
// "Serif" and "Sans Serif". `normalised` must come from `font_picker_query`, as only the family
// side is lowercased here.
std::vector<std::string> font_picker_matches(std::span<const std::string> families, std::string_view normalised) {
    std::vector<std::string> out;
    for (const std::string& f : families)
        if (normalised.empty() || doc_unicode_lower(f).find(normalised) != std::string::npos) out.push_back(f);
    return out;
}

std::vector<FontPickerRow> font_picker_rows(std::span<const std::string> families,
                                            std::span<const std::string> matches, std::string_view normalised,
                                            std::span<const std::string> recent) {
    std::vector<FontPickerRow> rows;
    // Recent picks are shown only while there is no search. Both headers depend on at least one
    // recent family being known: 2 known recents and 50 families make 1 + 2 + 1 + 50 = 54 rows,
    // and no known recents make 50 without headers.
    if (normalised.empty()) {
        std::vector<FontPickerRow> shown;
        for (const std::string& r : recent)
            if (known(families, r)) shown.push_back({false, r});
        if (!shown.empty()) {
            rows.push_back({true, std::string(ui_tr_text("Recent"))});
            rows.insert(rows.end(), shown.begin(), shown.end());
            rows.push_back({true, std::string(ui_tr_text("All fonts"))});
        }
    }
    rows.reserve(rows.size() + matches.size());
    for (const std::string& m : matches) rows.push_back({false, m});
    return rows;
}

std::optional<std::string> font_picker(UiContext& ctx, std::string_view current, bool opened_now) {
    return font_picker_over(ctx, text_family_names(), current, opened_now);
}

std::optional<std::string> font_picker_over(UiContext& ctx, std::span<const std::string> families,
                                            std::string_view current, bool opened_now) {
    const UiId query_id = ui_id("font_query");
    // The search text lives in UI memory between frames. Opening ignores the stored text, so the
    // picker starts with the full list each time.
    std::string query = opened_now ? std::string() : ui_mem_get_string(ctx, query_id).value_or("");
    if (opened_now) ui_focus_request(ctx, query_id);
    const UiResult field = ui_text_box(ctx, query_id, query, widget::available_width(), ui_tr_text("Search fonts"));
    // A one-line box can give up the focus on Enter, so the frame in which it loses the focus
    // counts as well.
    const bool enter = (field.has_focus || field.lost_focus) && ui_enter_pressed(ctx);
    ui_mem_set_string(ctx, query_id, query);

    const std::string normalised = font_picker_query(query);
    const std::vector<std::string> matches = font_picker_matches(families, normalised);
    if (enter) {
        if (matches.empty()) return std::nullopt;
        // Enter takes the first match, not the first row on screen: with an empty search that is
        // the first family in the list, even if recent picks are shown above it. The function
        // returns before any rows are drawn.
        return matches.front();
    }
    if (matches.empty()) {
        (void)ui_label_small(ctx, ui_tr_text("No fonts match"), widget::tokens(ctx).text_tertiary);
        return std::nullopt;
    }
    const std::vector<std::string> recent = ui_recent_fonts(ctx).value_or(std::vector<std::string>{});
    const std::vector<FontPickerRow> rows = font_picker_rows(families, matches, normalised, recent);

    std::optional<std::string> picked;
    // Set afresh in each frame and passed to the rows by reference, which spreads the making of
    // previews over several frames.
    std::uint32_t budget = kPreviewBudget;
    // The step must equal the real distance between rows, spacing included, or the clipper would
    // place them wrongly. With a spacing of 6 it is 32, so 5 rows take 160 and 20 rows are cut
    // from 640 to 380 and scroll.
    const float step = kRowHeight + ImGui::GetStyle().ItemSpacing.y;
    const float height = std::min(380.0f, static_cast<float>(rows.size()) * step);
    // The rows can be skipped when ImGui reports the child as not visible, but `EndChild` below
    // has to run either way.
    if (ImGui::BeginChild("font_picker_rows", ImVec2(widget::available_width(), std::max(1.0f, height)), false)) {
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(rows.size()), step);
        while (clipper.Step())
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i)
                if (auto p = picker_row(ctx, rows[static_cast<std::size_t>(i)], current, static_cast<std::size_t>(i),
                                        budget))
                    picked = std::move(p);
        clipper.End();
    }
    ImGui::EndChild();
    return picked;
}

// Draws the picker for the `fontFamily` property and does nothing more until a family is picked.
// Then the pick is added to the recent fonts, passed to `set`, and the popup closes.
void font_family_menu(UiState& ui, UiContext& ctx, std::string_view common, bool opened_now,
                      const TypographySetProp& set) {
    const std::optional<std::string> picked = font_picker(ctx, common, opened_now);
    if (!picked) return;
    ui_recent_fonts_add(ctx, *picked);
    set(ui, "fontFamily", Json(*picked));
    ui_popup_close(ctx);
}

}  // namespace zelto::shell
