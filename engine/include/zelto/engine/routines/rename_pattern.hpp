#pragma once
// Replacement patterns of batch renaming: `$&`, `` $` ``, `$'`, `$1`..`$9`, `$nnn`, `$NNN`, `$$`.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelto {

struct RenameContext {
    std::string whole;   // the matched text, or the whole name
    std::string before;  // text before the match
    std::string after;   // text after the match
    // Capture groups of a regular-expression match, one per group of the expression; a group that
    // did not take part is none. Absent for plain-text finds.
    std::optional<std::vector<std::optional<std::string>>> groups;
    std::int64_t n = 0;  // counts up
    std::int64_t N = 0;  // counts down
};

inline constexpr std::size_t kRenameMaxPad = 12;

std::string rename_expand(std::string_view pattern, const RenameContext& ctx);

// One match of a find expression in a name: byte span and, for regular expressions, its groups.
struct RenameMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::optional<std::vector<std::optional<std::string>>> groups;
};

// Every non-overlapping match of `find` in `text`, left to right. A regular expression is compiled
// with RE2 (UTF-8, bounded memory); a bad expression gives RE2's message. An empty plain find has no
// matches; an empty regex match advances by one character so the scan always ends.
std::expected<std::vector<RenameMatch>, std::string> rename_find_matches(std::string_view text,
                                                                         std::string_view find, bool regex);

// The context of a match inside `text`.
RenameContext rename_context_of(std::string_view text, const RenameMatch& m, std::int64_t n, std::int64_t N);

}  // namespace zelto
