#pragma once
// Records of variable stroke width and brushes (their operations live beside them in other headers).
#include <cstdint>
#include <string>
#include <vector>

namespace zelto {

struct WidthPoint {
    double t = 0;
    double scale = 1;
    double bias = 0;

    friend bool operator==(const WidthPoint&, const WidthPoint&) = default;
};

struct WidthProfile {
    std::vector<WidthPoint> points;

    friend bool operator==(const WidthProfile&, const WidthProfile&) = default;
};

struct Brush {
    std::string preset;
    double spacing = 1.5;
    double size_jitter = 0;
    double rotation_jitter = 0;
    double scatter = 0;
    std::uint32_t seed = 0;

    friend bool operator==(const Brush&, const Brush&) = default;
};

}  // namespace zelto
