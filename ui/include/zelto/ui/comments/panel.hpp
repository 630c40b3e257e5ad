#pragma once
// The comments list in the right panel while the comment tool is active, and stepping from thread to
// thread with the arrow keys in the same order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

struct CommentPanelRow {
    std::uint64_t id = 0;
    std::optional<std::string> heading;  // the page's name above the first row of a page, sorted by page
    std::string author;
    std::string time;
    std::string text;
    std::string meta;  // frame · page · replies · Resolved, the parts that apply
    bool unread = false;
    bool open = false;
    friend bool operator==(const CommentPanelRow&, const CommentPanelRow&) = default;
};

// The panel's rows as filtered, searched and sorted; `now` in seconds since 1970 for the times.
std::vector<CommentPanelRow> comment_panel_rows(WindowFrame wf, std::int64_t now);
// The title and subtitle of an empty list: nothing matches, or there are no comments at all.
std::pair<std::string, std::string> comment_panel_empty_texts(WindowFrame wf);
// Height of a row whose text wraps to `lines` lines: three show at most; no text counts as one.
float comment_row_height(int lines);

// The panel body in the rectangle (a toolkit window must be open).
void comments_sidebar(WindowFrame wf, UiContext& ctx, UiRect rect);
// Runs `comment.next` on the engine (no toast on failure) in the panel's order, then its effects.
std::optional<Json> comment_step(WindowFrame wf, UiContext* ctx, int dir);
// Per frame: ArrowDown and ArrowUp step while the comment tool is active and nothing else takes them.
void comment_nav_keys(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
