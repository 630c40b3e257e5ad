// The Assets tab's listing: section titles, notes, collapsible headers, the component tile grid (only
// its visible rows drawn) and the style rows. Every gesture becomes the frame's one action.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "widgets/common.hpp"
#include "widgets/rows_in_view.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/assets/assets.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "a11y/role.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Passes an explicit end pointer because a string_view need not end in a zero byte, and returns
// early on an empty view, whose data() may be null. The point is the text's top left corner, so
// callers centre a line by taking half the size off its middle, as with 5.5 for 11-point text.
void semibold(UiContext& ctx, UiVec2 at, std::string_view s, float size, UiColor c) {
    if (s.empty()) return;
    painter()->AddText(ui_font_or_current(ctx, "semibold"), size, iv(at), col(c), s.data(), s.data() + s.size());
}

// The prefix for a tile's widget id: "asset" for local components, "asset/abc" for a library whose
// id is "abc". Without it a component id present in two sources would give two tiles one widget
// id, and they would share click and hover state.
std::string library_salt(const AssetLibrary& library) { return library ? "asset/" + *library : std::string("asset"); }

// Whether a group or section shows its content.
bool open(const std::set<std::string>& collapsed, std::string_view key, bool searching) {
    // The set holds the folded keys, so a key it has never seen counts as open. A search opens
    // everything without touching the set, so the folds return once the query is cleared. Testing
    // for an empty set first saves building a string for the lookup.
    return searching || collapsed.empty() || !collapsed.contains(std::string(key));
}

// The thumbnail drawn centred in the box: at most one texel a pixel, shrunk to fit.
void thumbnail_in(const NodeThumbnail& th, UiRect box) {
    // The zero checks also protect the divisions below.
    if (!th.texture || th.width == 0 || th.height == 0) return;
    const float ppp = pixels_per_point();
    const float w = static_cast<float>(th.width) / ppp, h = static_cast<float>(th.height) / ppp;
    // Sizes are in points, so the texture's pixels are divided by the pixel density first. A
    // texture 256 pixels wide at 2 pixels a point is 128 points; in a 72-point box k is 72 / 128 =
    // 0.5625. One of 64 pixels is 32 points, and the 1.0 cap keeps it at that size instead of
    // stretching it.
    const float k = std::min({1.0f, box.width() / w, box.height() / h});
    const float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
    ui_draw_texture_premultiplied(painter(), *th.texture,
                                  UiRect{cx - w * k / 2, cy - h * k / 2, cx + w * k / 2, cy + h * k / 2});
}

// Draws one tile and handles its gestures. The thumbnail is only looked up here, never requested:
// asset_tiles files the requests, and until the image arrives the tile shows an icon in its place.
// A gesture overwrites the action, so the last one written in a frame is the one the caller gets.
void tile(UiContext& ctx, const Tokens& t, UiRect square, float side, const AssetLibrary& library, const AssetItem& item,
          const AssetThumbMap& thumbs, std::optional<AssetAction>& action) {
    // The 22 points under the square are the label strip, included so that a click or drag on the
    // name works like one on the picture.
    const UiRect whole{square.x0, square.y0, square.x1, square.y1 + 22};
    // Tab reaches the tile; Enter or Space places it as a click does.
    const UiResult r = interact(ctx, ui_id(library_salt(library), item.component), whole, Sense{true, true, true});
    fill(square, t.hover_bg, 6);
    if (r.hovered) outline(square, kComponentPurple, 6);
    const auto th = thumbs.find(AssetThumbKey{library, item.component});
    // An entry can be in the map with no image or no texture yet, so each step is checked before
    // the icon is given up.
    if (th != thumbs.end() && th->second && th->second->texture)
        thumbnail_in(*th->second, inset(square, 14));
    else
        icon(square_at((square.x0 + square.x1) / 2, (square.y0 + square.y1) / 2, 20),
             item.is_set ? Icon::ComponentSet : Icon::Component, kComponentPurple);
    // The hidden mark and the menu that changes it are for local components only; a library's
    // tiles show neither, even when the item carries the flag.
    const bool badge = !library && item.hidden;
    if (badge) icon(UiRect{square.x1 - 6 - 16, square.y0 + 6, square.x1 - 6, square.y0 + 22}, Icon::EyeOff, t.icon_secondary);
    text_mid(UiRect{square.x0, square.y1, square.x1, square.y1 + 22}, square.x0, ui_elide(ctx, item.label, side, 11), 11,
             badge ? t.text_secondary : t.text);
    ui_a11y_button(ctx, r.id, whole, item.label);
    // ui_popup_end belongs to an open popup, so it stays inside this branch. The action carries
    // the opposite of the present state, which makes the checked item a toggle.
    if (!library && ui_context_popup(ctx, r)) {
        if (ui_menu_item_check(ctx, item.hidden, ui_tr_text("Hide when publishing"), {})) {
            action = AssetHideWhenPublishing{item.component, !item.hidden};
            ui_popup_close(ctx);
        }
        ui_popup_end(ctx);
    }
    ui_hover_text(r, ui_tr_fmt(
                      "{name}\nDrag onto the canvas, or click to place in the middle of the view.\nHold Alt (Option) while dropping onto an instance to swap it.",
                      {{"name", item.name}}));
    if (r.drag_started) action = AssetStartDrag{library, item.component, item.is_set};
    if (r.clicked) action = AssetPlace{library, item.component};
}

}  // namespace

void ui_asset_section_header(UiContext& ctx, float width, std::string_view title) {
    const Tokens t = tokens(ctx);
    const UiRect r = alloc(width, 32);
    // No gesture is sensed here; the call supplies the id that the accessibility node needs.
    const UiResult res = interact(ctx, ui_id("asset_title", title), r, Sense{});
    ui_a11y_node(ctx, res.id, r, A11yRole::Group, title);
    semibold(ctx, {r.x0 + 16, (r.y0 + r.y1) / 2 - 5.5f}, title, 11, t.text);
}

void ui_asset_empty_note(UiContext& ctx, std::string_view note) {
    const Tokens t = tokens(ctx);
    const float width = available_width();
    // Leaves a 16-point margin on both sides, with a floor of 40 so that a very narrow panel still
    // wraps at a positive width.
    const float wrap = std::max(width - 32, 40.0f);
    ImFont* font = ImGui::GetFont();
    // The height has to be known before the space is allocated, so the text is measured first. The
    // font, size and wrap width must match the AddText call below, or the drawn lines would not
    // fit the reserved height.
    const ImVec2 size = font->CalcTextSizeA(11, FLT_MAX, wrap, note.data(), note.data() + note.size());
    const UiRect r = alloc(width, size.y + 12);
    const UiResult res = interact(ctx, auto_id(ctx, "asset_note"), r, Sense{});
    ui_a11y_status(ctx, res.id, r, note, {});
    painter()->AddText(font, 11, ImVec2(r.x0 + 16, r.y0 + 2), col(t.text_secondary), note.data(),
                       note.data() + note.size(), wrap);
}

// Draws the header of a folder, or of a library when `folder` is false, and returns whether it was
// clicked. It changes no state: the caller turns the click into an AssetToggleCollapsed for the
// key. The widget id comes from the key and not the label, so two headers with the same label stay
// separate.
bool ui_asset_group_header(UiContext& ctx, float width, std::string_view label, bool is_open, bool folder,
                           std::string_view key) {
    const Tokens t = tokens(ctx);
    const UiRect r = alloc(width, folder ? 26 : 32);
    const UiResult res = interact(ctx, ui_id("asset_header", key), r, Sense{true, false, true});
    const float cy = (r.y0 + r.y1) / 2;
    icon(square_at(r.x0 + 21, cy, 12), is_open ? Icon::Chevron : Icon::ChevronRight, t.icon_secondary);
    // The label starts 33 points in and stops 22 short of the right edge, so a 240-point header
    // leaves it 185. The floor of 0 covers panels narrower than 55.
    const std::string shown = ui_elide(ctx, label, std::max(0.0f, r.x1 - 22 - (r.x0 + 33)), 11);
    if (folder)
        text_mid(r, r.x0 + 33, shown, 11, t.text_secondary);
    else
        semibold(ctx, {r.x0 + 33, cy - 5.5f}, shown, 11, t.text);
    const std::string_view tip = folder ? (is_open ? ui_tr_text("Folder: click to collapse") : ui_tr_text("Folder: click to expand"))
                                        : (is_open ? ui_tr_text("Library: click to collapse") : ui_tr_text("Library: click to expand"));
    ui_hover_text_labelled(ctx, res, tip);
    return res.clicked;
}

// Lays out the groups of one source in two columns. Each open group reserves the height of its
// whole grid, then draws only the visible rows, so the scroll length does not depend on what is
// drawn. Thumbnail keys are appended to `requests`, which is not cleared here because several
// sources add to it in one frame.
void asset_tiles(UiContext& ctx, float width, const AssetLibrary& library, const std::vector<AssetGroup>& groups,
                 bool searching, const std::set<std::string>& collapsed, const AssetThumbMap& thumbs,
                 std::vector<AssetThumbKey>& requests, std::optional<AssetAction>& action) {
    const Tokens t = tokens(ctx);
    // Takes off two 16-point margins and the 8-point gap: a width of 240 gives (240 - 40) / 2 =
    // 100. At 120 and below the side stays at 40, and the grid may then be wider than the panel.
    const float side = std::max((width - 32 - 8) / 2, 40.0f);
    // A row is the square, its 22-point label strip and an 8-point gap. With a side of 100 the
    // pitches are 108 across and 130 down.
    const float pitch_x = side + 8, pitch_y = side + 30;
    for (const AssetGroup& g : groups) {
        if (!g.label.empty()) {
            const bool shown = open(collapsed, g.key, searching);
            // The header is drawn before the fold is checked, so a folded group can still be
            // opened. `shown` was read before the click, so a toggle shows only after the caller
            // has applied the action.
            if (ui_asset_group_header(ctx, width, g.label, shown, true, g.key)) action = AssetToggleCollapsed{g.key};
            if (!shown) continue;
        }
        const std::size_t n = g.items.size();
        // Rounds up so that an odd last item gets its own row: 11 items make 6 rows, the last
        // holding only item 10.
        const std::size_t rows = (n + 1) / 2;
        const UiRect grid = alloc(width, static_cast<float>(rows) * pitch_y);
        (void)interact(ctx, ui_id("asset_grid", g.key), grid, Sense{});
        const auto [first, end] = rows_in_view(grid.y0, pitch_y, rows);
        // Nothing of this group is in view. Leaving here also keeps groups scrolled out of sight
        // from requesting thumbnails.
        if (first >= end) continue;
        // Thumbnails for the rows in view and one on either side.
        for (std::size_t row = first ? first - 1 : 0; row < std::min(rows, end + 1); ++row)
            for (std::size_t i = row * 2; i < std::min(n, row * 2 + 2); ++i)
                requests.push_back(AssetThumbKey{library, g.items[i].component});
        for (std::size_t row = first; row < end; ++row)
            for (std::size_t i = row * 2; i < std::min(n, row * 2 + 2); ++i) {
                // Even indices take the left column, odd ones the right. At width 240 the right
                // tile starts at 16 + 108 = 124 and ends at 224, leaving the same 16-point margin
                // as on the left.
                const float x = grid.x0 + 16 + static_cast<float>(i % 2) * pitch_x;
                const float y = grid.y0 + static_cast<float>(row) * pitch_y;
                tile(ctx, t, UiRect{x, y, x + side, y + side}, side, library, g.items[i], thumbs, action);
            }
    }
}

// Draws one source's styles as fixed 28-point rows; a click asks for that style to be applied.
// `library` is empty for local styles and goes both into the action and into the widget ids, so
// equal style ids from two sources do not clash.
void ui_asset_style_rows(UiContext& ctx, float width, const AssetLibrary& library,
                         const std::vector<AssetStyleEntry>& styles, std::optional<AssetAction>& action) {
    if (styles.empty()) return;
    const Tokens t = tokens(ctx);
    const std::string salt = library ? "asset_style/" + *library : std::string("asset_style");
    // The block keeps its full height; only the rows in view are drawn.
    constexpr float kRow = 28;
    const UiRect block = alloc(width, kRow * static_cast<float>(styles.size()));
    const auto [first, end] = rows_in_view(block.y0, kRow, styles.size());
    for (std::size_t i = first; i < end; ++i) {
        const AssetStyleEntry& s = styles[i];
        // Placed from the index and not from a running offset, because the loop starts at the
        // first visible row: row 10 sits 280 points down even when rows 0 to 9 are skipped.
        const float y = block.y0 + kRow * static_cast<float>(i);
        const UiRect r{block.x0, y, block.x1, y + kRow};
        const UiResult res = interact(ctx, ui_id(salt, s.id), r, Sense{true, false, true});
        if (res.hovered) fill(UiRect{r.x0 + 8, r.y0 + 1, r.x1 - 8, r.y1 - 1}, t.hover_bg, 5);
        const float cy = (r.y0 + r.y1) / 2;
        const UiRect box = square_at(r.x0 + 22, cy, 14);
        // A paint style previews its first paint only, and an empty list leaves the box blank. A
        // style that is neither paint, text nor effect falls through to the grid icon.
        if (const auto* paint = std::get_if<StylePaint>(&s.kind)) {
            if (!paint->paints.empty()) ui_paint_swatch(ctx, box, paint->paints.front());
        } else {
            icon(box, std::holds_alternative<StyleText>(s.kind) ? Icon::Text
                      : std::holds_alternative<StyleEffect>(s.kind) ? Icon::Effects
                                                                    : Icon::Grid,
                 t.icon_secondary);
        }
        // The 56 is the 40 points before the name plus a 16-point right margin.
        text_mid(r, r.x0 + 40, ui_elide(ctx, s.name, std::max(0.0f, width - 56), 11), 11, t.text);
        ui_a11y_button(ctx, res.id, r, s.name);
        ui_hover_text(res, ui_tr_fmt("{name}\nClick to apply to the selection", {{"name", s.name}}));
        if (res.clicked) action = AssetApplyStyle{s.id, library};
    }
}

// Draws the local components, the local styles, then each library, all sharing one `requests` list
// and one `action`. Group keys and library ids are looked up in the same `collapsed` set.
void ui_assets_listing(UiContext& ctx, float width, const AssetListing& listing, std::string_view query,
                       const std::set<std::string>& collapsed, const AssetThumbMap& thumbs,
                       std::vector<AssetThumbKey>& requests, std::optional<AssetAction>& action) {
    const bool searching = !query.empty();
    ui_asset_section_header(ctx, width, ui_tr_text("Local components"));
    if (listing.local.empty()) {
        if (searching) {
            ui_asset_empty_note(ctx, ui_tr_text("No matching components"));
        } else {
            const bool words = ui_shortcut_style() == ShortcutStyle::word;
            const auto sc = engine_action_shortcut("component.create", words);
            ui_asset_empty_note(ctx, ui_tr_fmt("No components yet. Select layers and press {keys}.",
                                               {{"keys", sc ? format_shortcut(*sc, words) : std::string()}}));
        }
    }
    // Also called with no groups, in which case it draws nothing below the note.
    asset_tiles(ctx, width, std::nullopt, listing.local, searching, collapsed, thumbs, requests, action);
    ui_divider(ctx);
    (void)alloc(width, 4);
    ui_asset_section_header(ctx, width, ui_tr_text("Local styles"));
    if (listing.styles.empty())
        ui_asset_empty_note(ctx, searching ? ui_tr_text("No matching styles") : ui_tr_text("No styles yet."));
    ui_asset_style_rows(ctx, width, std::nullopt, listing.styles, action);
    for (const LibrarySection& s : listing.libraries) {
        ui_divider(ctx);
        (void)alloc(width, 4);
        const bool shown = open(collapsed, s.id, searching);
        if (ui_asset_group_header(ctx, width, s.name, shown, false, s.id)) action = AssetToggleCollapsed{s.id};
        if (!shown) continue;
        // The error is tested first. A library with neither an error nor a document is still being
        // read, so it gets the waiting note until one of them is set.
        if (s.error) {
            ui_asset_empty_note(ctx, ui_tr_fmt("Can't read this library: {e}", {{"e", *s.error}}));
        } else if (s.document) {
            asset_tiles(ctx, width, s.id, s.groups, searching, collapsed, thumbs, requests, action);
            ui_asset_style_rows(ctx, width, s.id, s.styles, action);
        } else {
            ui_asset_empty_note(ctx, ui_tr_text("Reading the library…"));
        }
    }
}

}  // namespace zelto::shell
