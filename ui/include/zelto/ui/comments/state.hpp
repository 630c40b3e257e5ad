#pragma once
// The comments' share of a window's interface state that lives between frames: the pin drag, the
// message being edited and what the thread popup has already asked of the engine.
#include <cstdint>
#include <string>

#include "zelto/ui/host/context.hpp"

namespace zelto::shell {

enum class PinDragPhase : std::uint8_t { none = 0, pressed = 1, dragging = 2 };

// A pin held by the pointer.
struct CommentPinDrag {
    std::uint64_t id = 0;
    UiVec2 press;   // screen point of the press
    UiVec2 grab;    // pointer minus anchor at the press
    UiVec2 anchor;  // where the pin is drawn while dragging
    bool mine = false;
    PinDragPhase phase = PinDragPhase::none;
    friend bool operator==(const CommentPinDrag&, const CommentPinDrag&) = default;
};

// A message being edited: index 0 the thread's first message, n the reply n - 1.
struct CommentMessageEdit {
    std::uint64_t thread = 0;
    std::uint64_t index = 0;
    std::string text;
    friend bool operator==(const CommentMessageEdit&, const CommentMessageEdit&) = default;
};

// The open thread's read mark as last asked: asked again only for a changed document, never after
// a refusal, until the thread is opened anew.
struct CommentReadAsk {
    std::uint64_t thread = 0;
    std::uint64_t tab = 0;
    std::uint64_t revision = 0;
    bool failed = false;
    friend bool operator==(const CommentReadAsk&, const CommentReadAsk&) = default;
};

}  // namespace zelto::shell
