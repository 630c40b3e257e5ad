#pragma once
// Where a wrapped line of interface text ends, for any of the interface's scripts.
#include <string_view>

struct ImFont;

namespace zelto::shell {

// The byte where the first line of `text` ends when it is wrapped to `width` (font pixels at `scale`):
// where the toolkit breaks it, but always past at least one whole character, and moved back before a
// closing mark or a small kana, which may not start a line ("しまし" / "ょう。" becomes "しま" /
// "しょう。"). Text from there on goes to the next line.
std::size_t ui_wrap_line_end(const ImFont& font, float scale, std::string_view text, float width);

}  // namespace zelto::shell
