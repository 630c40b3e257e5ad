#pragma once
// The engine as a running plugin's host: its commands within the plugin's access, the selection,
// messages, log lines and the plugin's own settings. The run serves the sandbox's requests with these.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/plugin_manifest.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"

namespace zelto {

struct PluginHostReply {
    bool ok = false;
    std::string text;  // the command's result as compact JSON, or why it failed
};

// Runs the command on the run's tab as its own transaction: refused before the engine is touched, or
// kept as one undo step per changed tab, or rolled back whole with its error as the reply.
PluginHostReply plugin_host_call(Engine& e, TabId tab, const Manifest& plugin, std::string_view command,
                                 std::string_view params);
// The tab's selected ids as a JSON array of numbers; "[]" when it is not open.
std::string plugin_host_selection(const Engine& e, TabId tab);
void plugin_host_notify(Engine& e, std::string_view text);
void plugin_host_log(const Manifest& plugin, std::string_view text);
std::optional<std::string> plugin_host_setting_get(const Engine& e, const Manifest& plugin, std::string_view key);
// No value deletes the key; the refusal text, or none.
std::optional<std::string> plugin_host_setting_set(Engine& e, const Manifest& plugin, std::string_view key,
                                                   std::optional<std::string_view> value);

}  // namespace zelto
