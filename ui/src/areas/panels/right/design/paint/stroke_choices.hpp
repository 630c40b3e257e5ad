#pragma once
// The cap and join choices the stroke settings and the vector points box both offer, in menu order
// (the order of CapStyle and LineJoin).
#include <string_view>

namespace zelto::stroke_choices {

inline constexpr std::string_view kCapLabels[] = {"None",     "Round",          "Square",            "Line arrow",
                                                  "Triangle arrow", "Reversed triangle", "Circle", "Diamond"};
inline constexpr std::string_view kJoinLabels[] = {"Miter", "Bevel", "Round"};
inline constexpr std::string_view kJoinSent[] = {"miter", "bevel", "round"};

}  // namespace zelto::stroke_choices
