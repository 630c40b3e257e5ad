#pragma once
// How long the spring easings run before they settle.
#include <optional>

#include "zelto/document/prototype.hpp"

namespace zelto {

// Seconds (0.05..10) a spring takes to settle: mass and stiffness below 0.01 or not finite count as 1 and
// 100, a negative or non-finite damping as 15; one that never settles, or a result not finite, as 10.
double spring_settle_time(double mass, double stiffness, double damping);
// The settle time of the spring easings (gentle, quick, bouncy, slow, custom springs); none for the others.
std::optional<double> spring_settle_time(const Easing& e);

}  // namespace zelto
