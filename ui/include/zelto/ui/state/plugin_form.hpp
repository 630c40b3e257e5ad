#pragma once
// The parameter form of a plugin command started from the interface: kept until it runs or is dropped.
#include <string>

#include "zelto/base/json.hpp"

namespace zelto::shell {

struct ParamForm {
    std::string plugin;
    std::string command;           // empty: the plugin's first command
    Json values = Json::object();  // parameter name → value
};

}  // namespace zelto::shell
