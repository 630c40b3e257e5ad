#pragma once
// Rules that engine commands apply while they walk JSON arguments, order exported records, match
// device colour names and read the images of a library package.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

// ---- node property applier: sizes first, then the other keys, then `rotation`, then `x` and `y`
int cmd_prop_key_rank(std::string_view key);
// Less-than for a stable sort of property keys: by rank only, so keys of one rank keep their order.
bool prop_key_order(std::string_view a, std::string_view b);
// The object's keys in the order they are applied (byte order within a rank).
std::vector<std::string> cmd_props_apply_order(const Json& props);

// ---- `codeConnect.export`: stable sort by `component`, then `language` (bytes; a missing or
// non-text member sorts as the empty text)
// The `component` and `language` texts of a link; empty for a missing or non-text member or a
// value that is no object.
std::pair<std::string, std::string> code_link_keys(const Json& link);
// Less-than for a stable sort: component text, then language text, byte by byte.
bool code_link_order(const Json& a, const Json& b);
void code_connect_sort_records(std::vector<Json>& records);

// ---- `proto.settings` device colour
// A `color` argument: the empty text clears (none); other texts match a device colour ignoring
// ASCII case and give the name as the device writes it. Refusal: the message of the command's
// invalid-parameters error ("color: a|b", or "this device has no colours").
[[nodiscard]] std::expected<std::optional<std::string>, std::string> proto_device_color_from_arg(
    std::string_view text, const std::vector<std::string>& device_colors);
// Without a `color` argument: the current colour stays only when the device has exactly that name.
std::optional<std::string> proto_device_color_kept(const std::optional<std::string>& current,
                                                   const std::vector<std::string>& device_colors);

// ---- library package images: 1 GiB for all image members, at most 512 MiB each
inline constexpr std::uint64_t kLibraryImageBudget = std::uint64_t{1} << 30;
inline constexpr std::uint64_t kLibraryImageMemberCap = std::uint64_t{512} << 20;

struct LibraryImageBudget {
    std::uint64_t remaining = kLibraryImageBudget;

    // The size limit of the next member read.
    std::uint64_t next_limit() const { return remaining < kLibraryImageMemberCap ? remaining : kLibraryImageMemberCap; }
    // After a member was read: the budget shrinks by its size, not below 0.
    void spend(std::uint64_t size) { remaining -= size < remaining ? size : remaining; }
};

}  // namespace zelto
