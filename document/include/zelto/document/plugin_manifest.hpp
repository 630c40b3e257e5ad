#pragma once
// An installed plugin's manifest: its identity, the access it asks for and the commands it offers
// with their parameters (also the controls of the plugin panel).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/base/json_box.hpp"

namespace zelto {

enum class PluginAccess : std::uint8_t { read, write };
enum class ParamKind : std::uint8_t { text, number, boolean, select, color, list, button, note };

struct Permissions {
    PluginAccess access = PluginAccess::read;
    std::vector<std::string> commands;  // command ids or "prefix.*"
};

// A command parameter, also a control of the plugin panel.
struct Param {
    std::string name;
    std::string label;
    ParamKind type = ParamKind::text;
    std::optional<JsonBox> default_value;  // "default"
    std::vector<std::string> options;
    std::optional<double> min;
    std::optional<double> max;
};

struct PluginCommand {
    std::string id;
    std::string label;
    std::vector<Param> params;
};

struct Manifest {
    std::string id;
    std::string name;
    std::string version;
    std::string description;
    std::string author;
    std::string main;
    std::uint32_t api = 0;
    Permissions permissions;
    std::vector<PluginCommand> commands;
    bool widget = false;
};

}  // namespace zelto
