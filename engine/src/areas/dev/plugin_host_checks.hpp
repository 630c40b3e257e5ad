#pragma once
// The parts of the plugin host that need no transaction: which calls a plugin may make at all, its
// settings store, and the line its log text becomes.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/document/plugin_manifest.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

// Why the plugin may not call `command` with `params`, checked before the engine is touched; none
// when it may. `edits` tells whether the catalogue knows the command as one that changes the document.
std::optional<std::string> plugin_call_refusal(const Manifest& manifest, std::string_view command, const Json& params,
                                               bool edits);

inline constexpr std::size_t kPluginSettingKeyMax = 128;
inline constexpr std::size_t kPluginSettingsMaxBytes = 65'536;

// The stored value as compact JSON text.
std::optional<std::string> plugin_setting_get(const Prefs& prefs, std::string_view plugin, std::string_view key);
// Stores (or, without a value, deletes) a setting; the refusal text, or none. `changed` is set when the
// store changed.
std::optional<std::string> plugin_setting_set(Prefs& prefs, std::string_view plugin, std::string_view key,
                                              std::optional<std::string_view> value, bool& changed);

// The program log's line for a plugin's text: control characters written as escapes, so a plugin can
// neither forge log lines nor send terminal sequences.
std::string plugin_log_line(std::string_view plugin, std::string_view text);

}  // namespace zelto
