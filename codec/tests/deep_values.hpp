#pragma once
// Values nested far past the readers' depth limit, built by moves (a copy or a recursive build of
// 10,000 levels would itself be the deep recursion the readers must avoid).
#include <cstddef>
#include <utility>

#include "zelto/base/json.hpp"

namespace zelto::test {

// `inner` as the action of `levels` nested conditional actions, one block each.
inline Json nested_conditionals(Json inner, std::size_t levels) {
    Json v = std::move(inner);
    for (std::size_t i = 0; i < levels; ++i) {
        Json actions = Json::array();
        actions.push_back(std::move(v));
        Json block = Json::object();
        block["actions"] = std::move(actions);
        Json blocks = Json::array();
        blocks.push_back(std::move(block));
        v = Json::object();
        v["type"] = "conditional";
        v["blocks"] = std::move(blocks);
    }
    return v;
}

}  // namespace zelto::test
