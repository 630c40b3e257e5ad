#pragma once
// Vector networks for tests: points and straight segments between them, by index, and the checks
// that a network is sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zelto/curves/point.hpp"
#include "zelto/document/vector_network.hpp"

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

// The outline of a square from (x0, y0), `size` wide, as four segments around it.
inline VectorNetwork vector_square(double x0, double y0, double size) {
    return vector_chain({{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}},
                        {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
}

// Appends `more` to `n` with its indices moved past n's.
inline void vector_append(VectorNetwork& n, const VectorNetwork& more) {
    const std::uint64_t v = n.vertices.size(), s = n.segments.size();
    n.vertices.insert(n.vertices.end(), more.vertices.begin(), more.vertices.end());
    for (Segment g : more.segments) n.segments.push_back(Segment{g.a + v, g.b + v, g.ta, g.tb});
    for (Region r : more.regions) {
        for (auto& loop : r.loops)
            for (auto& e : loop) e += s;
        n.regions.push_back(std::move(r));
    }
}

// Consecutive entries of the loop share a vertex.
inline bool is_chain(const VectorNetwork& n, const std::vector<std::uint64_t>& loop) {
    for (std::size_t i = 1; i < loop.size(); ++i) {
        if (loop[i - 1] >= n.segments.size() || loop[i] >= n.segments.size()) return false;
        const Segment& a = n.segments[loop[i - 1]];
        const Segment& b = n.segments[loop[i]];
        if (!(a.a == b.a || a.a == b.b || a.b == b.a || a.b == b.b)) return false;
    }
    return true;
}

// Every index in range; with `chains`, every loop a chain in walking order.
inline void expect_sound(const VectorNetwork& n, const std::string& what, bool chains = true) {
    for (const Segment& s : n.segments) {
        EXPECT_LT(s.a, n.vertices.size()) << what;
        EXPECT_LT(s.b, n.vertices.size()) << what;
    }
    for (const Region& r : n.regions)
        for (const auto& loop : r.loops) {
            for (std::uint64_t s : loop) ASSERT_LT(s, n.segments.size()) << what;
            if (chains) {
                EXPECT_TRUE(is_chain(n, loop)) << what;
            }
        }
}

}  // namespace zelto::test
