#pragma once
// Comment links: "zelto://comment/" and a thread's id in decimal.
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelto {

inline constexpr std::string_view kCommentLinkPrefix = "zelto://comment/";

// The thread id a link or a bare id names: white space trimmed at both ends, the prefix dropped
// once, trailing slashes dropped, then an unsigned 64-bit decimal (one leading "+" allowed). None
// for anything else; never throws.
std::optional<std::uint64_t> cmd_comment_link_parse(std::string_view text);

}  // namespace zelto
