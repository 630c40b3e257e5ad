/*
 * Supplies the table of functions through which the canvas reaches tools, overlays, comments,
 * banners, cursors and textures. canvas_hooks_default builds the table once, with functions that
 * do nothing in some slots. Overlays and handles are collected in a CanvasPainter and then flushed
 * into the current ImGui window, clipped to the canvas. The preview of text being composed lives
 * in per-window state: ime_preview_refresh brings it up to date, and ime_preview_doc only reads
 * what the last refresh left.
 */
#include "zelto/ui/canvas/hooks.hpp"

#include <SDL.h>
#include <imgui.h>

#include <array>

#include "zelto/ui/canvas/context_click.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/ui/canvas/color_cursors.hpp"
#include "zelto/ui/canvas/cursor.hpp"
#include "zelto/ui/canvas/overlays/cursor_glyphs.hpp"
#include "zelto/ui/canvas/drop.hpp"
#include "zelto/ui/canvas/overlays/guides.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "zelto/ui/canvas/overlays/text_edit.hpp"
#include "zelto/ui/canvas/overlays/handles.hpp"
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/comments/popups.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/shell/state.hpp"
#include "zelto/ui/versions/versions.hpp"

namespace zelto::shell {

namespace {

// ---- Empty hooks: the services of later work, which take nothing and draw nothing until they come.

bool proto_canvas_drag_standin(UiState&, UiContext&, bool) { return false; }
void canvas_context_click_hook(UiState& ui, UiContext&, UiVec2 p, bool ctrl) { canvas_context_click(ui, p.x, p.y, ctrl); }
void live_canvas_pass_standin(UiState&, UiContext&) {}
void ime_preview_refresh(UiState& ui) {
    auto& slot = ui.win().canvas.ime_preview;
    const DocTab* tab = ui.engine.active_tab();
    // Without composed text in an open text edit there is nothing to preview, and an earlier
    // preview must not linger.
    if (!tab || !tab->text_edit || !tab->text_edit->preedit) {
        slot.reset();
        return;
    }
    const TextEditState& s = *tab->text_edit;
    // Everything the preview depends on is compared: document, node, caret, composed text and the
    // cursor within it. While all are unchanged the kept document is reused, so an idle frame does
    // not build another.
    if (slot && slot->base == tab->document && slot->node == s.node && slot->caret == s.caret &&
        slot->text == s.preedit->text && slot->composed_cursor == s.preedit->cursor)
        return;
    auto shown = text_edit_preedit_document(ui.engine);
    // Dropped on failure, so that a preview of older text is not shown for the new one.
    if (!shown) {
        slot.reset();
        return;
    }
    slot = ImePreview{tab->document, s.node,        s.caret,    s.preedit->text, s.preedit->cursor,
                      shown->document, shown->start, shown->end, shown->cursor};
}
std::shared_ptr<const Document> ime_preview_doc(UiState& ui) {
    const auto& slot = ui.win().canvas.ime_preview;
    // Null means there is no preview at present.
    return slot ? slot->shown : nullptr;
}
std::vector<LabelArea> canvas_overlays_hook(UiState& ui, UiContext& ctx, UiRect canvas) {
    CanvasPainter painter(ctx);
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    const double time = ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0;
    // Guides and handles are settled before painting, so the overlays and the guides view read
    // below reflect the settled state.
    guides_drag_settle(ui, ctx);
    handles_settle(ui, ctx);
    // One cache per window: each window shows its own view.
    auto& cache = ctx.store().get_or_create<CanvasOutlineCache>(ui_id("canvas_outline_cache", ctx.current_window()));
    std::vector<LabelArea> areas = canvas_paint_overlays(ui, painter, tokens, canvas, time, guides_view(ctx), &cache);
    // Given the same time as the painting above, so both work from one clock reading.
    canvas_caret_repaint_ask(ctx, ui, time);
    // Without an ImGui context the overlays are still worked out and their label areas returned;
    // only the drawing is left out.
    if (ImGui::GetCurrentContext()) {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        // The last argument intersects with the clip already in force, so nothing spills out of
        // the enclosing window. Each push needs its pop, or later drawing in this window stays
        // clipped.
        draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
        canvas_paint_flush(painter, draw);
        draw->PopClipRect();
    }
    return areas;
}
void dev_overlays_standin(UiState&, UiContext&, UiRect) {}
void handles_paint_hook(UiState& ui, UiContext& ctx, UiRect canvas) {
    // Unlike the overlays, this hook returns nothing, so without a context there is no work to do.
    if (!ImGui::GetCurrentContext()) return;
    CanvasPainter painter(ctx);
    std::optional<UiVec2> hover;
    // ImGui reports an invalid position when it has no mouse; hover then stays unset instead of
    // pointing far off the canvas.
    if (ImGui::IsMousePosValid()) hover = UiVec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    handles_paint(painter, ui, ctx, hover);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
    canvas_paint_flush(painter, draw);
    draw->PopClipRect();
}
void live_peer_text_overlay_standin(UiState&, UiContext&, UiRect) {}
void live_overlays_standin(UiState&, UiContext&, UiRect) {}
// The version preview's banner, else a branch tab's.
void canvas_banners(UiState& ui, UiContext& ctx, UiRect canvas) {
    show_version_preview_banner(ui, ctx, canvas);
    show_branch_banner(ui, ctx, canvas);
}
void dev_focus_bar_standin(UiState&, UiContext&, UiRect) {}

// The toolkit's own cursor for an SDL system cursor, so that its backend keeps what the canvas chose;
// none where it has no such cursor.
std::optional<ImGuiMouseCursor> toolkit_cursor(int system) {
    switch (system) {
    case SDL_SYSTEM_CURSOR_ARROW: return ImGuiMouseCursor_Arrow;
    case SDL_SYSTEM_CURSOR_IBEAM: return ImGuiMouseCursor_TextInput;
    case SDL_SYSTEM_CURSOR_SIZEALL: return ImGuiMouseCursor_ResizeAll;
    case SDL_SYSTEM_CURSOR_SIZENS: return ImGuiMouseCursor_ResizeNS;
    case SDL_SYSTEM_CURSOR_SIZEWE: return ImGuiMouseCursor_ResizeEW;
    case SDL_SYSTEM_CURSOR_SIZENESW: return ImGuiMouseCursor_ResizeNESW;
    case SDL_SYSTEM_CURSOR_SIZENWSE: return ImGuiMouseCursor_ResizeNWSE;
    case SDL_SYSTEM_CURSOR_HAND: return ImGuiMouseCursor_Hand;
    case SDL_SYSTEM_CURSOR_NO: return ImGuiMouseCursor_NotAllowed;
    default: return std::nullopt;
    }
}

}  // namespace

std::expected<ToolKeyResult, CmdError> tool_key_standin(Engine&, std::string_view, bool, bool, bool) {
    return ToolKeyResult{false};
}

ToolCursor tool_cursor_hint_of(const Engine& engine) { return engine.tool.overlay.cursor; }

// Sets the cursor twice: through ImGui for its backend, then directly through SDL. A coloured icon
// is preferred in the SDL step, and the system cursor stands in when there is none.
void canvas_cursor_show_system(UiContext&, std::uint64_t code, UiVec2) {
    const int system = canvas_system_cursor(code);
    // A system cursor ImGui lacks, such as the crosshair, is given to it as the arrow, while SDL
    // below still gets the real one.
    if (ImGui::GetCurrentContext()) ImGui::SetMouseCursor(toolkit_cursor(system).value_or(ImGuiMouseCursor_Arrow));
    // Set now as well: an idle window draws no next frame in which the toolkit's backend would.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    // Made once each and kept for the life of the program, as the platform expects of a shown cursor.
    if (cursor_code_kind(code) == kCursorKindIcon) {
        // Indexed by an 8-bit icon number, so 256 entries cover every value.
        static std::array<SDL_Cursor*, 256> coloured{};
        static std::array<bool, 256> tried{};
        const std::uint8_t icon = cursor_code_icon_of(code);
        if (!tried[icon]) {
            // Marked before the attempt: an icon without an image, or one SDL could not make, is
            // not tried again on each call and falls through to the system cursor.
            tried[icon] = true;
            if (auto img = canvas_color_cursor_image(static_cast<CursorIcon>(icon))) {
                // The surface borrows the image's pixels rather than copying them, so the image
                // has to outlive it. Four bytes per pixel make the row length width * 4.
                SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(img->rgba.data(), img->width, img->height, 32,
                                                                          img->width * 4, SDL_PIXELFORMAT_RGBA32);
                if (surface) {
                    coloured[icon] = SDL_CreateColorCursor(surface, img->hot_x, img->hot_y);
                    // The cursor holds its own copy of the pixels, so the surface can go at once.
                    SDL_FreeSurface(surface);
                }
            }
        }
        if (coloured[icon]) {
            SDL_SetCursor(coloured[icon]);
            return;
        }
    }
    // Indexed by SDL's own cursor number, so canvas_system_cursor has to return a value from 0 up
    // to, but not including, SDL_NUM_SYSTEM_CURSORS.
    static std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> cursors{};
    SDL_Cursor*& c = cursors[static_cast<std::size_t>(system)];
    // A failed creation leaves the entry null, so the next call tries again; until then the cursor
    // on screen stays as it is.
    if (!c) c = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(system));
    if (c) SDL_SetCursor(c);
}

// The first call creates the texture and later ones refill it. If creation fails, the optional
// stays empty and the error is returned, so a later call starts over.
std::expected<void, std::string> canvas_texture_upload_gl(std::optional<UiTexture>& texture, const UiColorImage& image,
                                                          UiTextureFilter filter) {
    if (texture) return texture->set(image, filter);
    auto made = UiTexture::create("zelto-canvas", image, filter);
    if (!made) return std::unexpected(made.error());
    texture.emplace(std::move(*made));
    return {};
}

std::uint32_t canvas_texture_limit_gl() {
    // The real limit can be asked for only with a GL context current on this thread; otherwise the
    // fixed maximum is used.
    return SDL_GL_GetCurrentContext() ? ui_texture_limit_now() : kUiTextureSideMax;
}

const CanvasHooks& canvas_hooks_default() {
    // Built on the first call and shared from then on, so the returned reference stays valid and
    // every caller sees the same table.
    static const CanvasHooks hooks = [] {
        CanvasHooks h;
        h.proto_canvas_drag = proto_canvas_drag_standin;
        h.import_dropped_files = canvas_import_dropped_files;
        h.a11y_description = [](UiState& ui) { return canvas_a11y_description(ui); };
        h.comment_pins_pointer = comment_pins_pointer;
        h.comment_pin_pressed = comment_pin_held;
        h.guides_pointer = guides_pointer;
        h.handles_pointer = handles_pointer;
        h.context_click = canvas_context_click_hook;
        h.live_canvas_pass = live_canvas_pass_standin;
        h.ime_preview_refresh = ime_preview_refresh;
        h.ime_preview_doc = ime_preview_doc;
        h.overlays = canvas_overlays_hook;
        h.dev_overlays = dev_overlays_standin;
        h.handles_paint = handles_paint_hook;
        h.paint_comment_pins = paint_comment_pins_hook;
        h.live_peer_text_overlay = live_peer_text_overlay_standin;
        h.live_overlays = live_overlays_standin;
        h.show_comment_popups = show_comment_popups;
        h.banners = canvas_banners;
        h.dev_focus_bar = dev_focus_bar_standin;
        h.tool_pointer = tool_pointer;
        h.tool_cursor_hint = tool_cursor_hint_of;
        // This slot takes canvas_cursor_show, not the canvas_cursor_show_system defined above.
        h.cursor_show = canvas_cursor_show;
        h.texture_upload = canvas_texture_upload_gl;
        h.texture_limit = canvas_texture_limit_gl;
        return h;
    }();
    return hooks;
}

}  // namespace zelto::shell
