#pragma once
// A plugin's manifest read from its text or from a JSON value, checked in a fixed order and normalised.
#include <expected>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/plugin_manifest.hpp"

namespace zelto {

inline constexpr std::size_t kManifestMaxBytes = 262'144;
inline constexpr std::uint32_t kPluginApi = 3;

[[nodiscard]] std::expected<Manifest, std::string> plugin_manifest_parse(std::string_view text);
// The value written as compact JSON text and parsed, so the size cap applies to values too.
[[nodiscard]] std::expected<Manifest, std::string> plugin_manifest_from_value(const Json& value);

}  // namespace zelto
