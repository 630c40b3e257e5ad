#pragma once
// Vector network records: vertices, segments and filled regions (operations live in other headers).
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/stroke.hpp"

namespace zelto {

enum class HandleMirroring : std::uint8_t { none, angle, angleAndLength };
enum class WindingRule : std::uint8_t { nonZero, evenOdd };

struct Vertex {
    double x = 0;
    double y = 0;
    double radius = 0;
    std::optional<HandleMirroring> mirror;
    std::optional<StrokeCap> cap;
    std::optional<StrokeJoin> join;

    friend bool operator==(const Vertex&, const Vertex&) = default;
};

struct Segment {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    Point ta;  // handle at the start, relative to vertex a
    Point tb;  // handle at the end, relative to vertex b

    friend bool operator==(const Segment&, const Segment&) = default;
};

struct Region {
    std::vector<std::vector<std::uint64_t>> loops;
    WindingRule winding = WindingRule::nonZero;

    friend bool operator==(const Region&, const Region&) = default;
};

struct VectorNetwork {
    std::vector<Vertex> vertices;
    std::vector<Segment> segments;
    std::vector<Region> regions;

    friend bool operator==(const VectorNetwork&, const VectorNetwork&) = default;
};

}  // namespace zelto
