// The Assets tab: library polling, the search row, the cached listing, thumbnails, the frame's one
// action, and the drag of a component onto the canvas with its drop preview, place and swap.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "zelto/engine/routines/drop.hpp"
#include "zelto/engine/team_libraries.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/assets/assets.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// In seconds of input time. Besides spacing the polls, it caps the wait until the next repaint, so
// polling goes on while the user does nothing.
constexpr double kLibraryReadSeconds = 2.0;
constexpr double kServerRefreshSeconds = 30.0;

// Lives in the UI store under "asset_drag" from the moment dispatch handles a drag start until
// drag_and_drop sees a mouse button released. An empty library means the component belongs to the
// open document itself.
struct AssetDrag {
    AssetLibrary library;
    NodeId component = 0;
    bool is_set = false;
};

// JSON has no way to write NaN or infinity, so a coordinate that is not finite is sent as null.
Json coordinate(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// The hover fill is painted before the icon, so it ends up beneath it. The id string alone
// identifies the button, so two buttons drawn in one frame need different ids.
bool small_button(UiContext& ctx, std::string_view id, UiRect r, Icon i, float icon_inset, std::string_view tip,
                  const Tokens& t) {
    const UiResult b = interact(ctx, ui_id(id), r, Sense{true, false, true});
    ui_hover_text_labelled(ctx, b, tip);
    if (b.hovered) fill(r, t.hover_bg, 5);
    icon(inset(r, icon_inset), i, t.icon);
    return b.clicked;
}

// Hands the enabled libraries to the reader every 2 s and asks for team libraries at most every 30 s.
void poll_libraries(UiState& ui, UiContext& ctx, const Document& doc) {
    const double now = ui_input_time(ctx);
    const UiId checked = ui_id("asset_libraries_checked");
    const std::optional<double> last = ui_mem_get_f64(ctx, checked);
    // There is no stored time on the first call, so the first poll runs at once instead of after
    // two seconds.
    if (!last || now - *last >= kLibraryReadSeconds) {
        bool server = false, uncached_server = false;
        for (const LibraryLink& link : doc.libraries->enabled) {
            lib_refresh_library(ui.engine, link.path);
            if (lib_is_server_link(link.path)) {
                server = true;
                // A server library with no cache entry lifts the 30 s limit below, so a newly
                // added link is asked for on the next poll and again on each poll until an entry
                // exists.
                if (!lib_cache_lookup(ui.engine, link.path)) uncached_server = true;
            }
        }
        ui_mem_set_f64(ctx, checked, now);
        if (server) {
            const UiId asked = ui_id("asset_server_libraries_checked");
            const std::optional<double> at = ui_mem_get_f64(ctx, asked);
            // With every server library cached and the last request at 10 s, a poll at 38 s asks
            // for nothing (28 < 30) and one at 40 s asks again. Requests happen only on a poll, so
            // the real gap is 30 s or a little more.
            if (uncached_server || !at || now - *at >= kServerRefreshSeconds) {
                lib_refresh_team_libraries(ui.engine, doc);
                ui_mem_set_f64(ctx, asked, now);
            }
        }
    }
    // Runs on every call, not just when a poll was due. An earlier wake-up wins: 0.5 stays 0.5,
    // while 10 or no request at all becomes 2.
    ui.repaint.after = ui.repaint.after ? std::min(*ui.repaint.after, kLibraryReadSeconds) : kLibraryReadSeconds;
}

// The search row; its Libraries button opens the libraries page (the rest of the tab still draws this frame).
void header_row(WindowFrame wf, UiContext& ctx, float width, const Tokens& t) {
    const UiRect r = alloc(width, 40);
    // The text lives in UI memory between frames. It is read here and written back below, and
    // assets_browser reads it again right after this row, so typing filters the listing in the
    // same frame.
    std::string search = ui_mem_get_string(ctx, ui_id("asset_filter")).value_or(std::string());
    const UiRect box{r.x0 + 12, r.y0 + 8, r.x1 - 44, r.y0 + 36};
    fill(box, t.field_bg, 5);
    const float cy = (box.y0 + box.y1) / 2;
    icon(square_at(box.x0 + 12, cy, 12), Icon::Search, t.icon_secondary);
    // The text area runs from 24 past the box's left edge to 6 short of its right edge; the edit
    // rectangle is that area grown by 8 on each side and 4 above and below.
    const UiRect edit{box.x0 + 24 - 8, cy - 7 - 4, box.x1 - 6 + 8, cy + 7 + 4};
    const UiResult e = ui_text_edit_in_rect(ctx, edit, ui_id("asset_filter_field"), search, ui_tr_text("Search assets"));
    ui_a11y_text_input(ctx, e.id, box, ui_tr_text("Search assets"), search);
    if (e.has_focus) outline(box, t.accent, 5, 1);
    // Lost focus counts as well, because the field may already have given up focus in the frame
    // that reports the Escape key. The cleared text is then stored by the next line.
    if ((e.has_focus || e.lost_focus) && ui_escape_pressed(ctx)) search.clear();
    ui_mem_set_string(ctx, ui_id("asset_filter"), search);
    if (small_button(ctx, "asset_libraries_btn", square_at(r.x1 - 26, cy, 24), Icon::Library, 4, ui_tr_text("Libraries"), t))
        wf.win.panels.libraries_open = true;
}

void updates_banner(WindowFrame wf, UiContext& ctx, float width, std::uint64_t pending, const Tokens& t) {
    UiState& ui = wf.app;
    const UiRect r = alloc(width, 44);
    const UiRect banner{r.x0 + 12, r.y0 + 4, r.x1 - 12, r.y1 - 4};
    fill(banner, t.selected_bg_subtle, 6);
    // The empty Sense makes the banner hover-only, enough for the tip and without claiming the
    // click meant for the Update button.
    ui_hover_text(interact(ctx, ui_id("asset_updates"), banner, Sense{}),
                  ui_tr_plural("{n} components and styles have newer versions", pending));
    text_mid(banner, banner.x0 + 10, ui_tr_text("Library updates available"), 11, t.text);
    // The button is placed by moving the layout cursor into the banner. Putting the cursor back
    // afterwards keeps the next rows starting below the banner and not below the button.
    const ImVec2 back = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(r.x1 - 82, r.y0 + 10));
    const bool update = ui_text_button(ctx, ui_tr_text("Update"), true, true).clicked;
    ImGui::SetCursorScreenPos(back);
    if (!update) return;
    const std::optional<Json> res = asset_library_command(wf, "library.acceptUpdates", Json::object());
    // A command that gives no result, or one that is not an object, ends here without a status
    // message.
    if (!res || !res->is_object()) return;
    // A missing key, a value that is not an integer and a negative number all count as 0. Reading
    // the value as signed first matters: casting -1 straight to unsigned would show an enormous
    // count.
    const auto count = [&](const char* key) -> std::uint64_t {
        const auto it = res->find(key);
        if (it == res->end() || !it->is_number_integer()) return 0;
        const auto v = it->get<std::int64_t>();
        return v < 0 ? 0 : static_cast<std::uint64_t>(v);
    };
    set_status(ui, ui_tr_fmt("Updated {components} and {styles}",
                             {{"components", ui_tr_plural("{n} components", count("components"))},
                              {"styles", ui_tr_plural("{n} styles", count("styles"))}}));
}

// The page point under a screen point of the canvas.
std::optional<std::pair<double, double>> page_point(WindowFrame wf, const DocTab& tab, ImVec2 m) {
    // Turns a screen point into a page point, taking the viewport's cx and cy as the page point at
    // the middle of the canvas. With x0 = 100, vw = 800, cx = 50 and zoom 2, a mouse x of 700
    // gives 50 + (700 - 100 - 400) / 2 = 150. Points on the canvas edge count as inside; points
    // beyond it give nothing.
    const UiRect& c = wf.win.canvas.canvas_rect;
    if (!(m.x >= c.x0 && m.x <= c.x1 && m.y >= c.y0 && m.y <= c.y1)) return std::nullopt;
    const Viewport& v = tab.viewport;
    // The lower limit keeps a zoom of 0 from dividing by zero.
    const double zoom = std::max(v.zoom, 1e-9);
    return std::pair{v.cx + (m.x - c.x0 - v.vw / 2) / zoom, v.cy + (m.y - c.y0 - v.vh / 2) / zoom};
}

void clear_preview(UiState& ui) { engine_set_drop_preview(ui.engine, std::nullopt, std::nullopt, std::nullopt); }

// The document that a dragged component's id belongs to. Null means the library is not in the
// listing or its section has no document yet, so callers must check. The pointer is borrowed from
// the listing or from the caller and must not outlive them.
const Document* asset_document(const AssetListing& listing, const Document& here, const AssetLibrary& library) {
    if (!library) return &here;
    for (const LibrarySection& s : listing.libraries)
        if (s.id == *library) return s.document.get();
    return nullptr;
}

// Called once per frame while a drag is stored: it finds the point, updates the canvas preview,
// paints the ghost at the pointer and, on release, runs the command. The drag must be passed as a
// copy, since the stored one is removed here before its fields are last used.
void drag_and_drop(WindowFrame wf, UiContext& ctx, const AssetDrag& drag, const AssetListing& listing,
                   const AssetThumbMap& thumbs, const Document& doc, const DocTab& tab) {
    UiState& ui = wf.app;
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 m = io.MousePos;
    // ImGui reports a position far out of range when it has no mouse position; in that case there
    // is neither a ghost nor a drop point.
    const bool known = ImGui::IsMousePosValid(&m);
    bool released = false;
    // Releasing any button ends the drag, not only the one that started it.
    for (int b = 0; b < ImGuiMouseButton_COUNT; ++b) released = released || ImGui::IsMouseReleased(b);
    const auto at = known ? page_point(wf, tab, m) : std::nullopt;
    std::optional<NodeId> swap;
    if (at) {
        // Alt is read afresh each frame, so the user can change between placing and swapping in
        // mid-drag; what holds in the frame of the release decides.
        if (io.KeyAlt) {
            std::optional<std::string> set_name;
            if (const Document* own = asset_document(listing, doc, drag.library)) {
                // A dragged component set gives its own name; anything else gives the name of the
                // set it is a variant of, if it has one. The name stays empty when the library's
                // document is not at hand.
                const Node* n = doc_node(*own, drag.component);
                set_name = n && n->is<ComponentSetKind>() ? std::optional(n->name)
                                                          : comp_set_name_of_variant(*own, drag.component);
            }
            // The component id is passed only for a component of this file. A library's id belongs
            // to another document and could match an unrelated node here.
            swap = comp_instance_at_point(doc, tab.page, at->first, at->second, set_name,
                                          drag.library ? std::nullopt : std::optional(drag.component));
        }
        // The preview shows either the instance to be swapped or the container and insertion line,
        // never both.
        if (swap) {
            engine_set_drop_preview(ui.engine, std::nullopt, std::nullopt, swap);
        } else {
            // Where the place command will put it: the container under the point, else the page.
            const DropTarget target = engine_drop_target_at(doc, tab.page, at->first, at->second);
            const auto spot = layout_auto_drop_index(doc, target.container, at->first, at->second, {});
            // The page itself is reported as no container, and the insertion line is left out when
            // the layout gives no index for this point.
            engine_set_drop_preview(ui.engine, target.container != tab.page ? std::optional(target.container) : std::nullopt,
                                       spot ? spot->line : std::nullopt, std::nullopt);
        }
    } else {
        clear_preview(ui);
    }
    if (known) {
        // The foreground list paints over all windows, so the ghost stays visible over the panel
        // as well as the canvas.
        ImDrawList* top = ImGui::GetForegroundDrawList();
        const UiRect ghost = square_at(m.x, m.y, 64);
        top->AddRectFilled(ImVec2(ghost.x0, ghost.y0), ImVec2(ghost.x1, ghost.y1),
                           col(scaled(tokens(ctx).panel_bg, 0.9)), 6);
        // The toolkit puts a rectangle's outline on the pixel centres inside it: moved by half a pixel
        // more, the border would fall between two pixels and show as two of a paler purple.
        top->AddRect(ImVec2(ghost.x0, ghost.y0), ImVec2(ghost.x1, ghost.y1), col(kComponentPurple), 6);
        const auto th = thumbs.find(AssetThumbKey{drag.library, drag.component});
        // An entry can be missing, empty or without a texture, and a zero size would divide by
        // zero in the scale below. All of these fall back to the icon.
        if (th != thumbs.end() && th->second && th->second->texture && th->second->width && th->second->height) {
            const float w = static_cast<float>(th->second->width), h = static_cast<float>(th->second->height);
            // Fits the picture into a 56-unit square and keeps its proportions: 112 by 56 gives k
            // = 0.5 and draws 56 by 28. Smaller pictures are enlarged, as 28 by 14 gives k = 2.
            const float k = std::min(56 / w, 56 / h);
            ui_draw_texture_premultiplied(top, *th->second->texture,
                                          UiRect{m.x - w * k / 2, m.y - h * k / 2, m.x + w * k / 2, m.y + h * k / 2});
        } else {
            ui_icon_paint_in_rect(top, pixels_per_point(), square_at(m.x, m.y, 20),
                                  drag.is_set ? Icon::ComponentSet : Icon::Component, kComponentPurple);
        }
    }
    if (!released) {
        // Asks for another frame at once, so the ghost and the preview keep following the pointer
        // while the button is held.
        ui.repaint.now = true;
        return;
    }
    // The drag and its preview are cleared before any command runs and whether or not the drop
    // lands, so letting go outside the canvas simply cancels.
    ctx.store().remove<AssetDrag>(ui_id("asset_drag"));
    clear_preview(ui);
    if (!at) return;
    if (swap) {
        Json args{{"component", drag.component}, {"x", coordinate(at->first)}, {"y", coordinate(at->second)}};
        if (drag.library) {
            args["library"] = *drag.library;
            (void)asset_library_command(wf, "library.swapAt", args);
        } else {
            (void)shell_run_command(wf, "instance.swapAt", args);
        }
        return;
    }
    // Only the point is handed on, not the container previewed above; the command works out the
    // target for itself.
    asset_place_at(wf, drag.library, drag.component, at->first, at->second);
}

// Runs the one action the listing reported, after its scroll area has been closed. Without a tab
// the action is dropped.
void dispatch(WindowFrame wf, UiContext& ctx, const AssetAction& action, std::set<std::string>& collapsed) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab) return;
    if (const auto* p = std::get_if<AssetPlace>(&action)) {
        // Placing without a drag has no pointer position to use, so the component goes to the
        // middle of the visible canvas.
        asset_place_at(wf, p->library, p->component, tab->viewport.cx, tab->viewport.cy);
    } else if (const auto* d = std::get_if<AssetStartDrag>(&action)) {
        // assets_browser looks for a stored drag right after this call, so the ghost already shows
        // in the frame that started the drag.
        ctx.store().set(ui_id("asset_drag"), AssetDrag{d->library, d->component, d->is_set});
    } else if (const auto* s = std::get_if<AssetApplyStyle>(&action)) {
        if (tab->selection.empty()) {
            set_status(ui, std::string(ui_tr_text("Select layers to apply the style to")));
        } else if (s->library) {
            (void)asset_library_command(wf, "library.applyStyle", Json{{"library", *s->library}, {"style", s->style}});
        } else {
            (void)shell_run_command(wf, "style.apply", Json{{"style", s->style}});
        }
    } else if (const auto* c = std::get_if<AssetToggleCollapsed>(&action)) {
        // erase returns how many keys it removed: 0 means the section was open, so its key is
        // added and it collapses. The caller's set is only a copy, so it has to be stored again;
        // the listing is already drawn and shows the change on the next frame.
        if (!collapsed.erase(c->key)) collapsed.insert(c->key);
        ctx.store().set(ui_id("asset_collapsed_libraries"), collapsed);
    } else if (const auto* h = std::get_if<AssetHideWhenPublishing>(&action)) {
        (void)shell_run_command(wf, "component.hideWhenPublishing", Json{{"ids", Json::array({h->component})}, {"on", h->on}});
    }
}

void libraries_page(WindowFrame wf, UiContext& ctx, UiRect rect, const Tokens& t) {
    const float width = rect.width();
    const UiRect r = alloc(width, 40);
    const float cy = (r.y0 + r.y1) / 2;
    if (small_button(ctx, "asset_libraries_back", square_at(r.x0 + 24, cy, 24), Icon::ChevronLeft, 5,
                     ui_tr_text("Back to assets"), t)) {
        // The page stops here for this frame, and the assets listing takes its place on the next
        // one.
        wf.win.panels.libraries_open = false;
        return;
    }
    painter()->AddText(ui_font_or_current(ctx, "semibold"), 12, ImVec2(r.x0 + 42, cy - 6),
                       col(t.text), ui_tr_text("Libraries").data(),
                       ui_tr_text("Libraries").data() + ui_tr_text("Libraries").size());
    ui_divider(ctx);
    const DocTab* tab = wf.tab();
    if (!tab) return;
    // Holding the pointer keeps this document alive while library_publishing runs commands that
    // may give the tab a new one.
    const DocPtr doc = tab->document;
    const float top = ImGui::GetCursorScreenPos().y;
    // The zero padding has to be in force when BeginChild runs, and it is popped first thing in
    // both branches so that nothing inside the child inherits it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // ImGui reads a child height of zero or less as relative to the space left, so the height is
    // kept at 1 or more when the panel is very short.
    if (ImGui::BeginChild("asset_libraries_scroll", ImVec2(width, std::max(1.0f, rect.y1 - top)), false,
                          ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PopStyleVar();
        library_publishing(wf, ctx, width, *doc, tab->id);
    } else {
        ImGui::PopStyleVar();
    }
    // ImGui requires EndChild whatever BeginChild returned.
    ImGui::EndChild();
}

}  // namespace

// Shared by the click that places at the viewport centre and by the drop. The two commands take
// the same arguments, except that the library one also names the library.
void asset_place_at(WindowFrame wf, const AssetLibrary& library, NodeId component, double x, double y) {
    Json args{{"component", component}, {"x", coordinate(x)}, {"y", coordinate(y)}};
    if (!library) {
        (void)shell_run_command(wf, "instance.place", args);
        return;
    }
    args["library"] = *library;
    (void)asset_library_command(wf, "library.place", args);
}

// Draws the tab in a fixed order: poll, search row, listing, thumbnails, then the action and the
// drag. Commands asked for in the listing wait until its drawing is done, so the data being drawn
// stays put.
void assets_browser(WindowFrame wf, UiContext& ctx, UiRect rect) {
    UiState& ui = wf.app;
    const Tokens t = tokens(ctx);
    const float width = rect.width();
    ImGui::SetCursorScreenPos(ImVec2(rect.x0, rect.y0));
    const DocTab* tab = wf.tab();
    // The frame keeps the document it began with: commands run below may replace the tab's.
    const DocPtr doc = tab ? tab->document : nullptr;
    // Comes before the choice of page, so the libraries page gets fresh library states too.
    if (doc && !doc->libraries->enabled.empty()) poll_libraries(ui, ctx, *doc);
    if (wf.win.panels.libraries_open) {
        libraries_page(wf, ctx, rect, t);
        return;
    }
    if (!tab || !doc) return;
    header_row(wf, ctx, width, t);
    const std::string query = asset_query(ui_mem_get_string(ctx, ui_id("asset_filter")).value_or(std::string()));
    // The listing, rebuilt when its key moves.
    const LibraryLookup lookup = [&](const std::string& path) { return lib_cache_lookup(ui.engine, path); };
    auto& listing = ctx.store().get_or_create<AssetListingRef>(ui_id("asset_listing"));
    // Covers the state of the libraries as the cache now has it, so a library that finishes
    // loading rebuilds the listing even though the document's revision has not moved.
    const std::uint64_t fingerprint = asset_libraries_fingerprint(*doc->libraries, lookup);
    if (!listing || listing->tab != tab->id || listing->changes != tab->revision || listing->query != query ||
        listing->fingerprint != fingerprint)
        listing = std::make_shared<const AssetListing>(asset_listing_build(*doc, tab->id, tab->revision, query, lookup));
    // A copy of the shared pointer keeps this listing alive to the end of the frame, even if the
    // stored one is replaced.
    const AssetListingRef shown = listing;
    if (shown->pending_updates > 0) updates_banner(wf, ctx, width, shown->pending_updates, t);
    // Thumbnail sources: this file, then every library that has been read.
    AssetThumbs& thumbs = ctx.store().get_or_create<AssetThumbs>(ui_id("asset_thumbs"));
    // The empty id stands for this file, the same convention as in the thumbnail keys, so node ids
    // from different documents do not collide.
    std::vector<ThumbSource> sources{{std::nullopt, doc}};
    for (const LibrarySection& s : shown->libraries)
        if (s.document) sources.push_back({s.id, s.document});
    if (auto after = asset_thumbs_refresh_sources(thumbs, sources, ui_input_time(ctx)))
        ui.repaint.after = ui.repaint.after ? std::min(*ui.repaint.after, *after) : *after;
    std::set<std::string> collapsed =
        ui_slot_get<std::set<std::string>>(ctx, ui_id("asset_collapsed_libraries")).value_or(std::set<std::string>());
    // The listing in its scroll area.
    std::vector<AssetThumbKey> requests;
    // Set while the listing is drawn and carried out only after EndChild; there is room for one
    // action per frame.
    std::optional<AssetAction> action;
    const float top = ImGui::GetCursorScreenPos().y;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    if (ImGui::BeginChild("asset_scroll", ImVec2(width, std::max(1.0f, rect.y1 - top)), false,
                          ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::PopStyleVar();
        ui_assets_listing(ctx, width, *shown, query, collapsed, thumbs.thumbnails, requests, action);
    } else {
        ImGui::PopStyleVar();
    }
    ImGui::EndChild();
    // Thumbnails asked for by the tiles in view.
    const float pixels = pixels_per_point() * std::max((width - 32 - 8) * 0.5f, 32.0f);
    // The texture size follows the width of one of two columns: a 240-wide panel at 2 pixels per
    // point gives (240 - 40) / 2 * 2 = 200 pixels, and a column never counts as narrower than 32.
    // A component set is drawn as its default variant, or as itself when it has none.
    const bool more = asset_thumbs_render(thumbs, requests, [&](const Document& src, NodeId node) {
        NodeId drawn = node;
        if (const Node* n = doc_node(src, node); n && n->is<ComponentSetKind>())
            drawn = comp_set_default_variant(src, node).value_or(node);
        return ui_node_thumbnail_texture(ctx, src, drawn, pixels);
    });
    // Thumbnails still to be made get another frame straight away instead of waiting for input.
    if (more) ui.repaint.now = true;
    if (action) dispatch(wf, ctx, *action, collapsed);
    // The commands above may have changed the tab's record; the drop reads it afresh.
    const DocTab* now = wf.tab();
    if (const AssetDrag* drag = ctx.store().find<AssetDrag>(ui_id("asset_drag")); drag && now) {
        // Copied because drag_and_drop removes the stored drag, which would leave this pointer
        // dangling.
        const AssetDrag d = *drag;
        drag_and_drop(wf, ctx, d, *shown, thumbs.thumbnails, *doc, *now);
    }
}

}  // namespace zelto::shell
