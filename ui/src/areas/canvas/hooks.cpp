/*
 * Connects the canvas to the interface around it through one table of functions, built on first
 * use and shared from then on. Overlays and handles are collected in a painter of their own and
 * then flushed to the current toolkit window's draw list, clipped to the canvas. The input
 * method's preview is split in two: one entry brings the window's slot up to date and another
 * reads the document out of it, so the refresh has to run first. The texture entries fill the
 * canvas's GPU texture and tell how large one may be.
 */
#include "zelto/ui/canvas/hooks.hpp"

#include <SDL.h>
#include <imgui.h>

#include <array>

#include "zelto/engine/engine.hpp"
#include "zelto/ui/canvas/context_click.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "canvas/draw/color_cursors.hpp"
#include "canvas/draw/cursor.hpp"
#include "canvas/overlays/cursor_glyphs.hpp"
#include "canvas/drop.hpp"
#include "zelto/ui/canvas/overlays/guides.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "canvas/overlays/text_edit.hpp"
#include "zelto/ui/canvas/overlays/annotations.hpp"
#include "canvas/overlays/focus_bar.hpp"
#include "canvas/overlays/handles.hpp"
#include "canvas/peer_text_markers.hpp"
#include "canvas/proto_pointer.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/comments/popups.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/live/presence.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "zelto/engine/tools/tool_state.hpp"

namespace zelto::shell {

namespace {

// ---- The canvas's calls into the rest of the interface: context clicks, the input method's preview,
// overlays, handles and banners.

void canvas_context_click_hook(WindowFrame wf, UiContext&, UiVec2 p, bool ctrl) { canvas_context_click(wf, p.x, p.y, ctrl); }
// Keeps the slot in step with the tab's composition text. Without a tab, a text edit or a
// composition the slot is emptied, so a finished composition leaves no preview behind.
void ime_preview_refresh(WindowFrame wf) {
    UiState& ui = wf.app;
    auto& slot = wf.win.canvas.ime_preview;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->text_edit || !tab->text_edit->preedit) {
        slot.reset();
        return;
    }
    const TextEditState& s = *tab->text_edit;
    // The preview document is built again only when the base document, node, caret, composed text
    // or composition cursor differs from what the slot was made from; on other frames the kept one
    // is used.
    if (slot && slot->base == tab->document && slot->node == s.node && slot->caret == s.caret &&
        slot->text == s.preedit->text && slot->composed_cursor == s.preedit->cursor)
        return;
    auto shown = text_edit_preedit_document(ui_engine(ui), wf.tab_id());
    // A failed build empties the slot too, so the preview of an earlier composition is not shown
    // for this one.
    if (!shown) {
        slot.reset();
        return;
    }
    slot = ImePreview{tab->document, s.node,        s.caret,    s.preedit->text, s.preedit->cursor,
                      shown->document, shown->start, shown->end, shown->cursor};
}
// Null means there is no preview; canvas_render_key then draws the tab's own document.
std::shared_ptr<const Document> ime_preview_doc(WindowFrame wf) {
    const auto& slot = wf.win.canvas.ime_preview;
    return slot ? slot->shown : nullptr;
}
// Paints the overlays and returns the label areas. No value says the areas were held, which
// differs from an empty list: that one says there are none.
std::optional<std::vector<LabelArea>> canvas_overlays_hook(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    CanvasPainter painter(ctx);
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    // The clock needs a toolkit context. Without one the time is 0 and the painter's shapes are
    // not flushed, but the areas are still worked out.
    const double time = ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0;
    // Both settle calls come before the painting, which reads the guides' view from the same
    // context.
    guides_drag_settle(wf.app, ctx);
    handles_settle(wf, ctx);
    // One cache per window: each window shows its own view.
    auto& cache = ctx.store().get_or_create<CanvasOutlineCache>(ui_id("canvas_outline_cache", ctx.current_window()));
    const ProtoCanvasView proto = proto_canvas_view(ctx, ui_engine(ui).tools().active == tool_kind::Comment);
    bool areas_held = false;
    std::vector<LabelArea> areas = canvas_paint_overlays(wf, painter, tokens, canvas, time, guides_view(ctx), &cache,
                                                         &proto, &ui_engine(wf.app).tools().label_areas, &areas_held);
    canvas_caret_repaint_ask(ctx, wf, time);
    if (ImGui::GetCurrentContext()) {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The last argument intersects this clip with the one in force, so the canvas rectangle
        // can narrow the window's clip but not widen it.
        draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
        canvas_paint_flush(painter, draw);
        draw->PopClipRect();
    }
    if (areas_held) return std::nullopt;
    return areas;
}
void handles_paint_hook(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    if (!ImGui::GetCurrentContext()) return;
    CanvasPainter painter(ctx);
    std::optional<UiVec2> hover;
    // ImGui marks an absent mouse with an invalid position; the hover point stays empty then, so
    // no handle is tested against it.
    if (ImGui::IsMousePosValid()) hover = UiVec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    handles_paint(painter, wf, ctx, hover);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
    canvas_paint_flush(painter, draw);
    draw->PopClipRect();
}
// The version preview's banner, else a branch tab's.
void canvas_banners(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    show_version_preview_banner(wf, ctx, canvas);
    show_branch_banner(wf, ctx, canvas);
}

}  // namespace

ToolCursor tool_cursor_hint_of(const Engine& engine) { return engine.tools().overlay.cursor; }

// An existing texture is refilled in place. If creating one fails, `texture` stays empty and the
// next image tries again; either error goes back to the caller, and canvas_image_receive then
// keeps the old placement.
std::expected<void, std::string> canvas_texture_upload_gl(std::optional<UiTexture>& texture, const UiColorImage& image,
                                                          UiTextureFilter filter) {
    if (texture) return texture->set(image, filter);
    auto made = UiTexture::create("zelto-canvas", image, filter);
    if (!made) return std::unexpected(made.error());
    texture.emplace(std::move(*made));
    return {};
}

std::uint32_t canvas_texture_limit_gl() {
    // The limit is asked of the GPU only while a GL context is current on this thread; otherwise
    // the toolkit's own maximum is the answer.
    return SDL_GL_GetCurrentContext() ? ui_texture_limit_now() : kUiTextureSideMax;
}

const CanvasHooks& canvas_hooks_default() {
    // A function-local static: the lambda runs once, on the first call, and the returned reference
    // stays valid until the program ends.
    static const CanvasHooks hooks = [] {
        CanvasHooks h;
        h.proto_canvas_drag = [](WindowFrame wf, UiContext& ctx, bool hovered) {
            // The active tool is read when the hook is called, not when the table is built, so a
            // change of tool counts at once.
            return proto_canvas_pointer_hook(wf, ctx, hovered, ui_engine(wf.app).tools().active == tool_kind::Comment);
        };
        h.import_dropped_files = canvas_import_dropped_files;
        h.a11y_description = [](WindowFrame wf) { return canvas_a11y_description(wf); };
        h.comment_pins_pointer = comment_pins_pointer;
        h.comment_pin_pressed = comment_pin_held;
        h.guides_pointer = guides_pointer;
        h.handles_pointer = handles_pointer;
        h.context_click = canvas_context_click_hook;
        h.live_canvas_pass = live_publish_pointer;
        h.ime_preview_refresh = ime_preview_refresh;
        h.ime_preview_doc = ime_preview_doc;
        h.overlays = canvas_overlays_hook;
        h.dev_overlays = dev_annotation_overlays;
        h.handles_paint = handles_paint_hook;
        h.paint_comment_pins = paint_comment_pins_hook;
        h.live_peer_text_overlay = live_text_markers;
        h.live_overlays = live_presence_overlay;
        h.show_comment_popups = show_comment_popups;
        h.banners = canvas_banners;
        h.dev_focus_bar = dev_focus_bar;
        h.tool_pointer = [](Engine& e, TabId tab, const PointerEvent& ev) { return tool_pointer(e, tab, ev); };
        h.tool_cursor_hint = tool_cursor_hint_of;
        h.cursor_show = canvas_cursor_show;
        h.texture_upload = canvas_texture_upload_gl;
        h.texture_limit = canvas_texture_limit_gl;
        return h;
    }();
    return hooks;
}

}  // namespace zelto::shell
