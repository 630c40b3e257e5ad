#pragma once
// The override groups named by an instance's overridden field names.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/format/flat_value.hpp"

namespace zelto {

std::optional<std::string_view> rest_override_group(std::string_view field);
// The groups of the text elements that have one, in element order; others are left out.
std::vector<std::string> rest_override_groups(FlatRange fields);

}  // namespace zelto
