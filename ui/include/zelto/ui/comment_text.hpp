#pragma once
// Text operations of comments: the mention being typed at the caret, inserting a chosen name, a
// message split into plain and mention runs, and the short relative times of the comments list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelto::shell {

// Byte range from the at sign to the caret (a character index) of a mention being typed.
std::optional<std::pair<std::size_t, std::size_t>> mention_query_at(std::string_view text, std::size_t caret);
// Replaces bytes start..end with "@name " and returns the character index after it; a range off the
// text or its character boundaries changes nothing and gives the text's character count.
std::size_t insert_mention(std::string& text, std::size_t start, std::size_t end, std::string_view name);

struct MentionRun {
    std::string text;
    bool mention = false;
    friend bool operator==(const MentionRun&, const MentionRun&) = default;
};
// The message as runs: the mentions of `people` highlighted, the rest plain.
std::vector<MentionRun> mention_runs(std::string_view text, const std::vector<std::string>& people);

// "now", "{n}m", "{n}h", "{n}d" or "{n}w" for a time `t` seen at `now` (seconds since 1970), looked
// up in the translation tables; empty for 0, a future time or a clock before 1970.
std::string comment_time_short_at(std::int64_t t, std::int64_t now);
std::string comment_time_short(std::int64_t t);

}  // namespace zelto::shell
