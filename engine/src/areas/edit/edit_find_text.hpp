#pragma once
// The text side of find and replace: case-insensitive containment and one-pass replacement in
// layer names and in the characters of text layers.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/text_data.hpp"

namespace zelto {

// Longest name or text a replacement may produce.
inline constexpr std::size_t kFindReplaceMaxBytes = std::size_t{16} << 20;

// Exact search in linear time, so hostile finds and texts can't make it quadratic.
class ExactSearch {
public:
    explicit ExactSearch(std::string_view pattern);
    std::size_t find(std::string_view text, std::size_t from = 0) const;  // npos when absent
    // Non-overlapping occurrences, left to right.
    std::vector<std::size_t> find_all(std::string_view text) const;

private:
    std::string pat_;
    std::vector<std::size_t> fail_;
};

// A search text lower-cased once for many containment tests.
class FindNeedle {
public:
    explicit FindNeedle(std::string_view find);
    // Whether the text, lower-cased by the full Unicode mapping, contains the needle.
    bool found_in(std::string_view text) const;

private:
    std::string lower_;
    bool ascii_ = true;
    ExactSearch search_;
};

// Every non-overlapping exact occurrence of `find` replaced, left to right in one pass (the
// replacement is never searched again). None when nothing changes or the result would pass
// kFindReplaceMaxBytes (see `too_long`).
struct ReplaceOutcome {
    std::size_t count = 0;
    bool too_long = false;
    // The text layer's own length refusal when the result passes its character limit.
    std::optional<std::string> refusal;
};
ReplaceOutcome replace_all_in_name(std::string& name, std::string_view find, std::string_view replace);
// The same for a text layer's characters; style runs and paragraph records follow the text as
// each single replacement of a range would move them.
ReplaceOutcome replace_all_in_text(TextData& text, std::string_view find, std::string_view replace);

}  // namespace zelto
