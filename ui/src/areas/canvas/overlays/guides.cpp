/*
 * Lets the user pull guides out of the rulers, move, copy or delete existing ones, and paints
 * them. guides_pointer drives it: a press on a ruler band or on a guide stores a GuideDrag in the
 * context store, each later frame recomputes a CanvasGuide preview beside it, and the release
 * turns that preview into at most one add, move or remove command. guides_collect is the one list
 * behind both hit testing and painting, so they agree on order and indexes. guides_drag_settle
 * drops a drag that guides_pointer did not finish, so it has to run after guides_pointer within a
 * frame. guides_view snapshots the drag, preview and hover point that guides_draw needs.
 */
#include "zelto/ui/canvas/overlays/guides.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "zelto/engine/tabs.hpp"
#include "canvas/draw/cursor.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto::shell {

namespace {

constexpr UiColor kGuideRed{0xF2, 0x48, 0x22, 0xFF};

UiId drag_id() { return ui_id("guide_drag"); }
UiId preview_id() { return ui_id("guide_preview"); }

// Removes the drag and its preview together, so no preview line outlives its drag. Runs no
// command: whoever wants to commit the drop must have copied the drag and the preview beforehand.
void drag_end(UiState& ui, UiContext& ctx) {
    ctx.store().remove<GuideDrag>(drag_id());
    ctx.store().remove<CanvasGuide>(preview_id());
    ui_engine(ui).clear_tool_guides();
}

// The primary button as the canvas reads it: from the toolkit when one runs (the canvas's own source),
// else from the window's event list (frames driven without a toolkit).
struct Buttons {
    bool pressed = false, released = false, down = false, secondary_clicked = false, alt = false;
};
Buttons read_buttons(UiContext& ctx) {
    Buttons b;
    if (ImGui::GetCurrentContext()) {
        const ImGuiIO& io = ImGui::GetIO();
        b.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        b.released = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
        b.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
        // A secondary click counts on release, and only if the pointer stayed within 6 pixels of
        // the press. The toolkit reports the squared distance, hence the comparison with 36; a
        // longer right-button drag is no click.
        b.secondary_clicked = ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
                              io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] <= 6.0f * 6.0f;
        b.alt = io.KeyAlt;
        return b;
    }
    b.pressed = ui_primary_pressed(ctx);
    b.released = ui_primary_released(ctx);
    b.down = ui_primary_down(ctx);
    b.secondary_clicked = ui_secondary_clicked(ctx);
    b.alt = ctx.current().held.alt;
    return b;
}

bool no_edit_session(const DocTab& tab) { return !tab.text_edit && !tab.vector_edit; }

Json guide_args(std::initializer_list<std::pair<const char*, Json>> items) {
    Json args = Json::object();
    for (const auto& [k, v] : items) args[k] = v;
    return args;
}

// The commands default to the current page: only a frame is named.
Json guide_args_frame(Json args, NodeId owner, NodeId page) {
    if (owner != page) args["frame"] = owner;
    return args;
}

// The offset of the owner's guide at `index` as the document holds it now.
std::optional<double> guide_offset_now(const DocTab& tab, NodeId owner, std::uint64_t index) {
    // Page guides are stored in the page's kind, frame guides on the node itself. None when the
    // owner is gone or the index is past the end; compared with a number, that counts as
    // different, so the caller treats the guide as changed.
    const Node* n = doc_node(*tab.document, owner);
    if (!n) return std::nullopt;
    const PageKind* page = n->as<PageKind>();
    const auto& list = page ? page->guides : n->guides();
    if (index >= list.size()) return std::nullopt;
    return list[index].offset;
}

// The top-level frame under a page point, front-most first; none over the page itself.
std::optional<NodeId> frame_under(const Document& doc, NodeId page, Point at) {
    const Node* p = doc_node(doc, page);
    if (!p) return std::nullopt;
    // Children are walked from the last to the first because later siblings lie in front. The hit
    // can be a container nested inside the child, so it is raised to its top-level frame before it
    // may own a guide.
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it)
        if (auto hit = engine_pick_container_at(doc, *it, at.x, at.y, {}, 0, false)) return doc_top_frame_of(doc, *hit);
    return std::nullopt;
}

// Where the drag would drop its guide: a moved guide stays with its owner; a new one goes to the
// frame under the pointer in that frame's own axes, else to the page. None when the place is not a
// number or the frame has no segment for it.
std::optional<CanvasGuide> drop_preview(const DocTab& tab, const GuideDrag& drag, Point at) {
    const Document& doc = *tab.document;
    NodeId owner = drag.owner;
    bool vertical = drag.vertical;
    // The owner of a new guide is chosen again on every call, so crossing a frame's edge during
    // the drag switches both the owner and the axis. For a new guide drag.vertical is stated in
    // page terms, while a frame stores guides along its own axes; hence the flag is converted here
    // and may differ from the ruler the drag came from.
    if (drag.is_new) {
        owner = frame_under(doc, tab.page, at).value_or(tab.page);
        if (owner != tab.page) vertical = guide_axis_flipped(doc, owner, drag.vertical);
    }
    auto raw = guide_offset_at(doc, owner, vertical, at);
    if (!raw) return std::nullopt;
    // Rounded before the segment is computed, so the previewed line lies exactly at the offset
    // that the release will store.
    const double v = guide_round_offset(*raw, tab.viewport.snap_pixel);
    if (!std::isfinite(v)) return std::nullopt;
    CanvasGuide g{owner, drag.is_new ? kGuideNew : drag.index, v, vertical, false, {}, {}};
    // A page guide keeps its start and end empty, since its line is derived from the canvas
    // rectangle when drawn. A frame guide carries both ends in page coordinates.
    if (owner != tab.page) {
        auto seg = guide_page_segment(doc, owner, vertical, v);
        if (!seg) return std::nullopt;
        g.frame = true;
        g.start = {seg->x0, seg->y0};
        g.end = {seg->x1, seg->y1};
    }
    return g;
}

}  // namespace

// Page guides come first, then those of the visible frames in sorted order; later entries are
// painted over earlier ones. Each index is the position in the owner's own list, which is what the
// commands take, so leaving out a frame guide that has no segment does not shift the ones after
// it.
std::vector<CanvasGuide> guides_collect(WindowFrame wf) {
    std::vector<CanvasGuide> out;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return out;
    const Document& doc = *tab->document;
    const Node* page = doc_node(doc, tab->page);
    const PageKind* kind = page ? page->as<PageKind>() : nullptr;
    if (!kind) return out;
    const auto& guides = kind->guides;
    for (std::size_t i = 0; i < guides.size(); ++i)
        out.push_back({tab->page, i, guides[i].offset, guides[i].vertical, false, {}, {}});
    for (NodeId f : doc_page_frames_sorted(doc, tab->page)) {
        const Node* n = doc_node(doc, f);
        if (!n || !n->visible) continue;
        const auto& list = n->guides();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (auto seg = guide_page_segment(doc, f, list[i].vertical, list[i].offset))
                out.push_back({f, i, list[i].offset, list[i].vertical, true, {seg->x0, seg->y0}, {seg->x1, seg->y1}});
    }
    return out;
}

// A page guide runs across the whole canvas, so only the coordinate across it is mapped and the 0
// is a filler. A frame guide maps both ends and may therefore be slanted on screen.
std::array<UiVec2, 2> guide_screen_segment(const CanvasMap& map, UiRect canvas, const CanvasGuide& g) {
    if (g.frame) return {map.to_screen(g.start), map.to_screen(g.end)};
    if (g.vertical) {
        const float x = map.to_screen(g.offset, 0).x;
        return {UiVec2{x, canvas.y0}, UiVec2{x, canvas.y1}};
    }
    const float y = map.to_screen(0, g.offset).y;
    return {UiVec2{canvas.x0, y}, UiVec2{canvas.x1, y}};
}

std::optional<CanvasGuide> guide_hit_test(WindowFrame wf, const CanvasMap& map, UiRect canvas, UiVec2 at) {
    const auto guides = guides_collect(wf);
    // Searched backwards so that, where guides cross or coincide, the one painted last wins: a
    // frame guide beats a page guide.
    for (auto it = guides.rbegin(); it != guides.rend(); ++it) {
        const auto [a, b] = guide_screen_segment(map, canvas, *it);
        const double dx = double{b.x} - a.x, dy = double{b.y} - a.y, len2 = dx * dx + dy * dy;
        // t is the nearest position along the segment, and a segment of almost no length uses its
        // start to avoid dividing by zero. The clamp keeps the ends finite: for a segment from (0,
        // 0) to (100, 0) and a pointer at (120, 2), t is cut from 1.2 to 1 and the distance is
        // about 20, a miss. Unclamped it would be 2, a hit.
        double t = len2 <= 1e-6 ? 0 : ((at.x - double{a.x}) * dx + (at.y - double{a.y}) * dy) / len2;
        t = std::clamp(t, 0.0, 1.0);
        const double d = std::hypot(at.x - (a.x + t * dx), at.y - (a.y + t * dy));
        if (d <= 3) return *it;
    }
    return std::nullopt;
}

double guide_round_offset(double v, bool snap_pixel) { return snap_pixel ? std::round(v) : std::round(v * 100) / 100; }

// Returns a copy, so guides_pointer can go on reading the drag after drag_end has erased the
// stored one.
std::optional<GuideDrag> guides_drag(UiContext& ctx) {
    if (const GuideDrag* d = ctx.store().find<GuideDrag>(drag_id())) return *d;
    return std::nullopt;
}

// True means the guides took the pointer. The order matters: a running drag wins wherever the
// pointer is, then the ruler bands, then existing guides. With the rulers hidden nothing here
// reacts.
bool guides_pointer(WindowFrame wf, UiContext& ctx, UiVec2 p) {
    UiState& ui = wf.app;
    DocTab* tab = wf.tab();
    if (!tab || !tab->viewport.rulers) return false;
    const UiRect c = wf.win.canvas.canvas_rect;
    const CanvasMap map = *canvas_map_of(wf);
    const Buttons buttons = read_buttons(ctx);
    const bool pressed = buttons.pressed;

    if (auto drag = guides_drag(ctx)) {
        const Point at = map.to_page(p.x, p.y);
        const std::optional<CanvasGuide> preview = drop_preview(*tab, *drag, at);
        // Stored for guides_view to pick up when painting. It is erased when the pointer has no
        // valid place, otherwise the line would stay at the last good position.
        if (preview) ctx.store().set(preview_id(), *preview);
        else ctx.store().remove<CanvasGuide>(preview_id());
        canvas_cursor_show_icon(ctx, drag->vertical ? CursorIcon::resize_horizontal : CursorIcon::resize_vertical, p);
        // The drag goes on only while the button is held. A button found up ends it like a release
        // does, so a release event that never arrived cannot leave the guide stuck to the pointer.
        if (!buttons.released && buttons.down) return true;
        // The axis tested against the rulers: the preview's line on screen, else the drag's own.
        bool screen_vertical = drag->vertical;
        // A guide in a rotated frame can run differently on screen than its own flag says, so the
        // longer extent decides. A line from (10, 10) to (40, 90) is 30 wide and 80 tall, counts
        // as vertical and is tested against the left ruler.
        if (preview) {
            const auto [a, b] = guide_screen_segment(map, c, *preview);
            screen_vertical = std::abs(b.y - a.y) >= std::abs(b.x - a.x);
        }
        const bool on_ruler = screen_vertical ? p.x < c.x0 + kRulerBand : p.y < c.y0 + kRulerBand;
        // Ended before any command runs; the code below works on the local copies of the drag and
        // the preview.
        drag_end(ui, ctx);
        const NodeId owner = preview ? preview->owner : drag->owner;
        // Dropping on the ruler deletes an existing guide. A new guide or an Alt copy is not in
        // the document yet, so it is simply forgotten.
        if (on_ruler) {
            if (!drag->is_new && !drag->alt)
                (void)shell_run_command(wf, "guide.remove", guide_args_frame(guide_args({{"index", drag->index}}), drag->owner, tab->page));
        } else if (preview) {
            const double v = preview->offset;
            // Compared after rounding, so a click that barely moves the guide runs no command:
            // with snapping, a guide at 40 dropped at 40.2 rounds back to 40.
            const bool unchanged = !drag->is_new && guide_offset_now(*tab, drag->owner, drag->index) == v;
            // Alt adds a copy and leaves the original alone, but not at the original's own offset,
            // where two guides would coincide. The add uses the preview's axis because the owner
            // may have turned it.
            if (drag->is_new || (drag->alt && !unchanged))
                (void)shell_run_command(wf, "guide.add",
                                        guide_args_frame(guide_args({{"vertical", preview->vertical}, {"offset", v}}), owner, tab->page));
            else if (!drag->alt && !unchanged)
                (void)shell_run_command(wf, "guide.move",
                                        guide_args_frame(guide_args({{"index", drag->index}, {"offset", v}}), drag->owner, tab->page));
        }
        return true;
    }

    const float band_x = c.x0 + kRulerBand, band_y = c.y0 + kRulerBand;
    if (p.y < band_y) {
        if (p.x <= band_x) return true;  // the corner where the rulers meet
        canvas_cursor_show_icon(ctx, CursorIcon::resize_vertical, p);
        // The top ruler yields horizontal guides, the left one vertical guides. The page is only
        // the starting owner; drop_preview picks the real one as the pointer moves.
        if (pressed) ctx.store().set(drag_id(), GuideDrag{true, false, tab->page, kGuideNew, 0, false});
        return true;
    }
    if (p.x < band_x) {
        if (p.y == band_y) return true;
        canvas_cursor_show_icon(ctx, CursorIcon::resize_horizontal, p);
        if (pressed) ctx.store().set(drag_id(), GuideDrag{true, true, tab->page, kGuideNew, 0, false});
        return true;
    }
    // Existing guides can be grabbed only with the Move tool and outside text and vector editing.
    // The ruler bands above have no such condition.
    if (ui_engine(ui).tools().active != tool_kind::Move || !no_edit_session(*tab)) return false;
    const auto hit = guide_hit_test(wf, map, c, p);
    if (!hit) return false;
    const auto [ha, hb] = guide_screen_segment(map, c, *hit);
    canvas_cursor_show_icon(ctx, std::abs(hb.y - ha.y) >= std::abs(hb.x - ha.x) ? CursorIcon::resize_horizontal : CursorIcon::resize_vertical, p);
    const bool secondary = buttons.secondary_clicked;
    if (!pressed && !secondary) return true;
    (void)shell_run_command(wf, "guide.select", guide_args_frame(guide_args({{"index", hit->index}}), hit->owner, tab->page));
    // The guide is already selected here, so the context menu opens on it with an empty node list.
    // If both buttons fire in one frame, the menu wins and no drag starts.
    if (secondary) {
        wf.win.menus.context_menu = ContextMenu{p.x, p.y, std::vector<NodeId>{}};
    } else {
        // Alt is recorded at the press: pressing or letting go of it later does not turn a move
        // into a copy or back.
        ctx.store().set(drag_id(),
                        GuideDrag{false, hit->vertical, hit->owner, hit->index, hit->offset, buttons.alt});
    }
    return true;
}

// Discards the drag without a command. After a normal drop guides_pointer has already erased it
// and this does nothing; called before guides_pointer, it would throw the drop away.
void guides_drag_settle(UiState& ui, UiContext& ctx) {
    if (!guides_drag(ctx)) return;
    const Buttons buttons = read_buttons(ctx);
    if (buttons.released || !buttons.down) drag_end(ui, ctx);
}

std::optional<CanvasGuide> guides_preview(UiContext& ctx) {
    if (const CanvasGuide* g = ctx.store().find<CanvasGuide>(preview_id())) return *g;
    return std::nullopt;
}

GuidesView guides_view(UiContext& ctx) {
    GuidesView v;
    v.preview = guides_preview(ctx);
    v.drag = guides_drag(ctx);
    // The toolkit's mouse position is used only when it is valid; otherwise the context's own
    // pointer serves, which may be empty.
    if (ImGui::GetCurrentContext() && ImGui::IsMousePosValid())
        v.hover = UiVec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    else
        v.hover = ctx.current().pointer;
    return v;
}

void guide_label_draw(CanvasPainter& painter, const CanvasMap& map, UiRect canvas, const CanvasGuide& guide) {
    const std::string label = canvas_number_text(guide.offset);
    const UiVec2 ts = painter.text_size(label, 10, true);
    const UiVec2 anchor = guide_screen_segment(map, canvas, guide)[0];
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y)) return;
    // Keeps the label beside the rulers and inside the canvas even when the guide's first end is
    // scrolled out of view. The inner max matters for a canvas smaller than the ruler band:
    // std::clamp requires an upper limit that is not below the lower one.
    const UiVec2 at{std::clamp(anchor.x, canvas.x0 + kRulerBand, std::max(canvas.x1, canvas.x0 + kRulerBand)) + 4,
                    std::clamp(anchor.y, canvas.y0 + kRulerBand, std::max(canvas.y1, canvas.y0 + kRulerBand)) + 4};
    painter.rect_fill(at, {at.x + ts.x + 8, at.y + ts.y + 4}, kGuideRed, 3);
    painter.text({at.x + 4, at.y + 2}, label, 10, true, kCanvasWhite);
}

void guides_draw(CanvasPainter& painter, const CanvasMap& map, WindowFrame wf, UiRect canvas, const GuidesView& view) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->viewport.rulers) return;
    std::optional<CanvasGuide> hovered;
    // Nothing is highlighted by hover during a drag, since the pointer then sits on the preview.
    if (!view.drag && view.hover && view.hover->x >= canvas.x0 && view.hover->x <= canvas.x1 &&
        view.hover->y >= canvas.y0 && view.hover->y <= canvas.y1)
        hovered = guide_hit_test(wf, map, canvas, *view.hover);
    const auto selected = engine_selected_guide(*tab);
    for (const CanvasGuide& g : guides_collect(wf)) {
        // The guide being moved is left out because its preview stands in for it. With Alt it
        // stays visible, as the drop leaves it in place.
        if (view.drag && !view.drag->is_new && !view.drag->alt && view.drag->owner == g.owner && view.drag->index == g.index)
            continue;
        // Comparing with an empty optional gives false, so without a hover only the selected guide
        // can be lit.
        const bool lit = g == hovered || (selected && selected->first == g.owner && selected->second == g.index);
        const auto [a, b] = guide_screen_segment(map, canvas, g);
        painter.segment(a, b, lit ? 2.0f : 1.0f, kGuideRed);
        if (lit) guide_label_draw(painter, map, canvas, g);
    }
    if (view.preview) {
        const auto [a, b] = guide_screen_segment(map, canvas, *view.preview);
        painter.segment(a, b, 1, kGuideRed);
        guide_label_draw(painter, map, canvas, *view.preview);
    }
}

}  // namespace zelto::shell
