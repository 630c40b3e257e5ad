#pragma once
// What a shared widget did this frame, and the hover texts attached to it.
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto {

struct UiResult {
    UiId id = 0;
    UiRect rect;
    bool enabled = true;
    bool senses_click = false;
    bool hovered = false;
    bool held = false;
    bool clicked = false;            // primary click, or keyboard activation of the focused widget
    bool secondary_clicked = false;  // secondary click or a long touch
    bool drag_started = false;
    bool dragged = false;
    bool drag_stopped = false;
    bool has_focus = false;
    bool lost_focus = false;
    bool changed = false;            // a text edit changed its text this frame
};

// Shows the text as a tooltip while the widget is hovered.
const UiResult& ui_hover_text(const UiResult& r, std::string_view text);
// The same; a widget that senses clicks is first described to accessibility as a button named by the text.
const UiResult& ui_hover_text_labelled(UiContext& ctx, const UiResult& r, std::string_view text);

}  // namespace zelto
