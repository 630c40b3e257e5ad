/*
 * Fixes the order in which property keys are applied and code links are sorted, and settles a
 * device colour from an argument or from the current value. Both sorts are stable, so items that
 * compare equal keep the order they came in.
 */
#include "shared/command_rules.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <utility>
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"

namespace zelto {

int cmd_prop_key_rank(std::string_view key) {
    if (key == "w" || key == "h" || key == "width" || key == "height") return 0;
    if (key == "rotation") return 2;
    if (key == "x" || key == "y") return 3;
    // Any unlisted key lands between sizes and rotation: `fill`, `rotation`, `w`, `x` are applied
    // as `w`, `fill`, `rotation`, `x`.
    return 1;
}

bool prop_key_order(std::string_view a, std::string_view b) { return cmd_prop_key_rank(a) < cmd_prop_key_rank(b); }

std::vector<std::string> cmd_props_apply_order(const Json& props) {
    std::vector<std::string> keys;
    if (!props.is_object()) return keys;
    for (auto it = props.begin(); it != props.end(); ++it) keys.push_back(it.key());
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) { return prop_key_order(a, b); });
    return keys;
}

namespace {

// The view points into `record`, so it must not outlive it; code_link_keys copies the texts for
// that reason.
std::string_view sort_text(const Json& record, const char* key) {
    if (!record.is_object()) return {};
    auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return {};
    return it->get_ref<const std::string&>();
}

}  // namespace

std::pair<std::string, std::string> code_link_keys(const Json& link) {
    return {std::string(sort_text(link, "component")), std::string(sort_text(link, "language"))};
}

bool code_link_order(const Json& a, const Json& b) {
    // std::string_view compares bytes as unsigned, a prefix first.
    const auto ca = sort_text(a, "component"), cb = sort_text(b, "component");
    if (ca != cb) return ca < cb;
    return sort_text(a, "language") < sort_text(b, "language");
}

void code_connect_sort_records(std::vector<Json>& records) {
    std::stable_sort(records.begin(), records.end(), code_link_order);
}

// The result has two levels: an outer error refuses the argument, while a success holding nothing
// clears the colour.
std::expected<std::optional<std::string>, std::string> proto_device_color_from_arg(
    std::string_view text, const std::vector<std::string>& device_colors) {
    // Tested before the device's list, so clearing works even on a device without colours.
    if (text.empty()) return std::optional<std::string>{};
    for (const auto& name : device_colors)
        if (ascii_iequal(text, name)) return std::optional<std::string>(name);
    if (device_colors.empty()) return std::unexpected(std::string("this device has no colours"));
    return std::unexpected(fmt::format("color: {}", fmt::join(device_colors, "|")));
}

std::optional<std::string> proto_device_color_kept(const std::optional<std::string>& current,
                                                   const std::vector<std::string>& device_colors) {
    if (!current) return std::nullopt;
    // The match is exact, unlike for an argument, because a stored name is already in the device's
    // own spelling when it came from proto_device_color_from_arg.
    if (std::find(device_colors.begin(), device_colors.end(), *current) != device_colors.end()) return current;
    return std::nullopt;
}

}  // namespace zelto
