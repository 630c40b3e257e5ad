#pragma once
// The records that state.json stores inside the preferences: online files with their share links,
// and installed plugins with a copy of their manifest. Each reads from an object (or an array in
// field order) and writes an object; a read error only rejects the record, its text is never shown.
#include <expected>
#include <string>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

[[nodiscard]] std::expected<SharedLink, std::string> shared_link_from_json(const Json& v);
Json shared_link_to_json(const SharedLink& l);
[[nodiscard]] std::expected<OnlineShared, std::string> online_shared_from_json(const Json& v);
Json online_shared_to_json(const OnlineShared& s);
// The owner token is read and written as it stands; the preferences file protects it.
[[nodiscard]] std::expected<OnlineFile, std::string> online_file_from_json(const Json& v);
Json online_file_to_json(const OnlineFile& f);
// The invite is read and written as it stands; the preferences file protects it.
[[nodiscard]] std::expected<JoinedFile, std::string> joined_file_from_json(const Json& v);
Json joined_file_to_json(const JoinedFile& f);

// A string naming the variant, or an object of one member named so whose value is null.
[[nodiscard]] std::expected<PluginAccess, std::string> plugin_access_from_json(const Json& v);
[[nodiscard]] std::expected<ParamKind, std::string> param_kind_from_json(const Json& v);

// The stored manifest is used as it was stored: none of the checks of a manifest file apply.
[[nodiscard]] std::expected<Permissions, std::string> permissions_from_json(const Json& v);
Json permissions_to_json(const Permissions& p);
// `value` is accepted for `default`; both in one parameter is an error.
[[nodiscard]] std::expected<Param, std::string> param_from_json(const Json& v);
Json param_to_json(const Param& p);
[[nodiscard]] std::expected<PluginCommand, std::string> plugin_command_from_json(const Json& v);
Json plugin_command_to_json(const PluginCommand& c);
[[nodiscard]] std::expected<Manifest, std::string> manifest_from_json(const Json& v);
Json manifest_to_json(const Manifest& m);
[[nodiscard]] std::expected<InstalledPlugin, std::string> installed_plugin_from_json(const Json& v);
Json installed_plugin_to_json(const InstalledPlugin& p);

}  // namespace zelto
