#pragma once
// A label followed by two spaces and its formatted shortcut, for tooltips; formatted once per
// (label, shortcut, style) for the life of the process.
#include <optional>
#include <string_view>

namespace zelto {

// The label itself without a shortcut; else a text that stays valid and identical for the whole run.
std::string_view ui_label_with_shortcut(std::string_view label, std::optional<std::string_view> shortcut);

}  // namespace zelto
