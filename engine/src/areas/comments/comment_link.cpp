// Reading a comment link (or a bare thread id) into a thread id.
#include "zelto/engine/comment_link.hpp"

#include <limits>

#include "zelto/engine/unicode_space.hpp"

namespace zelto {

// Takes a full link or a bare number, with outer white space, closing slashes and one leading plus
// allowed: "+007/" gives 7. Anything else gives none.
std::optional<std::uint64_t> cmd_comment_link_parse(std::string_view text) {
    std::string_view rest = unicode_trim(text);
    if (rest.starts_with(kCommentLinkPrefix)) rest.remove_prefix(kCommentLinkPrefix.size());
    while (rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.empty() || rest == "+" || rest == "-") return std::nullopt;
    if (rest.front() == '+') rest.remove_prefix(1);
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the value can't wrap: 18446744073709551615 is accepted,
        // while a last digit of 6 is refused.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace zelto
