#pragma once
// Links to a layer: "zelto://node/" and its id in decimal. Copy link to selection puts one on the
// clipboard; pasted on the canvas of the file that holds the layer, it selects and shows the layer.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelto::shell {

inline constexpr std::string_view kNodeLinkPrefix = "zelto://node/";

inline std::string node_link(std::uint64_t id) { return std::string(kNodeLinkPrefix) + std::to_string(id); }

// The layer id of a link (white space already trimmed); none for anything else.
inline std::optional<std::uint64_t> node_link_parse(std::string_view text) {
    if (!text.starts_with(kNodeLinkPrefix)) return std::nullopt;
    text.remove_prefix(kNodeLinkPrefix.size());
    while (text.ends_with('/')) text.remove_suffix(1);
    std::uint64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return id;
}

}  // namespace zelto::shell
