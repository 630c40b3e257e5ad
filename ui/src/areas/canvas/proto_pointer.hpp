#pragma once
// The canvas's pointer before its tools: dragging a connection from a handle onto a frame, and a press
// on a connection opening its interaction.
#include "zelto/ui/canvas/overlays/proto_connections.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct WindowFrame;

// What the pointer did this frame, as the handler reads it.
struct ProtoPointerInput {
    std::optional<UiVec2> pointer;
    bool pressed = false;
    bool released = false;
    bool held = false;
    bool hovered = false;  // the canvas reports the pointer over it
    bool comment_tool = false;
};

// True when the pointer was taken this frame and the tools must not see it.
bool proto_canvas_pointer(WindowFrame wf, UiContext& ctx, const ProtoPointerInput& in);
// The same with this frame's toolkit input: the canvas's hook.
bool proto_canvas_pointer_hook(WindowFrame wf, UiContext& ctx, bool hovered, bool comment_tool);
// What the painter needs of this window's memory.
ProtoCanvasView proto_canvas_view(UiContext& ctx, bool comment_tool);

}  // namespace zelto::shell
