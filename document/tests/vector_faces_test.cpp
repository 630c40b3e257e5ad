#include "zelto/document/vector_faces.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/network_paths.hpp"

namespace zelto {
namespace {

using Loops = std::vector<std::vector<std::uint64_t>>;

// Appends a closed square of straight segments and returns the index of its first segment.
std::uint64_t add_square(VectorNetwork& n, double x, double y, double s) {
    const std::uint64_t v0 = n.vertices.size();
    for (Point p : {Point{x, y}, Point{x + s, y}, Point{x + s, y + s}, Point{x, y + s}}) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        n.vertices.push_back(v);
    }
    const std::uint64_t s0 = n.segments.size();
    for (std::uint64_t i = 0; i < 4; ++i) n.segments.push_back({v0 + i, v0 + (i + 1) % 4, {}, {}});
    return s0;
}

TEST(Faces, SquareAndDiagonal) {
    VectorNetwork n;
    add_square(n, 0, 0, 10);
    auto faces = doc_network_faces(n);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(faces[0].area, 100, 1e-9);
    EXPECT_EQ(faces[0].loops.size(), 1u);
    EXPECT_FALSE(doc_network_face_at(n, {20, 5}));
    ASSERT_TRUE(doc_network_face_at(n, {5, 5}));

    n.segments.push_back({0, 2, {}, {}});  // diagonal
    faces = doc_network_faces(n);
    ASSERT_EQ(faces.size(), 2u);
    for (const auto& f : faces) EXPECT_NEAR(f.area, 50, 1e-9);
    auto lower = doc_network_face_at(n, {8, 2}).value();  // below the diagonal (y down)
    EXPECT_EQ(path_winding(lower.path, {8, 2}) % 2 != 0, true);
    EXPECT_EQ(path_winding(lower.path, {2, 8}) % 2 != 0, false);
}

TEST(Faces, NestedSquaresAreHoles) {
    VectorNetwork n;
    add_square(n, 0, 0, 100);
    add_square(n, 20, 20, 60);
    add_square(n, 40, 40, 20);
    auto faces = doc_network_faces(n);
    ASSERT_EQ(faces.size(), 3u);
    auto outer = doc_network_face_at(n, {10, 10}).value();
    EXPECT_NEAR(outer.area, 100 * 100 - 60 * 60, 1e-9);
    ASSERT_EQ(outer.loops.size(), 2u);  // own loop and the middle square only
    auto middle = doc_network_face_at(n, {30, 30}).value();
    EXPECT_NEAR(middle.area, 60 * 60 - 20 * 20, 1e-9);
    EXPECT_EQ(middle.loops.size(), 2u);
    auto inner = doc_network_face_at(n, {50, 50}).value();
    EXPECT_NEAR(inner.area, 400, 1e-9);
    EXPECT_EQ(inner.loops.size(), 1u);
}

TEST(Faces, DanglingAndCrossingSegments) {
    VectorNetwork n;
    add_square(n, 0, 0, 10);
    Vertex inside;
    inside.x = 5;
    inside.y = 5;
    n.vertices.push_back(inside);
    n.segments.push_back({0, 4, {}, {}});  // dangling into the middle
    auto faces = doc_network_faces(n);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(faces[0].area, 100, 1e-9);
    ASSERT_EQ(faces[0].loops.size(), 1u);
    EXPECT_EQ(faces[0].loops[0].size(), 4u);

    VectorNetwork x;
    for (Point p : {Point{0, 0}, Point{10, 10}, Point{10, 0}, Point{0, 10}}) {
        Vertex v;
        v.x = p.x;
        v.y = p.y;
        x.vertices.push_back(v);
    }
    x.segments = {{0, 1, {}, {}}, {2, 3, {}, {}}};
    EXPECT_TRUE(doc_network_faces(x).empty());
}

TEST(Faces, BadInputNeverCrashes) {
    VectorNetwork n;
    add_square(n, 0, 0, 10);
    n.segments.push_back({0, 99, {}, {}});
    n.segments.push_back({2, 2, {}, {}});  // zero-length loop on one vertex
    n.segments.push_back({1, 1, {3, 3}, {-3, 3}});  // degenerate-ish curl
    n.vertices.push_back(Vertex{std::nan(""), 1, 0, {}, {}, {}});
    n.segments.push_back({0, n.vertices.size() - 1, {}, {}});
    auto faces = doc_network_faces(n);
    for (const auto& f : faces) EXPECT_TRUE(std::isfinite(f.area));
    VectorNetwork empty;
    EXPECT_TRUE(doc_network_faces(empty).empty());
    EXPECT_EQ(doc_network_paint_face(empty, {0, 0}, 2), 2);
}

TEST(PaintFace, ToggleDragAndRebuild) {
    VectorNetwork n;
    add_square(n, 0, 0, 10);
    n.segments.push_back({0, 2, {}, {}});
    EXPECT_EQ(doc_network_paint_face(n, {8, 2}, 2), 1);
    ASSERT_EQ(n.regions.size(), 1u);
    EXPECT_TRUE(doc_network_fill_contains(n, {8, 2}));
    EXPECT_FALSE(doc_network_fill_contains(n, {2, 8}));
    EXPECT_EQ(doc_network_paint_face(n, {8, 2}, 2), 0);
    EXPECT_TRUE(n.regions.empty());
    // A fill drag over an already filled face leaves it filled.
    EXPECT_EQ(doc_network_paint_face(n, {8, 2}, 1), 1);
    EXPECT_EQ(doc_network_paint_face(n, {2, 8}, 1), 1);
    EXPECT_EQ(doc_network_paint_face(n, {8, 2}, 1), 1);
    EXPECT_EQ(n.regions.size(), 2u);
    EXPECT_EQ(doc_network_paint_face(n, {50, 50}, 1), 2);
    EXPECT_EQ(doc_network_paint_face(n, {8, 2}, 0), 0);
    EXPECT_EQ(n.regions.size(), 1u);

    // Regions that don't match the faces are rebuilt from what the fill covers.
    VectorNetwork m;
    add_square(m, 0, 0, 10);
    m.segments.push_back({0, 2, {}, {}});
    m.regions = {Region{{{0, 1, 2, 3}}, WindingRule::nonZero}};  // the whole square
    EXPECT_EQ(doc_network_paint_face(m, {8, 2}, 2), 0);  // both halves were covered; this one unfills
    ASSERT_EQ(m.regions.size(), 1u);
    EXPECT_TRUE(doc_network_fill_contains(m, {2, 8}));
    EXPECT_FALSE(doc_network_fill_contains(m, {8, 2}));
}

TEST(InteriorPoint, Shapes) {
    BezPath sq;
    sq.move_to({0, 0});
    sq.line_to({10, 0});
    sq.line_to({10, 10});
    sq.line_to({0, 10});
    sq.close_path();
    auto p = doc_path_interior_point(sq).value();
    EXPECT_NE(path_winding(sq, p), 0);
    BezPath flat;
    flat.move_to({0, 0});
    flat.line_to({10, 0});
    EXPECT_FALSE(doc_path_interior_point(flat));
    EXPECT_FALSE(doc_path_interior_point(BezPath{}));
}


// Random edits of a grid network: the kept face set always equals the faces traced afresh, and a
// drag painted at once leaves the regions that the same points clicked one by one leave.
TEST(FaceSet, KeptFacesMatchFreshOnesOverRandomEdits) {
    std::uint64_t seed = 59;
    auto next = [&](std::uint64_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % n;
    };
    VectorNetwork n;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            Vertex v;
            v.x = x * 10.0;
            v.y = y * 10.0;
            n.vertices.push_back(v);
        }
    for (std::uint64_t i = 0; i < 25; ++i) {
        if (i % 5 != 4) n.segments.push_back({i, i + 1, {}, {}});
        if (i < 20) n.segments.push_back({i, i + 5, {}, {}});
    }
    const VectorNetwork start = n;
    for (int step = 0; step < 150; ++step) {
        switch (next(6)) {
            case 0:  // move a point, now and then back where it was
                if (auto& v = n.vertices[next(n.vertices.size())]; next(3) == 0) {
                    v = start.vertices[static_cast<std::size_t>(&v - n.vertices.data())];
                } else {
                    v.x += static_cast<double>(next(7)) - 3;
                    v.y += static_cast<double>(next(7)) - 3;
                }
                break;
            case 1:  // connect two points
                n.segments.push_back({next(n.vertices.size()), next(n.vertices.size()), {}, {}});
                break;
            case 2:  // remove a segment (later indices shift)
                if (!n.segments.empty()) n.segments.erase(n.segments.begin() + static_cast<long>(next(n.segments.size())));
                break;
            case 3:  // bend a segment
                if (!n.segments.empty()) n.segments[next(n.segments.size())].ta = {static_cast<double>(next(9)) - 4, 3};
                break;
            case 4:  // regions that match no face: the next paint rebuilds them
                n.regions = {Region{{{next(n.segments.size() + 1), 0}}, WindingRule::nonZero}};
                break;
            default:  // only the regions change: the kept set must still be the one in use
                n.regions.clear();
                break;
        }
        const auto set = doc_network_face_set(n);
        ASSERT_EQ(set->faces, doc_network_faces(n)) << "step " << step;
        ASSERT_EQ(set, doc_network_face_set(n));  // unchanged: the same set again
        std::vector<Point> drag;
        for (int k = 0; k < 6; ++k) drag.push_back({static_cast<double>(next(50)) - 3.5, static_cast<double>(next(50)) - 3.5});
        VectorNetwork clicked = n;
        int mode = 2;
        for (Point p : drag)
            if (const int got = doc_network_paint_face(clicked, p, mode); got != 2) mode = got;
        VectorNetwork dragged = n;
        EXPECT_EQ(doc_network_paint_drag(dragged, drag, 2), mode) << "step " << step;
        ASSERT_EQ(dragged.regions, clicked.regions) << "step " << step;
        for (Point p : drag) {
            const auto kept = doc_network_face_at(n, p);
            std::optional<std::size_t> fresh;
            const auto faces = doc_network_faces(n);
            for (std::size_t i = 0; i < faces.size(); ++i)
                if (path_winding(faces[i].path, p) % 2 != 0 && (!fresh || faces[i].area < faces[*fresh].area)) fresh = i;
            ASSERT_EQ(kept.has_value(), fresh.has_value());
            if (kept) {
                EXPECT_EQ(kept->loops, faces[*fresh].loops);
            }
        }
        n = dragged;
    }
}

}  // namespace
}  // namespace zelto
