#pragma once
// Text operations of comments: the mention being typed at the caret, inserting a chosen name, a
// message split into plain and mention runs, the caret of a text
// field, and the short relative times of the comments list.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto::shell {

// What a screen reader calls a comment's pin and its row in the Comments panel: its author and text.
std::string comment_reader_label(std::string_view author, std::string_view text);

// Byte range from the at sign to the caret (a character index) of a mention being typed.
std::optional<std::pair<std::size_t, std::size_t>> mention_query_at(std::string_view text, std::size_t caret);
// Replaces bytes start..end with "@name " and returns the character index after it; a range off the
// text or its character boundaries changes nothing and gives the text's character count.
std::size_t insert_mention(std::string& text, std::size_t start, std::size_t end, std::string_view name);

// Collapses the selection of text field `id` to character index `caret` in the toolkit's stored state
// of the field, a fresh state when it keeps none for it (unless another field is being edited);
// focus is not changed.
void set_text_caret(UiContext& ctx, UiId id, std::size_t caret);
// The caret of field `id` while it is being edited with nothing selected.
std::optional<std::size_t> text_field_caret(UiContext& ctx, UiId id);
// The field's own copy of its text follows a text changed from outside while it is edited.
void text_field_text_replaced(UiContext& ctx, UiId id, std::string_view text);
// When field `id` next takes the keyboard back, its stored caret stays instead of selecting all.
void text_field_keep_caret_on_focus(UiContext& ctx, UiId id);
// Gives the reply box of `thread` the keyboard with its caret at character `caret` (its end at most).
void focus_comment_reply(UiContext& ctx, std::uint64_t thread, std::size_t caret);

struct MentionRun {
    std::string text;
    bool mention = false;
    friend bool operator==(const MentionRun&, const MentionRun&) = default;
};
// The message as runs: the mentions of `people` highlighted, the rest plain.
std::vector<MentionRun> mention_runs(std::string_view text, const std::vector<std::string>& people);

// "now", "{n}m", "{n}h", "{n}d" or "{n}w" for a time `t` seen at `now` (seconds since 1970), looked
// up in the translation tables; empty for 0, a future time or a clock before 1970. `t` is a stored
// message time, unsigned as the document keeps it.
std::string comment_time_short_at(std::uint64_t t, std::int64_t now);
std::string comment_time_short(std::uint64_t t);

}  // namespace zelto::shell
