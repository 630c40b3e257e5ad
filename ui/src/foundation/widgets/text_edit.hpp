#pragma once
// The toolkit's text editor driven by the host's keyboard focus.
#include <string>
#include <string_view>

#include "host/text_buffer.hpp"
#include "widgets/common.hpp"

namespace zelto::widget {

struct EditorLook {
    float width = 0;          // desired width of the edit
    float height = 0;         // 0: one line
    float size = kTextSize;   // text size in points
    ImVec2 padding{4, 2};
    bool multiline = false;
    bool masked = false;  // a secret: drawn as dots, never copied out
};
// The edit at `pos`; the host focus on `te` makes it the active edit in this same frame.
UiResult text_editor(UiContext& ctx, UiId te, UiVec2 pos, std::string& buffer, std::string_view hint,
                     const EditorLook& look);
// Asks for the frame that shows or hides a focused editor's blinking caret, from the toolkit's caret clock.
void caret_blink_repaint(UiContext& ctx, float cursor_anim);
// Selects the whole text of the active edit `te` (when it is active).
void text_editor_select_all(UiId te);
// Puts the caret of the active edit `te` at the end, with no selection; false when `te` is not active.
bool text_editor_caret_end(UiId te);
// The edit's text was replaced from outside: it is read again, wholly selected, on the next frame.
void text_editor_reload(UiId te);

}  // namespace zelto::widget
