#pragma once
// What typed or dragged numbers and texts of the interaction editor and the settings rows become.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/color.hpp"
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

// The background an overlay gets when it is switched on: black at 25 %.
inline constexpr Color kProtoOverlayBackground{0, 0, 0, 0.25f};
// The overlay's offset after a typed or dragged component (x when `axis` is 0): the value clamped and
// rounded as a scroll offset, the other component kept (0 when there was no offset); none when not finite.
std::optional<Point> proto_overlay_offset_after(const std::optional<Point>& offset, int axis, double typed);
// An overlay background's opacity field in percent to its alpha: clamped to 0..100 and divided by
// 100; none when not finite.
std::optional<float> proto_overlay_alpha(double typed_percent);

}  // namespace zelto::shell
