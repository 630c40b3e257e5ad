#pragma once
// Readers of the stroke and corner values that the property keys, the stroke commands and the
// pasted properties share: side lists, fractions and width profiles.
#include <array>
#include <optional>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/width_profile.hpp"

namespace zelto {

// One number for all four sides, or a list of 1, 2 or 4 numbers (2: the first for sides 0 and 2,
// the second for sides 1 and 3). Every number read by `cmd_json_number`; none for anything else.
std::optional<std::array<double, 4>> cmd_json_sides(const Json& v);

// A value in 0..1 given as a number or as text: a percent text is a percentage ("1%" is 0.01, "60%"
// 0.6); other texts read like `cmd_json_number`. Not clamped; none when unreadable.
std::optional<double> cmd_json_fraction(const Json& v);
// A fraction a key sets: null reads as 0 (unset), a boolean as none, anything else as `cmd_json_fraction`.
std::optional<double> cmd_json_key_fraction(const Json& v);

// The result of `cmd_json_width_profile`: the value was invalid, or it names a profile (none: a
// uniform stroke).
struct WidthProfileValue {
    bool valid = false;
    std::optional<WidthProfile> profile;
};

// null, a preset name, {points} or {preset}, or a list of [t, scale] / [t, left, right] /
// {t, scale} / {t, left, right} points; cleaned, sorted by t (stable) and empty as none.
WidthProfileValue cmd_json_width_profile(const Json& v);

}  // namespace zelto
