#pragma once
// Values the tests feed to colours, widths and expressions: one definition for every test file.
#include <limits>

namespace zelto::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace zelto::test
