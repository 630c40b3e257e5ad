#pragma once
// Vector networks for tests: points and straight segments between them, by index.
#include <cstdint>
#include <utility>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/doc/vector_network.hpp"

namespace zelto::test {

inline VectorNetwork vector_chain(const std::vector<Point>& pts,
                                  const std::vector<std::pair<std::uint64_t, std::uint64_t>>& segs) {
    VectorNetwork n;
    for (Point p : pts) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        n.vertices.push_back(v);
    }
    for (auto [a, b] : segs) n.segments.push_back(Segment{a, b, {0, 0}, {0, 0}});
    return n;
}

}  // namespace zelto::test
