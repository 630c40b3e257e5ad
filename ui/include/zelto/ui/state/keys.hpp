#pragma once
// What the keyboard keeps from one frame to the next.
#include <cstdint>
#include <string>

namespace zelto::shell {

// A digit waiting for a second one (two-digit opacity entry).
struct NumberKeyState {
    bool pending = false;
    std::uint8_t digit = 0;
    double time = 0;  // input clock, seconds
};

struct KeysState {
    NumberKeyState number;
    std::string main_open;  // the main menu's open top-level menu; kept while the menu is closed
    std::string main_escaped;  // the submenu Escape closed: its row, while still lit, doesn't open it again
};

}  // namespace zelto::shell

#include <optional>
#include <string>

#include "zelto/base/json_box.hpp"

namespace zelto::shell {

// The text-style preview in force: what ran and the document's change counter right after.
struct TextPreview {
    std::string id;
    JsonBox params;
    std::optional<std::uint64_t> revision;
};

}  // namespace zelto::shell
