// The recent files view of the home view: header with sort menu and view toggle, the list or the grid
// with thumbnails, keyboard moves, and the one action of the frame applied after drawing.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "panels/layers/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/home/home.hpp"
#include "home/menus.hpp"
#include "zelto/ui/home/recents.hpp"
#include "zelto/ui/host/input.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/state.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr std::string_view kLogTarget = "zelto_ui::home_recents";

// The kind decides which fields count: path for Open, Reveal and Remove, sort for SetSort, list
// for SetView. The others keep placeholder values.
struct Action {
    enum class Kind : std::uint8_t { Open, Reveal, Remove, SetSort, SetView } kind;
    std::string path;
    RecentsSort sort;
    bool list = false;
};

std::string_view column_title(RecentsSortColumn c) {
    switch (c) {
        case RecentsSortColumn::Name: return ui_tr_text("Name");
        case RecentsSortColumn::Created: return ui_tr_text("Created");
        case RecentsSortColumn::Modified: break;
    }
    return ui_tr_text("Last modified");
}


// Rectangle with rounded top corners only.
void fill_top_rounded(UiRect r, UiColor c, float radius) {
    // The bottom corners stay square because the thumbnail area ends at a straight divider line
    // inside the card.
    painter()->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), col(c), radius, ImDrawFlags_RoundCornersTop);
}

// Scales alpha along with the colors, which is how a premultiplied color is faded. The factor must
// lie in 0 to 1, since a larger one could exceed a byte: 200 at 0.6 gives 120.
UiColor scaled(UiColor c, float f) {
    const auto s = [f](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * f)); };
    return UiColor{s(c.r), s(c.g), s(c.b), s(c.a)};
}

void kind_tile(UiRect r, const std::string& path, const Tokens& t) {
    const FileKind k = file_kind_of_path(path);
    // These two kinds share the accent tile with the logo; the others get a neutral tile, with the
    // page icon for whatever is neither vector nor raster.
    if (k == FileKind::native || k == FileKind::fig) {
        fill(r, kAccent, 4);
        icon(inset(r, 3), Icon::Logo, kWhite);
        return;
    }
    fill(r, t.field_bg, 4);
    const Icon i = k == FileKind::svg ? Icon::Vector : k == FileKind::raster ? Icon::Image : Icon::Page;
    icon(inset(r, 2), i, t.icon_secondary);
}

// Empty while the metadata has not been read and when the file has no modified time. A missing
// file is reported before its time is looked at.
std::string subtitle_of(const RecentFileRecord& r, std::uint64_t now) {
    if (!r.stat) return {};
    if (!r.stat->exists) return std::string(ui_tr_text("File not found"));
    if (!r.stat->modified) return {};
    return ui_tr_fmt("Edited {when}", {{"when", recents_time_ago(now, *r.stat->modified)}});
}

std::string a11y_label(const RecentFileRecord& r, const std::string& subtitle) {
    // Without a subtitle the name stands alone, so no stray comma is read out.
    return subtitle.empty() ? r.name : r.name + ", " + subtitle;
}

// Lives for one call of recent_files_view and mostly holds references into it, so it must not be
// kept. It is filled by position there: a new or moved field has to be matched in that
// initializer.
struct Frame {
    UiState& ui;
    UiContext& ctx;
    const Tokens& t;
    RecentsReader& reader;
    std::vector<RecentFileRecord>& records;
    std::uint64_t now = 0;
    bool any_created = false;
    bool reduce_motion = false;
    RecentsSort sort;
    // Kept apart from item_action so that the header's choice can win whatever the order of
    // drawing.
    std::optional<Action> header_action;
    std::optional<Action> item_action;
    // Entry k belongs to records[k]. key_nav relies on this, so both views must call recent_item
    // once for every record, visible or not.
    std::vector<UiId> item_ids;  // in sorted order
};

// One recent file's row or card: the same id (by path) in either view, its place in the keyboard
// order, its accessible label, and what its clicks, menu and tooltip do.
UiResult recent_item(Frame& f, const RecentFileRecord& r, UiRect area, const std::string& subtitle) {
    const UiResult res = interact(f.ctx, child_id("home_recent_file", 0, r.path), area, Sense{true, false, true});
    f.item_ids.push_back(res.id);
    ui_a11y_button(f.ctx, res.id, area, a11y_label(r, subtitle));
    RecentsReader& rd = f.reader;
    // Selection follows the focus, so reaching a file with the keyboard selects it as a click
    // does.
    if (res.has_focus) rd.selected = r.path;
    // A triple click counts as well, so a quick extra click still opens the file.
    const bool double_click =
        res.hovered && (layers_double_clicked(f.ctx) || ui_pointer_triple_clicked(f.ctx, UiButton::primary));
    // Opening is tested first; a frame that opens a file skips the select-and-focus branch.
    if ((res.has_focus && ui_enter_pressed(f.ctx)) || double_click) {
        f.item_action = Action{Action::Kind::Open, r.path, {}, false};
    } else if (res.clicked || res.secondary_clicked) {
        // A secondary click selects too, so the highlighted file is the one its context menu acts
        // on.
        rd.selected = r.path;
        ui_focus_request(f.ctx, res.id);
    }
    if (ui_context_popup(f.ctx, res)) {
        std::optional<RecentsMenuPick> pick;
        // The second flag is false both for a missing file and while its metadata is still unread.
        recents_context_menu(f.ctx, f.t, r.stat && r.stat->exists, pick);
        // Closes the popup begun by the condition above, before the pick is looked at. A pick then
        // replaces any Open noted earlier in this call.
        ui_popup_end(f.ctx);
        if (pick == RecentsMenuPick::Open) f.item_action = Action{Action::Kind::Open, r.path, {}, false};
        if (pick == RecentsMenuPick::ShowInFolder) f.item_action = Action{Action::Kind::Reveal, r.path, {}, false};
        if (pick == RecentsMenuPick::Remove) f.item_action = Action{Action::Kind::Remove, r.path, {}, false};
    }
    // The row or card shows a shortened name; the tooltip gives the whole path.
    ui_hover_text(res, r.path);
    return res;
}

void header_row(Frame& f, HomeViewMode mode) {
    const UiRect row = alloc(available_width(), 24);
    family_text_lc(f.ctx, "semibold", row.x0, (row.y0 + row.y1) / 2, ui_tr_text("Recent files"), 12,
                   f.t.text_secondary);
    // The view toggle, flush right.
    ImGui::SetCursorScreenPos(ImVec2(row.x1 - 56, row.y0));
    // The order is fixed: index 0 is the grid and 1 the list, and both the current index and the
    // test on the hit depend on it.
    const std::pair<Icon, std::string_view> segs[] = {{Icon::ViewGrid, ui_tr_text("Show as grid")},
                                                      {Icon::ViewList, ui_tr_text("Show as list")}};
    const std::size_t current = mode == HomeViewMode::List ? 1 : 0;
    // Pressing the segment already shown does nothing, so the preferences are not saved again.
    if (auto hit = ui_segmented_icons(f.ctx, segs, current, 28); hit && *hit != current)
        f.header_action = Action{Action::Kind::SetView, {}, {}, *hit == 1};
    // The sort dropdown, 8 px left of the toggle.
    const std::string_view label = recents_sort_label(f.sort.column);
    // Leaves 40 px beside the label and stays at least 110 wide: a 60 px label gives 110, a 90 px
    // one 130.
    const float w = std::max(text_width(label, 11) + 40, 110.0f);
    ImGui::SetCursorScreenPos(ImVec2(row.x1 - 64 - w, row.y0));
    const UiResult dd = ui_dropdown(f.ctx, label, w, std::monostate{});
    // The menu stores its choice in picked, which stays empty in frames without one. The choice is
    // only noted here and takes effect after drawing.
    if (ui_popup_below(f.ctx, dd)) {
        std::optional<RecentsSort> picked;
        recents_sort_menu(f.ctx, f.t, f.any_created, f.sort, picked);
        ui_popup_end(f.ctx);
        if (picked) f.header_action = Action{Action::Kind::SetSort, {}, *picked, false};
    }
    // The toggle and dropdown were placed by moving the cursor, so it is put back at the row's
    // left edge for what follows.
    ImGui::SetCursorScreenPos(ImVec2(row.x0, row.y1));
}

void list_view(Frame& f) {
    const float W = available_width();
    // A date column takes a quarter of the width, at most 180: 150 at width 600, 180 at width
    // 1000. The name column gets the rest.
    const float D = std::min(W * 0.25f, 180.0f);
    // Name must stay first: the width sums and the index into the column texts below both count
    // the date columns from 1.
    std::vector<RecentsSortColumn> cols{RecentsSortColumn::Name, RecentsSortColumn::Modified};
    if (f.any_created) cols.push_back(RecentsSortColumn::Created);
    const auto C = static_cast<float>(cols.size());
    const UiRect head = alloc(W, 32);
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const float fi = static_cast<float>(i);
        // Date columns are measured back from the right edge. With width 1000, three columns and D
        // = 180, they start at 640 and 820, and the name cell ends at 640.
        const float x0 = i == 0 ? head.x0 : head.x0 + W - D * (C - fi);
        // The last cell uses the header's own right edge, so rounding cannot leave a gap there.
        const float x1 = i + 1 == cols.size() ? head.x1 : head.x0 + W - D * (C - fi - 1);
        const UiRect cell{x0, head.y0, x1, head.y1};
        const std::string_view title = column_title(cols[i]);
        // The id comes from the column's sort key rather than its title, which depends on the
        // language.
        const UiResult res =
            interact(f.ctx, child_id("home_recents_header", 0, recents_sort_key(cols[i])), cell, Sense{true, false, true});
        ui_a11y_button(f.ctx, res.id, cell, ui_tr_fmt("Sort by {column}", {{"column", title}}));
        if (res.hovered) fill(cell, f.t.hover_bg, 4);
        const float cy = (cell.y0 + cell.y1) / 2;
        if (cols[i] == f.sort.column) {
            family_text_lc(f.ctx, "semibold", cell.x0 + 12, cy, title, 11, f.t.text);
            // The arrow sits 5 px after the title, so it is measured at the size the title is
            // drawn with.
            const float ax = cell.x0 + 12 + text_width(title, 11) + 5;
            icon({ax, cy - 5, ax + 10, cy + 5}, f.sort.descending ? Icon::Chevron : Icon::ChevronUp, f.t.icon_secondary);
        } else {
            family_text_lc(f.ctx, "proportional", cell.x0 + 12, cy, title, 11, f.t.text_secondary);
        }
        if (res.has_focus)
            painter()->AddRect(ImVec2(cell.x0 - 2, cell.y0 - 2), ImVec2(cell.x1 + 2, cell.y1 + 2), col(f.t.focus_ring), 5, 0, 2);
        if (res.clicked) {
            // A newly chosen date column starts descending, newest first, and Name starts
            // ascending. Clicking the current column flips its direction instead.
            RecentsSort s{cols[i] != RecentsSortColumn::Name, cols[i]};
            if (cols[i] == f.sort.column) s.descending = !f.sort.descending;
            // This frame's records are already sorted; the new order shows once the preference has
            // changed and the view is drawn again.
            f.header_action = Action{Action::Kind::SetSort, {}, s, false};
        }
    }
    painter()->AddLine(ImVec2(head.x0, head.y1 - 0.5f), ImVec2(head.x1, head.y1 - 0.5f), col(f.t.border), 1);
    const UiRect clip = ui_toolkit_window_clip();
    const UiColor line = scaled(f.t.border, 0.6f);
    for (const RecentFileRecord& r : f.records) {
        const UiRect row = alloc(W, 44);
        const std::string subtitle = subtitle_of(r, f.now);
        // Comes before the visibility test: a row scrolled out of view still needs its id, its
        // accessible button and its place in the keyboard order. Only the painting is skipped.
        const UiResult res = recent_item(f, r, row, subtitle);
        if (row.y1 < clip.y0 || row.y0 > clip.y1) continue;
        // The selected fill replaces both the hover fill and the focus outline.
        if (f.reader.selected == r.path) {
            fill(row, f.t.selected_bg, 5);
        } else {
            if (res.hovered) fill(row, f.t.hover_bg, 5);
            if (res.has_focus) outline(row, f.t.focus_ring, 5, 2);
        }
        const float cy = (row.y0 + row.y1) / 2;
        kind_tile(square_at(row.x0 + 20, cy, 16), r.path, f.t);
        // The name gets its column less 52 px: 40 on the left for the tile and 12 on the right.
        // With width 1000 and two date columns of 180 that is 640 - 52 = 588.
        family_text_lc(f.ctx, "proportional", row.x0 + 40, cy, ui_elide(r.name, W - D * (C - 1) - 52, 12), 12,
                       f.t.text);
        // The texts leave out Name, hence texts[i - 1] below. They must follow the order of cols
        // and have a Created text whenever cols has that column, which is why any_created is
        // passed along.
        const auto texts = recents_list_column_texts(f.any_created, r, f.now);
        for (std::size_t i = 1; i < cols.size(); ++i) {
            const float x0 = row.x0 + W - D * (C - static_cast<float>(i));
            family_text_lc(f.ctx, "proportional", x0 + 12, cy, ui_elide(texts[i - 1], D - 16, 11.5f), 11.5f,
                           f.t.text_secondary);
        }
        painter()->AddLine(ImVec2(row.x0, row.y1 - 0.5f), ImVec2(row.x1, row.y1 - 0.5f), col(line), 1);
    }
}

void paint_thumbnail(Frame& f, UiRect area, const RecentsEntry& e, bool exists, bool& fading) {
    const auto placeholder = [&] { icon(square_at((area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2, 28), Icon::Page, f.t.icon_secondary); };
    if (!exists) return placeholder();
    // No preview has arrived yet, so nothing is drawn and the caller's background shows through.
    if (!e.thumbnail) return;
    const RecentsThumbnail& th = *e.thumbnail;
    // The preview came back with nothing to show, neither picture nor page color.
    if (!th.picture && !th.page_color) return placeholder();
    const float fade = recents_fade(f.reduce_motion, ui_input_time(f.ctx), th.loaded_at);
    // Only ever set, never cleared, so one fading card among many is enough to keep the animation
    // going.
    if (fade < 1) fading = true;
    if (th.page_color) fill_top_rounded(area, scaled(*th.page_color, fade), 7);
    if (th.picture) {
        // The margin is 5% of the area's height on all four sides: 7 px for a height of 140.
        const float e5 = (area.y1 - area.y0) * 0.05f;
        const UiRect inner = inset(area, e5);
        // At least 1, so that an empty picture does not lead to a division by zero.
        const float tw = static_cast<float>(std::max<std::uint32_t>(th.picture->width, 1));
        const float tht = static_cast<float>(std::max<std::uint32_t>(th.picture->height, 1));
        // The smaller ratio fits the whole picture. In a space of 180 by 100, a 400 by 100 picture
        // gets min(1, 0.45) and is drawn 180 by 45. There is no cap at 1, so a small picture is
        // enlarged.
        const float s = std::min((inner.y1 - inner.y0) / tht, (inner.x1 - inner.x0) / tw);
        const float w = static_cast<float>(th.picture->width) * s, h = static_cast<float>(th.picture->height) * s;
        const float cx = (inner.x0 + inner.x1) / 2, cy = (inner.y0 + inner.y1) / 2;
        if (th.picture->texture) {
            // All four channels get the same value, matching how scaled() fades the page color. A
            // fade of 0.25 gives 64.
            const auto a = static_cast<std::uint8_t>(std::lround(255.0f * fade));
            painter()->AddImage(th.picture->texture->toolkit_id(), ImVec2(cx - w / 2, cy - h / 2),
                                ImVec2(cx + w / 2, cy + h / 2), ImVec2(0, 0), ImVec2(1, 1), col(UiColor{a, a, a, a}));
        }
    }
}

int grid_view(Frame& f) {
    // The column count must be at least 1, as the loop below advances by it.
    const RecentsGridLayout lay = recents_grid_layout(available_width());
    // A width that is not finite falls back to 260, and a tiny or negative one is raised to 1.
    const float W = std::isfinite(available_width()) ? std::max(available_width(), 1.0f) : 260.0f;
    const UiRect clip = ui_toolkit_window_clip();
    bool fading = false;
    for (std::size_t first = 0; first < f.records.size(); first += static_cast<std::size_t>(lay.columns)) {
        const UiRect row = alloc(W, lay.card_h);
        const std::size_t end = std::min(f.records.size(), first + static_cast<std::size_t>(lay.columns));
        for (std::size_t k = first; k < end; ++k) {
            const RecentFileRecord& r = f.records[k];
            // The column step is the card plus a 32 px gap, the same gap that is left between
            // rows.
            const float x = row.x0 + static_cast<float>(k - first) * (lay.card_w + 32);
            const UiRect card{x, row.y0, x + lay.card_w, row.y0 + lay.card_h};
            const std::string subtitle = subtitle_of(r, f.now);
            // Called for cards out of view too, so that item_ids lines up with the records.
            const UiResult res = recent_item(f, r, card, subtitle);
            if (card.y1 < clip.y0 || card.y0 > clip.y1) continue;
            // The lower edge of the thumbnail area; the divider, tile and texts below are placed
            // relative to it.
            const float b = card.y0 + lay.thumb_h - 1;
            const UiRect area{x + 1, card.y0 + 1, x + lay.card_w - 1, b};
            // Until the metadata is there, gray blocks stand in for the preview, tile and text. No
            // preview is requested yet, since a request needs the modified time.
            if (!r.stat) {
                fill(card, f.t.panel_bg, 8);
                fill_top_rounded(area, f.t.field_bg, 7);
                fill({x + 16, b + 21, x + 32, b + 37}, f.t.field_bg, 4);
                fill({x + 44, b + 18, x + 44 + 0.45f * lay.card_w, b + 27}, f.t.field_bg, 3);
                fill({x + 44, b + 33, x + 44 + 0.3f * lay.card_w, b + 41}, f.t.field_bg, 3);
                outline(card, f.t.border, 8, 1);
                continue;
            }
            // Reached only for cards in view, so previews are made as the user scrolls to them.
            // Calling it every frame is cheap: it returns at once when the preview is present or
            // on its way.
            recents_request_preview(f.reader, r.path);
            fill(card, res.hovered ? f.t.hover_bg : f.t.panel_bg, 8);
            fill_top_rounded(area, f.t.canvas_bg, 7);
            if (auto it = f.reader.entries.find(r.path); it != f.reader.entries.end())
                paint_thumbnail(f, area, it->second, r.stat->exists, fading);
            painter()->AddLine(ImVec2(card.x0, b + 0.5f), ImVec2(card.x1, b + 0.5f), col(f.t.border), 1);
            kind_tile({x + 16, b + 22, x + 32, b + 38}, r.path, f.t);
            family_text_lc(f.ctx, "semibold", x + 44, b + 22, ui_elide(r.name, lay.card_w - 56, 12.5f), 12.5f,
                           f.t.text);
            family_text_lc(f.ctx, "proportional", x + 44, b + 39, ui_elide(subtitle, lay.card_w - 56, 11.5f), 11.5f,
                           f.t.text_secondary);
            if (f.reader.selected == r.path) {
                outline(card, kAccent, 8, 2);
            } else {
                outline(card, res.hovered ? f.t.border_strong : f.t.border, 8, 1);
                if (res.has_focus)
                    painter()->AddRect(ImVec2(card.x0 - 2, card.y0 - 2), ImVec2(card.x1 + 2, card.y1 + 2),
                                       col(f.t.focus_ring), 9, 0, 2);
            }
        }
        (void)alloc(W, 32);
    }
    // Without another frame the fade would stand still until something else caused a repaint.
    if (fading) f.ui.repaint.now = true;
    // key_nav uses this as the step for the up and down arrows.
    return lay.columns;
}

// Arrow keys between files: the first arrow pressed decides, even when it then does nothing.
void key_nav(Frame& f, int columns, bool grid) {
    std::optional<std::size_t> i;
    for (std::size_t k = 0; k < f.item_ids.size(); ++k)
        if (ui_has_focus_id(f.ctx, f.item_ids[k])) i = k;
    // No file has the focus, so the arrow keys are left unconsumed for other widgets.
    if (!i) return;
    const auto c = static_cast<std::size_t>(columns);
    // The arrows belong to the focused file: taken here, they no longer move focus between widgets.
    const std::uint32_t win = f.ctx.current_window();
    std::optional<std::size_t> to;
    if (ui_consume_key(f.ctx, "ArrowRight", win)) {
        // Runs on into the next row: in three columns, index 2 goes to 3. In the list the key is
        // taken but moves nothing.
        if (grid) to = *i + 1;
    } else if (ui_consume_key(f.ctx, "ArrowLeft", win)) {
        if (grid && *i > 0) to = *i - 1;
    } else if (ui_consume_key(f.ctx, "ArrowDown", win)) {
        // May point past the end, which the check below catches. With 7 files in 3 columns, index
        // 3 goes to 6, while index 4 would reach 7 and stays put.
        to = *i + c;
    } else if (ui_consume_key(f.ctx, "ArrowUp", win)) {
        // The indexes are unsigned, so subtracting from the top row would wrap to a huge number.
        if (*i >= c) to = *i - c;
    }
    if (!to || *to >= f.records.size()) return;
    // The items are already drawn by now, so the new selection shows in the next frame.
    f.reader.selected = f.records[*to].path;
    ui_focus_request(f.ctx, f.item_ids[*to]);
}

void apply(WindowFrame wf, const Action& a) {
    UiState& ui = wf.app;
    switch (a.kind) {
        case Action::Kind::Open:
            // The callback captures nothing and uses the window it is handed, so it holds no
            // reference to this frame or to the action if it runs later.
            shell_run_file_command_then(wf, "file.open", Json{{"path", a.path}},
                                        [](WindowFrame asked, const Json&) { asked.win.home_view.home = false; });
            break;
        case Action::Kind::Reveal:
            // Only the file's own name goes out: a path that is not UTF-8 would be shown as another one.
            if (auto ok = path_bytes_to_utf8(a.path); !ok) {
                set_status(ui, ok.error());
                break;
            }
            ui.host->show_in_folder(a.path);
            break;
        case Action::Kind::Remove:
            (void)shell_run_command(wf, "file.openRecent", Json{{"remove", a.path}});
            // The recent files are part of the preferences, so they are saved after the command
            // has changed the list.
            ui.host->save_prefs(engine_prefs(ui.engine));
            break;
        case Action::Kind::SetSort:
            engine_change_prefs(ui.engine, [&](Prefs& p) { recents_sort_set(a.sort, p); });
            // The preferences are fetched again after the change, so the new value is what gets
            // saved.
            ui.host->save_prefs(engine_prefs(ui.engine));
            break;
        case Action::Kind::SetView:
            engine_change_prefs(ui.engine, [&](Prefs& p) { recents_view_mode_set(a.list, p); });
            ui.host->save_prefs(engine_prefs(ui.engine));
            break;
    }
}

}  // namespace

// Creates the window's reader on first use and keeps it with the window, so entries and textures
// last between frames. The waker and failure log must be set here, before recents_start copies
// them into the thread.
RecentsReader& recents_reader_of(WindowFrame wf) {
    std::shared_ptr<RecentsReader>& recents = wf.win.home_view.recents;
    if (!recents) {
        recents = std::make_shared<RecentsReader>();
        recents->waker = wf.app.host->repaint_waker();
        recents->failures = wf.app.worker_failures;
    }
    return *recents;
}

Json home_recents_snapshot(const UiState& ui, const WindowUi& w) {
    // Does not create a reader: the pointer is null if this window has not shown the view, and
    // recents_snapshot has to accept that.
    return recents_snapshot(engine_prefs(ui.engine), w.home_view.recents.get());
}

void recent_files_view(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    const Tokens t = widget::tokens(ctx);
    RecentsReader& reader = recents_reader_of(wf);
    const std::vector<std::string> shown = recents_collect_paths(engine_prefs(ui.engine));
    const auto clock = std::chrono::system_clock::now().time_since_epoch();
    // Whole seconds since the system clock's epoch. A clock set before it gives a negative count,
    // which is passed on as 0.
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(clock).count();
    const HomeViewMode mode = home_view_mode(engine_prefs(ui.engine));
    // Must run before the records are built: it takes in the metadata that has arrived and makes
    // sure each shown path has an entry.
    recents_frame(reader, shown, static_cast<std::uint64_t>(ImGui::GetFrameCount()), ui_input_time(ctx),
                  [&](const std::string& line) { ui.host->log_warning(kLogTarget, line); });
    std::vector<RecentFileRecord> records = recents_build_records(shown, reader.entries);
    Frame f{ui,
            ctx,
            t,
            reader,
            records,
            secs > 0 ? static_cast<std::uint64_t>(secs) : 0,
            false,
            engine_prefs(ui.engine).reduce_motion || ui.host->system_reduce_motion(),
            recents_sort_get(engine_prefs(ui.engine)),
            std::nullopt,
            std::nullopt,
            {}};
    // f.records refers to this same vector, so sorting it here also sets the order for the views
    // and the keyboard.
    recents_sort_records(records, f.sort);
    // Needed before the header and the list are drawn, since the sort menu and the columns both
    // depend on it.
    f.any_created = std::any_of(records.begin(), records.end(),
                                [](const RecentFileRecord& r) { return r.stat && r.stat->created; });
    (void)alloc(available_width(), 28);
    header_row(f, mode);
    (void)alloc(available_width(), 16);
    // The list keeps 1, so up and down move by one file.
    int columns = 1;
    if (mode == HomeViewMode::List)
        list_view(f);
    else
        columns = grid_view(f);
    // Has to follow the view, which fills item_ids while drawing.
    key_nav(f, columns, mode == HomeViewMode::Grid);
    // The header's action wins over a file's.
    if (f.header_action) apply(wf, *f.header_action);
    else if (f.item_action) apply(wf, *f.item_action);
}

}  // namespace zelto::shell
