#pragma once
// Replacement patterns of batch renaming: `$&`, `` $` ``, `$'`, `$1`..`$9`, `$nnn`, `$NNN`, `$$`, and the
// finders (plain text or regular expression) whose matches the patterns replace.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace zelto {

// Views into the name being renamed; nothing is copied per match.
struct RenameContext {
    std::string_view whole;   // the matched text, or the whole name
    std::string_view before;  // text before the match
    std::string_view after;   // text after the match
    // Capture groups of a regular-expression match, one per group of the expression; a group that
    // did not take part is none. Null for plain-text finds.
    const std::vector<std::optional<std::string_view>>* groups = nullptr;
    std::uint64_t n = 0;  // counts up
    std::uint64_t N = 0;  // counts down
};

inline constexpr std::size_t kRenameMaxPad = 12;
// Compiled size of a user expression (program and matching caches).
inline constexpr std::int64_t kRenameRegexMaxMem = 1 << 20;

// Appends the expansion to `out`, stopping once `out` holds at least `cap` bytes: a hostile pattern
// can't build a name far beyond what the caller keeps.
void rename_expand_into(std::string& out, std::string_view pattern, const RenameContext& ctx,
                        std::size_t cap = SIZE_MAX);
std::string rename_expand(std::string_view pattern, const RenameContext& ctx);

// One match of a finder in a text: byte span and, for regular expressions, its groups (views into
// the text searched).
struct RenameMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::optional<std::vector<std::optional<std::string_view>>> groups;
};

// The context of a match inside `text` (which `m` views into).
RenameContext rename_context_of(std::string_view text, const RenameMatch& m, std::uint64_t n, std::uint64_t N);

// RE2's \w \d \s and their negations only know ASCII; they become Unicode property classes here
// (\w: letters, marks, decimal digits, connector punctuation; \s: Unicode white space). Word
// boundaries \b \B can't be expressed without look-around and \C splits characters: both are
// refused with a message, as are \W and \S inside a negated class.
[[nodiscard]] std::expected<std::string, std::string> rename_regex_unicode(std::string_view pattern);

// A compiled find: plain text (case-sensitive) or a regular expression (RE2 syntax, UTF-8,
// Unicode classes, case-sensitive unless (?i)).
class RenameFinder {
public:
    // An empty plain find has no matches.
    static RenameFinder plain(std::string find);
    // The expression library's message, or one of rename_regex_unicode's, on failure.
    [[nodiscard]] static std::expected<RenameFinder, std::string> regex(std::string_view pattern);

    bool is_regex() const { return re_ != nullptr; }

    // Calls `visit` for each successive non-overlapping match, left to right, until it returns
    // false. An empty match is followed by a search one character further on, so the scan ends.
    // Fails with a message when the search work on this text passes its bound (repeated searches
    // of a long text by a costly expression), never hanging.
    [[nodiscard]] std::expected<void, std::string> for_each_match(std::string_view text,
                                                    const std::function<bool(const RenameMatch&)>& visit) const;

private:
    std::string plain_;
    std::shared_ptr<const re2::RE2> re_;
};

// Every match, left to right (tests and small callers).
[[nodiscard]] std::expected<std::vector<RenameMatch>, std::string> rename_find_matches(std::string_view text,
                                                                         std::string_view find, bool regex);

}  // namespace zelto
