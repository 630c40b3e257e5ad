#pragma once
// A long single-line text is edited through a window of itself: the toolkit's editor, which walks its
// whole text every frame, holds only the part around the caret, and its edits are spliced back into
// the full text. Keys whose effect reaches past the window (selecting all, Home and End, word moves,
// the clipboard, undo, Escape, a double click, edits of a selection that runs out of the window) get
// one frame over the whole text, so the editor behaves as it does on a short text.
#include <cstddef>
#include <optional>
#include <string>

#include "widgets/common.hpp"

namespace zelto::widget {

// Texts up to this size are handed to the editor whole.
inline constexpr std::size_t kWindowedBytes = 16 * 1024;
// Characters kept on each side of the caret.
inline constexpr int kWindowMargin = 1024;

// The editor's window over a text, kept per edit while it is active.
struct TextWindow {
    std::size_t byte0 = 0, byte1 = 0;  // the text's bytes the editor holds
    int char0 = 0;                      // characters before byte0, as the editor counts them
    std::size_t total = 0;              // the text's size when the window was last written
    std::string shown;                  // what the editor holds, to notice a text changed from outside
    std::optional<std::size_t> far_anchor;  // a selection end outside the window (byte offset)
    bool rtl_outside = false;           // a right-to-left character outside the window
    bool active = false;                // the editor's state holds this window
    int after_cursor = 0, after_start = 0, after_end = 0;  // the editor's selection as this left it
};

// Whether the edit of `buffer` goes through a window this frame (active or not).
bool text_window_wanted(const std::string& buffer, bool multiline);
// Whether the text has a right-to-left character, without scanning all of it while a window is held.
bool text_window_needs_rtl(UiContext& ctx, ImGuiID iid, const std::string& buffer);
// The toolkit's single-line editor `iid` (already pushed as "##te") over a window of `buffer`.
bool text_window_edit(UiContext& ctx, ImGuiID iid, std::string& buffer, const char* hint, float width,
                      ImGuiInputTextFlags flags);
// Before the whole text goes to the editor another way: a held window is put back as the whole text.
void text_window_release(UiContext& ctx, ImGuiID iid, const std::string& buffer);

}  // namespace zelto::widget
