#pragma once
// What typed or dragged numbers and texts of the interaction editor and the settings rows become.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/prototype.hpp"

namespace zelto::shell {

// A scroll offset: none when not finite, else clamped to ±100000 and rounded half away from zero.
std::optional<double> proto_scroll_offset_value(double typed);
// A link as written: white space trimmed at both ends (the caller compares the untrimmed text).
std::string proto_link_written(std::string_view typed);
// The custom curve with parameter `field` set to `typed`, every parameter clamped to its range
// (bezier x 0..1, y −5..5; spring mass 0.01..100, stiffness 1..10000, damping 0..1000); none for a
// non-finite value, a field out of range or an easing without parameters.
std::optional<Easing> proto_easing_with_param(const Easing& current, std::size_t field, double typed);
// A custom device size: none unless finite and at least 1; else rounded, capped at 10000, and none
// when it equals the shown size.
std::optional<double> proto_custom_size_value(double typed, double shown);
// The background a committed hex text sends ("#RRGGBB" or "#RRGGBBAA"); none when it does not parse.
std::optional<std::string> proto_background_typed(std::string_view typed);

}  // namespace zelto::shell
