#pragma once
// What a running plugin may ask of the engine, and the request a host function leaves for the run loop.
// The engine implements PluginHost; the sandbox calls it only from the run loop, between interpreter steps.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zelto/plugin/params.hpp"

namespace zelto {

struct PluginCallReply {
    std::int32_t status = 0;  // 0: the command ran and `text` is its JSON result; else `text` is the error
    std::string text;
};

class PluginHost {
public:
    virtual ~PluginHost() = default;
    virtual PluginCallReply call(std::string_view command, std::string_view args) = 0;
    // The current selection as JSON text.
    virtual std::string selection() = 0;
    virtual void notify(std::string_view text) = 0;
    virtual void log(std::string_view text) = 0;
    virtual std::optional<std::string> setting_get(std::string_view key) = 0;
    // No value deletes the setting; an error text on failure.
    virtual std::optional<std::string> setting_set(std::string_view key, std::optional<std::string_view> value) = 0;
    // Asked after every request the run loop serves: a sentence ends the run as over a limit (the
    // host's own budgets, such as the layers a run may add).
    virtual std::optional<std::string> over_budget() { return std::nullopt; }
};

namespace plugin_request {
struct Call {
    std::string command;
    std::string args;
};
struct Selection {};
struct Log {
    std::string text;
};
struct Notify {
    std::string text;
};
struct SettingGet {
    std::string key;
};
struct SettingSet {
    std::string key;
    std::string value;
};
struct SettingDelete {
    std::string key;
};
}  // namespace plugin_request

// In tag order.
using PendingRequest = std::variant<plugin_request::Call, plugin_request::Selection, plugin_request::Log,
                                    plugin_request::Notify, plugin_request::SettingGet, plugin_request::SettingSet,
                                    plugin_request::SettingDelete>;

// What a run did to its panel: neither showed nor closed one, closed it, or showed this one.
struct PanelUntouched {};
struct PanelClosed {};
using PanelState = std::variant<PanelUntouched, PanelClosed, Panel>;

}  // namespace zelto
