#pragma once
// The services the canvas calls around its own work: the overlays that take the pointer before the
// tools, the drawing layers above the document image, the canvas tools themselves, the cursor and the
// texture upload; a test passes its own. A hook left empty (no function) is skipped.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/engine/tools/drag_state.hpp"
#include "zelto/engine/tools/label_area.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/host/texture.hpp"

namespace zelto::shell {

struct WindowFrame;

// Each hook is handed the frame of the window whose canvas is drawn.
using CanvasPointerHook = std::function<bool(WindowFrame, UiContext&, UiVec2 pointer)>;
using CanvasDrawHook = std::function<void(WindowFrame, UiContext&, UiRect canvas)>;

struct CanvasHooks {
    // Before the canvas's own pointer handling: whether a prototype connection drag used the pointer.
    std::function<bool(WindowFrame, UiContext&, bool hovered)> proto_canvas_drag;
    // Files dropped on the window this frame become imports.
    CanvasDrawHook import_dropped_files;
    // The canvas's accessibility description (selection summary or the keyboard box).
    std::function<std::string(WindowFrame)> a11y_description;
    // Overlays that own controls on the canvas, asked in this order; true: it took the pointer.
    CanvasPointerHook comment_pins_pointer;
    std::function<bool(WindowFrame)> comment_pin_pressed;  // a pin is pressed or dragged
    CanvasPointerHook guides_pointer;
    CanvasPointerHook handles_pointer;
    // A secondary click or long touch on the canvas.
    std::function<void(WindowFrame, UiContext&, UiVec2 pointer, bool ctrl)> context_click;
    // Per-frame passes after the pointer handling.
    std::function<void(WindowFrame, UiContext&)> live_canvas_pass;
    std::function<void(WindowFrame)> ime_preview_refresh;
    // The document with the input-method composition inserted, while one is typed.
    std::function<std::shared_ptr<const Document>(WindowFrame)> ime_preview_doc;
    // The canvas overlays; the frame-title hit areas they drew replace the tools' list (none: the list
    // the tools hold is already what they drew).
    std::function<std::optional<std::vector<LabelArea>>(WindowFrame, UiContext&, UiRect canvas)> overlays;
    // Layers drawn above the overlays, bottom to top.
    CanvasDrawHook dev_overlays;
    CanvasDrawHook handles_paint;
    CanvasDrawHook paint_comment_pins;
    CanvasDrawHook live_peer_text_overlay;
    CanvasDrawHook live_overlays;
    CanvasDrawHook show_comment_popups;
    CanvasDrawHook banners;
    CanvasDrawHook dev_focus_bar;
    // The canvas tools: one pointer event on the window's own tab, and the cursor they ask for.
    std::function<CmdStatus(Engine&, TabId, const PointerEvent&)> tool_pointer;
    std::function<ToolCursor(const Engine&)> tool_cursor_hint;
    // Shows a cursor code at the pointer.
    std::function<void(UiContext&, std::uint64_t code, UiVec2 pointer)> cursor_show;
    // Puts a finished image into the canvas texture (created on first use); a refused image leaves the
    // texture as it was.
    std::function<std::expected<void, std::string>(std::optional<UiTexture>&, const UiColorImage&, UiTextureFilter)>
        texture_upload;
    // The largest texture side the GPU takes; none: 16,384.
    std::function<std::uint32_t()> texture_limit;
    // Where a failure the canvas cannot show otherwise is logged; none: the host's log under "zelto_ui".
    std::function<void(std::string_view)> log_warning;
};

// The program's hooks: every one set to the interface's own function but the log, left to the host's.
const CanvasHooks& canvas_hooks_default();

// The cursor the active tool asks for, as the tool state records it.
ToolCursor tool_cursor_hint_of(const Engine& engine);

// The texture upload on the current OpenGL context: created as "zelto-canvas", then replaced.
[[nodiscard]] std::expected<void, std::string> canvas_texture_upload_gl(std::optional<UiTexture>& texture,
                                                                      const UiColorImage& image,
                                                                      UiTextureFilter filter);
// The texture limit of the current OpenGL context; 16,384 without one.
std::uint32_t canvas_texture_limit_gl();

}  // namespace zelto::shell
