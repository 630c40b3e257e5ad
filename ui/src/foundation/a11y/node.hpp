#pragma once
// The accessibility node tree of one window's frame: one node per widget id, filled by the builders.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "a11y/role.hpp"

namespace zelto {

struct A11yBounds {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const A11yBounds&, const A11yBounds&) = default;
};

struct A11yNode {
    std::optional<A11yRole> role;
    std::optional<A11yBounds> bounds;
    std::optional<std::string> label;
    std::optional<std::string> description;
    std::optional<std::string> value;
    std::optional<std::string> shortcut;
    std::optional<double> numeric_value;
    std::optional<double> minimum, maximum;  // the range of a slider's value
    std::optional<unsigned> level;
    std::optional<bool> expanded;
    std::optional<bool> selected;
    std::optional<bool> toggled;
    bool has_popup_menu = false;
    bool disabled = false;
    std::uint64_t container = 0;  // the dialog drawn around it; 0 outside every dialog
    std::uint64_t active_descendant = 0;  // the row it highlights while it holds the keyboard; 0 for none
};

struct A11yTree {
    std::unordered_map<std::uint64_t, A11yNode> nodes;
    std::vector<std::uint64_t> order;  // ids in the order their nodes were made
    // Widgets that hold the keyboard for a node of another id (a field's editor for the field).
    std::unordered_map<std::uint64_t, std::uint64_t> focus_stand_ins;
    // A node that holds the keyboard whatever widget the window's focus names (a field the toolkit
    // itself keeps focused); 0 for none.
    std::uint64_t focus_override = 0;

    // The node of an id, made empty when it has none yet.
    A11yNode& node(std::uint64_t id) {
        auto [it, added] = nodes.try_emplace(id);
        if (added) order.push_back(id);
        return it->second;
    }
    const A11yNode* find(std::uint64_t id) const {
        auto it = nodes.find(id);
        return it == nodes.end() ? nullptr : &it->second;
    }
    void clear() {
        nodes.clear();
        order.clear();
        focus_stand_ins.clear();
        focus_override = 0;
    }
};

}  // namespace zelto
