// The ready-for-dev list of the Inspect tab with nothing selected: the frames and sections marked for
// handoff across the pages, fetched again only when the document, its change counter or the filter
// moves. A row selects and zooms to its layer; its button opens focus view, and then nothing else.
// Only the rows in view are drawn.
#include <imgui.h>

#include <algorithm>
#include <optional>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "widgets/rows_in_view.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

// Draws the ready list from a cache kept in the window's dev state. ready_list_items refetches
// when the tab, its revision or the filter index differs from the stored key, and returns a
// pointer into the cache, or null without a document; a later refetch replaces what it points to.
// ready_for_dev_list takes that list first, lets filter_row change the filter for a later fetch,
// then draws the rows through ready_row. Rows only report what was hit, and the commands run after
// the loop.
const std::vector<HandoffItem>* ready_list_items(WindowFrame wf) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return nullptr;
    DevUi& dev = *wf.win.dev;
    const std::size_t filter = ready_filter_index(dev.ready_filter);
    const DevViewKey key{tab->id, tab->revision, filter};
    // The test is on the presence of a cache entry, not on its items, so an empty result is kept
    // too and a document with nothing marked is not searched again each frame.
    if (!dev.ready_list_cache || dev.ready_list_cache->key != key)
        dev.ready_list_cache = ReadyListCache{
            key, dev_status_list(*tab->document, ready_filter_status(filter), false, 0)};
    return &dev.ready_list_cache->items;
}

namespace {

enum class RowHit : std::uint8_t { none, row, focus };

constexpr float kRowHeight = 28;

// The row's hit rectangle spans its full width and so lies under the focus button as well. The
// pointer test against the square tells the two apart. For a row from y 100 to 128 with its right
// edge at 300, the centre is 114 and the square runs from 263 to 285 and from 103 to 125.
RowHit ready_row(UiContext& ctx, const Tokens& t, const Document& doc, const HandoffItem& item, UiRect r) {
    const UiResult res = widget::interact(ctx, widget::child_id("ready_row", item.id), r, {true, false, true});
    const std::string name = ui_tr_fmt("Go to {name}", {{"name", item.name}});
    ui_hover_text(res, name);
    ui_a11y_button_text(ctx, res.id, r, name);
    const float cy = (r.y0 + r.y1) / 2;
    const UiRect square{r.x1 - 37, cy - 11, r.x1 - 15, cy + 11};
    const bool over_square = ImGui::IsMousePosValid() && widget::contains(square, {ImGui::GetIO().MousePos.x,
                                                                                   ImGui::GetIO().MousePos.y});
    if (res.hovered) widget::fill({r.x0 + 8, r.y0, r.x1 - 8, r.y1}, t.hover_bg, 5);
    widget::painter()->AddCircleFilled(ImVec2(r.x0 + 20, cy), 4,
                                       widget::col(item.status == DevStatus::readyForDev ? t.success : t.text_tertiary));
    // A page id that no longer resolves gives an empty name of zero width, which leaves the layer
    // name more room.
    const Node* page = doc_node(doc, item.page);
    const std::string_view page_name = page ? std::string_view(page->name) : std::string_view();
    // The column is as wide as the name, up to 90. With the right edge at 300 and a name 130 wide,
    // the clip runs from 194 to 284 while the text starts at 154, so its first 40 points are
    // hidden.
    const float pw = std::min(widget::text_width(page_name, 10), 90.0f);
    // Right-aligned and cut on the left: the end of a long page name shows.
    const float page_x = r.x1 - 16 - widget::text_width(page_name, 10);
    widget::text_clipped({r.x1 - 16 - pw, r.y0, r.x1 - 16, r.y1}, page_x, cy - widget::text_height(10) / 2, page_name,
                         10, t.text_secondary);
    // What remains between the status dot and the page name, less a gap of 8: a row from 0 to 300
    // with a 90-wide page column leaves 284 - 90 - 8 - 30 = 156. The floor of 0 keeps a very
    // narrow panel from asking for a negative width.
    const float name_w = std::max(0.0f, (r.x1 - 16 - pw - 8) - (r.x0 + 30));
    widget::text_mid(r, r.x0 + 30, ui_elide(ctx, item.name, name_w, 11), 11, t.text);
    bool focus = false;
    // Either condition shows the button, so it stays in place under the pointer even when the row
    // itself does not report a hover.
    if (res.hovered || over_square) {
        // Painted after the page name, because the button sits on top of that text.
        widget::fill({r.x1 - 41, r.y0 + 2, r.x1 - 8, r.y1 - 2}, t.hover_bg, 5);
        focus = ui_icon_button_at(ctx, widget::child_id("ready_focus", item.id), square, Icon::Frame,
                                  ui_tr_text("Open in focus view"));
    }
    if (focus) return RowHit::focus;
    // Without the square test, a click on the button could count as a row click too and select and
    // zoom the layer.
    if (res.clicked && !over_square) return RowHit::row;
    return RowHit::none;
}

void filter_row(WindowFrame wf, UiContext& ctx, std::size_t filter) {
    inspect_rows::ControlRow row;
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(ready_filter_label(filter)), std::max(1.0f, row.left()), Icon::Code,
                                    ui_tr_text("Status"));
    // Leaves without ui_popup_end, which is called only for a popup that opened.
    if (!ui_popup_below(ctx, dd, 48)) return;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!ui_menu_item_check(ctx, i == filter, ui_tr_text(ready_filter_label(i)), {})) continue;
        // Only the setting changes here. The cache is left alone, so the list the caller already
        // holds stays valid, and the new filter shows at the next fetch.
        wf.win.dev->ready_filter = static_cast<std::uint8_t>(i);
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

}  // namespace

void ready_for_dev_list(WindowFrame wf, UiContext& ctx) {
    const DocTab* tab = wf.tab();
    // The same two conditions make ready_list_items return null, so its result can be dereferenced
    // below.
    if (!tab || !tab->document) return;
    const DocPtr doc = tab->document;
    const Tokens t = widget::tokens(ctx);
    // Not copied: nothing below fetches the list again before the rows are drawn.
    const std::vector<HandoffItem>& items = *ready_list_items(wf);
    ui_divider(ctx);
    (void)ui_section_header(ctx, ui_tr_text("Ready for dev"), {}, items.empty());
    filter_row(wf, ctx, ready_filter_index(wf.win.dev->ready_filter));
    if (items.empty()) {
        inspect_rows::hint(ctx, ui_tr_text("Nothing here yet. Set a frame's status to list it."), t.text_secondary);
        return;
    }
    // Ids are copied out instead of keeping pointers into the list, since the commands that use
    // them run after the loop and may change the document.
    std::optional<NodeId> focus_target, row_target;
    ImGui::PushID("ready_list");
    // The block keeps the list's full height; only the rows in view are drawn (up to 500 rows).
    const UiRect block = widget::alloc(ImGui::GetContentRegionAvail().x, kRowHeight * static_cast<float>(items.size()));
    const auto [first, end] = widget::rows_in_view(block.y0, kRowHeight, items.size());
    for (std::size_t i = first; i < end; ++i) {
        const HandoffItem& item = items[i];
        // Placed from the index and not from a running cursor, so skipped rows still count: row 10
        // starts 280 points below the top of the block.
        const float y = block.y0 + kRowHeight * static_cast<float>(i);
        const RowHit hit = ready_row(ctx, t, *doc, item, {block.x0, y, block.x1, y + kRowHeight});
        if (hit == RowHit::focus) focus_target = item.id;
        if (hit == RowHit::row) row_target = item.id;
    }
    ImGui::PopID();
    // Focus is tested first and excludes the row's commands, so one frame never does both.
    if (focus_target) {
        (void)shell_run_command(wf, "dev.focus", Json{{"id", *focus_target}});
    } else if (row_target) {
        (void)shell_run_command(wf, "select.set", Json{{"ids", Json::array({*row_target})}});
        (void)shell_run_command(wf, "view.zoomSelection", Json::object());
    }
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace zelto::shell
