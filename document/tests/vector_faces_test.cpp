#include "zelto/document/vector_faces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "zelto/curves/flatten.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/vector_network_ops.hpp"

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

// Appends a point at (x, y) joined by a straight segment to point `to`.
void join_new_point(VectorNetwork& n, std::uint64_t to, double x, double y) {
    Vertex v;
    v.x = x;
    v.y = y;
    n.vertices.push_back(v);
    n.segments.push_back({to, n.vertices.size() - 1, {}, {}});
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

// A region counts as the face whose loops it holds, in any order or direction; one that shares only
// the face's first segment is no face, and the regions are rebuilt from what the fill covers.
TEST(PaintFace, RegionsCountAsTheFaceTheyHold) {
    VectorNetwork n;
    add_square(n, 0, 0, 10);
    n.segments.push_back({0, 2, {}, {}});
    const auto faces = doc_network_faces(n);
    ASSERT_EQ(faces.size(), 2u);
    const Point click{8, 2};
    const std::size_t at = path_winding(faces[0].path, click) % 2 != 0 ? 0 : 1;
    const Loops traced = faces[at].loops;
    ASSERT_EQ(traced.size(), 1u);
    ASSERT_EQ(traced[0].size(), 3u);
    ASSERT_EQ(traced[0].front(), 0u);  // so that the whole square below starts where this face does
    Loops rotated = traced;
    std::rotate(rotated[0].begin(), rotated[0].begin() + 1, rotated[0].end());
    Loops reversed = traced;
    std::reverse(reversed[0].begin(), reversed[0].end());
    const Region other{faces[1 - at].loops, WindingRule::nonZero};
    struct Case {
        const char* name;
        Loops region;
        std::vector<Region> after;
    };
    for (const Case& c : std::vector<Case>{{"as traced", traced, {}},
                                           {"from another segment", rotated, {}},
                                           {"walked back", reversed, {}},
                                           {"the whole square", Loops{{0, 1, 2, 3}}, {other}}}) {
        VectorNetwork m = n;
        m.regions = {Region{c.region, WindingRule::nonZero}};
        EXPECT_EQ(doc_network_paint_face(m, click, 2), 0) << c.name;  // it was filled: the click unfills it
        EXPECT_EQ(m.regions, c.after) << c.name;
    }
}

// The point as found over the whole path flattened: the widest span along seven scan lines.
std::optional<Point> interior_over_everything(const BezPath& path) {
    const auto box = path_bbox(path);
    if (!box) return std::nullopt;
    const double w = box->width(), h = box->height();
    if (!(w > 0 && std::isfinite(w) && h > 0 && std::isfinite(h))) return std::nullopt;
    const BezPath flat = flatten_path(path, std::max(w, h) * 0.001);
    std::vector<std::pair<Point, Point>> pieces;
    for_each_closed_segment(flat, [&](const PathSeg& s) { pieces.emplace_back(s.start(), s.end()); });
    double widest = 1e-9;
    std::optional<Point> answer;
    for (double f : {0.5, 0.3, 0.7, 0.15, 0.85, 0.05, 0.95}) {
        const double y = box->y0 + (f + 0.0001234567) * h;
        std::vector<double> xs;
        for (const auto& [a, b] : pieces) {
            if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) continue;
            const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            if (std::isfinite(x)) xs.push_back(x);
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i + 1] - xs[i] > widest) {
                widest = xs[i + 1] - xs[i];
                answer = Point{(xs[i] + xs[i + 1]) / 2, y};
            }
    }
    return answer;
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


// A grid of `side` x `side` points 10 apart, each joined to its right and lower neighbours.
VectorNetwork grid_of(std::uint64_t side) {
    VectorNetwork n;
    for (std::uint64_t y = 0; y < side; ++y)
        for (std::uint64_t x = 0; x < side; ++x) {
            Vertex v;
            v.x = static_cast<double>(x) * 10;
            v.y = static_cast<double>(y) * 10;
            n.vertices.push_back(v);
        }
    for (std::uint64_t i = 0; i < side * side; ++i) {
        if (i % side != side - 1) n.segments.push_back({i, i + 1, {}, {}});
        if (i < side * (side - 1)) n.segments.push_back({i, i + side, {}, {}});
    }
    return n;
}

// A bucket click inside a fresh face fills the loops of the smallest fresh face there, alone.
void expect_click_fills(const VectorNetwork& n, const std::vector<NetworkFace>& fresh, std::size_t face,
                        const std::string& at) {
    const Point p = doc_path_interior_point(fresh[face].path).value();
    std::optional<std::size_t> under;
    for (std::size_t j = 0; j < fresh.size(); ++j)
        if (path_winding(fresh[j].path, p) % 2 != 0 && (!under || fresh[j].area < fresh[*under].area)) under = j;
    VectorNetwork clicked = n;
    clicked.regions.clear();
    EXPECT_EQ(doc_network_paint_face(clicked, p, 2), 1) << at;
    ASSERT_TRUE(under) << at;
    const Loops& loops = fresh[*under].loops;
    EXPECT_EQ(clicked.regions,
              (std::vector<Region>{Region{loops, loops.size() > 1 ? WindingRule::evenOdd : WindingRule::nonZero}}))
        << at;
}

// At points across the faces' box (off every round number), the face found is the smallest fresh
// face holding the point, the earlier of equal ones.
void expect_faces_under(const VectorNetwork& n, const std::vector<NetworkFace>& fresh, const std::string& what) {
    Rect all{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const NetworkFace& f : fresh)
        if (auto b = path_bbox(f.path)) all = all.union_with(*b);
    if (fresh.empty()) return;
    constexpr int kSteps = 13;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            const Point p{all.x0 + (i + 0.3719) * all.width() / kSteps, all.y0 + (j + 0.6173) * all.height() / kSteps};
            std::optional<std::size_t> under;
            for (std::size_t k = 0; k < fresh.size(); ++k)
                if (path_winding(fresh[k].path, p) % 2 != 0 && (!under || fresh[k].area < fresh[*under].area)) under = k;
            const auto found = doc_network_face_at(n, p);
            EXPECT_EQ(found.has_value(), under.has_value()) << what << " at " << p.x << ", " << p.y;
            if (found && under) {
                EXPECT_EQ(found->loops, fresh[*under].loops) << what << " at " << p.x << ", " << p.y;
                // Its outline stands where the network has it.
                EXPECT_NE(path_winding(found->path, p) % 2, 0) << what << " at " << p.x << ", " << p.y;
            }
        }
}

std::vector<NetworkFace> faces_of(const NetworkFaceSet& set) {
    std::vector<NetworkFace> out;
    for (std::size_t i = 0; i < set.size(); ++i) out.push_back(set.face(i));
    return out;
}

// The kept set of `n` (traced from whatever was traced last) is the set traced afresh, and a click
// in each face fills what it fills there.
void expect_fresh(const VectorNetwork& n, const std::string& what) {
    const auto kept = doc_network_face_set(n);
    const auto fresh = doc_network_faces(n);
    ASSERT_EQ(faces_of(*kept), fresh) << what;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        Loops key = fresh[i].loops;
        for (auto& l : key) std::sort(l.begin(), l.end());
        std::sort(key.begin(), key.end());
        EXPECT_EQ(kept->key(i), key) << what << " face " << i;
        EXPECT_EQ(kept->box(i), path_bbox(fresh[i].path).value_or(Rect{INFINITY, INFINITY, -INFINITY, -INFINITY}))
            << what << " face " << i;
        expect_click_fills(n, fresh, i, what + " face " + std::to_string(i));
    }
    expect_faces_under(n, fresh, what);
}

// A point added on segment i at its middle (the segment keeps its start, a new one runs on).
void add_point_on(VectorNetwork& n, std::uint64_t i) {
    Segment& s = n.segments[i];
    const Point a = doc_vertex_pos(n.vertices[s.a]), b = doc_vertex_pos(n.vertices[s.b]);
    const Point p1 = a + s.ta, p2 = b + s.tb;
    const Point m01 = (a + p1) * 0.5, m12 = (p1 + p2) * 0.5, m23 = (p2 + b) * 0.5;
    const Point l = (m01 + m12) * 0.5, r = (m12 + m23) * 0.5, mid = (l + r) * 0.5;
    Vertex v;
    v.x = mid.x;
    v.y = mid.y;
    n.vertices.push_back(v);
    const std::uint64_t m = n.vertices.size() - 1;
    const Segment after{m, s.b, r - mid, m23 - b};
    s = Segment{s.a, m, m01 - a, l - mid};
    n.segments.push_back(after);
}

// The point's segments after its first leave it for a copy of it a little aside.
void split_point(VectorNetwork& n, std::uint64_t v) {
    Vertex copy = n.vertices[v];
    copy.x += 0.5;
    n.vertices.push_back(copy);
    bool first = true;
    for (Segment& s : n.segments) {
        if (s.a != v && s.b != v) continue;
        if (first) {
            first = false;
            continue;
        }
        if (s.a == v) s.a = n.vertices.size() - 1;
        if (s.b == v) s.b = n.vertices.size() - 1;
    }
}

// Sides of the nested squares bent far out past their corners (and one far in), and a hole's side
// bent out into the square around it: boxes reach past the points.
VectorNetwork bulging_of(VectorNetwork n) {
    n.segments[0].ta = {20, -45};
    n.segments[0].tb = {-20, -45};
    n.segments[1].ta = {30, 10};
    n.segments[2].ta = {-10, -60};
    n.segments[2].tb = {10, -60};
    n.segments[5].ta = {0, -25};
    return n;
}

// Segment i bent into an S reaching far past both its ends: on a star's side, well inside its box,
// past the box's edge.
void bend_out(VectorNetwork& n, std::uint64_t i) {
    n.segments[i].ta = {0, 120};
    n.segments[i].tb = {0, -120};
}

// A closed star of 16 points (radius 50, dents at 30) around (50, 50): most sides lie well inside
// its box.
VectorNetwork star() {
    VectorNetwork n;
    constexpr std::uint64_t count = 32;
    for (std::uint64_t i = 0; i < count; ++i) {
        const double a = static_cast<double>(i) * 2 * std::numbers::pi / count;
        const double r = i % 2 == 0 ? 50 : 30;
        Vertex v;
        v.x = 50 + r * std::cos(a);
        v.y = 50 + r * std::sin(a);
        n.vertices.push_back(v);
        n.segments.push_back({i, (i + 1) % count, {}, {}});
    }
    return n;
}

void bend_all(VectorNetwork& n) {
    for (std::size_t i = 0; i < n.segments.size(); ++i) {
        n.segments[i].ta = {1.5, static_cast<double>(i % 3)};
        n.segments[i].tb = {-1, 0.5};
    }
}

// A square with two holes, one of them holding a hole of its own.
VectorNetwork nested_squares() {
    VectorNetwork n;
    add_square(n, 0, 0, 100);
    add_square(n, 20, 20, 20);
    add_square(n, 60, 60, 20);
    add_square(n, 64, 64, 8);
    return n;
}

TEST(InteriorPoint, ScanLinesFindWhatFlatteningEverythingFinds) {
    VectorNetwork holes;
    add_square(holes, 0, 0, 100);
    add_square(holes, 20, 20, 20);
    add_square(holes, 60, 60, 20);
    VectorNetwork curved = holes;
    bend_all(curved);
    VectorNetwork bent = star();
    bend_out(bent, 5);
    bend_out(bent, 17);
    for (const VectorNetwork& n : {holes, curved, bulging_of(holes), star(), bent})
        for (const NetworkFace& f : doc_network_faces(n)) {
            const auto want = interior_over_everything(f.path);
            ASSERT_TRUE(want);
            EXPECT_EQ(doc_path_interior_point(f.path), want);
        }
}

// Each kind of edit on a few networks, traced from the network before it: what a fresh trace gives.
// Regions that match no face are rebuilt as the faces whose inner point the fill covers, as
// doc_network_fill_contains tells: a loop that doesn't close (its closing line counts), loops
// walked against their segments, and a fill that isn't finite (it covers nothing).
TEST(PaintFace, RebuiltRegionsAreTheFacesTheFillCovers) {
    const VectorNetwork grid = grid_of(4);  // 3 x 3 cells of 10; point 4y + x at (10x, 10y)
    // The segments from point to point along the list.
    const auto walk = [&](std::initializer_list<std::uint64_t> points) {
        std::vector<std::uint64_t> loop;
        for (auto p = points.begin(); p + 1 != points.end(); ++p)
            for (std::uint64_t i = 0; i < grid.segments.size(); ++i)
                if (const Segment& sg = grid.segments[i]; (sg.a == p[0] && sg.b == p[1]) || (sg.a == p[1] && sg.b == p[0]))
                    loop.push_back(i);
        return loop;
    };
    const auto corner = walk({0, 1, 2, 3, 7, 11, 15});
    auto back = corner;
    std::reverse(back.begin(), back.end());
    const auto outline = walk({0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 0});
    const auto middle_cell = walk({5, 6, 10, 9, 5});
    struct Case {
        const char* name;
        std::vector<Region> regions;
        std::function<void(VectorNetwork&)> edit;
    };
    // On the loop's last segment: what the loop counted before it counts for nothing.
    const auto nan_handle = [&](VectorNetwork& n) { n.segments[corner.back()].ta = {std::nan(""), 0}; };
    const std::vector<Case> cases{
        // Along the top and down the right side: the closing line runs back across the diagonal.
        {"an open corner", {Region{{corner}, WindingRule::nonZero}}, {}},
        {"the same walked back", {Region{{back}, WindingRule::evenOdd}}, {}},
        {"two loops, one inside the other", {Region{{outline, middle_cell}, WindingRule::nonZero}}, {}},
        {"the same even-odd", {Region{{outline, middle_cell}, WindingRule::evenOdd}}, {}},
        {"a fill that is not finite", {Region{{corner}, WindingRule::nonZero}}, nan_handle},
    };
    for (const Case& c : cases) {
        VectorNetwork n = grid;
        if (c.edit) c.edit(n);
        n.regions = c.regions;
        const auto faces = doc_network_faces(n);
        std::vector<Region> want;
        for (const NetworkFace& f : faces)
            if (const auto inner = doc_path_interior_point(f.path); inner && doc_network_fill_contains(n, *inner))
                want.push_back(Region{f.loops, f.loops.size() > 1 ? WindingRule::evenOdd : WindingRule::nonZero});
        // A fill click in the middle cell then adds it when the fill didn't cover it.
        const Point middle{15.5, 15.5};
        const auto at = doc_network_face_at(n, middle);
        ASSERT_TRUE(at) << c.name;
        const Region mid{at->loops, WindingRule::nonZero};
        if (std::ranges::find(want, mid) == want.end()) want.push_back(mid);
        EXPECT_EQ(doc_network_paint_face(n, middle, 1), 1) << c.name;
        EXPECT_EQ(n.regions, want) << c.name;
    }
}

TEST(FaceSet, EditsRetraceToWhatAFreshTraceGives) {
    const VectorNetwork grid = grid_of(4);
    const VectorNetwork holes = nested_squares();
    VectorNetwork curved = holes;
    bend_all(curved);
    VectorNetwork touching;
    add_square(touching, 0, 0, 10);
    add_square(touching, 10, 0, 10);
    touching.segments.push_back({1, 2, {}, {}});  // a bridge over the same points
    struct Fixture {
        const char* name;
        VectorNetwork net;
    };
    struct Edit {
        const char* name;
        std::function<void(VectorNetwork&)> apply;
    };
    const std::vector<Edit> edits{
        {"add a point", [](VectorNetwork& n) { add_point_on(n, 1); }},
        {"add a point on the last", [](VectorNetwork& n) { add_point_on(n, n.segments.size() - 1); }},
        // Several changed stretches of one boundary, with stretches that stand between them.
        {"add points on sides apart",
         [](VectorNetwork& n) {
             const std::size_t sides = n.segments.size();
             for (const std::size_t side : {std::size_t{0}, sides / 3, 2 * sides / 3}) add_point_on(n, side);
         }},
        {"move points apart",
         [](VectorNetwork& n) {
             n.vertices[1].y += 2;
             n.vertices[n.vertices.size() / 2].x -= 2;
         }},
        {"connect across", [](VectorNetwork& n) { n.segments.push_back({0, 2, {}, {}}); }},
        {"connect to the inside", [](VectorNetwork& n) { n.segments.push_back({0, 4, {}, {}}); }},
        {"connect a new point", [](VectorNetwork& n) { join_new_point(n, 0, 5, 5); }},
        {"delete a segment", [](VectorNetwork& n) { n.segments.erase(n.segments.begin() + 2); }},
        {"delete the last segment", [](VectorNetwork& n) { n.segments.pop_back(); }},
        {"delete a point",
         [](VectorNetwork& n) {
             n.vertices.pop_back();
         }},
        {"move a point", [](VectorNetwork& n) { n.vertices[1].x += 3; }},
        {"move a point across another segment", [](VectorNetwork& n) { n.vertices[5].y -= 30; }},
        {"move an inner square's point", [](VectorNetwork& n) { n.vertices[n.vertices.size() - 2].x += 1; }},
        {"bend a segment", [](VectorNetwork& n) { n.segments[0].ta = {3, 4}; }},
        {"bend a side out both ways", [](VectorNetwork& n) { bend_out(n, 5); }},
        {"split a point", [](VectorNetwork& n) { split_point(n, 1); }},
        {"split a point of a hole", [](VectorNetwork& n) { split_point(n, 5); }},
        {"close the split again",
         [](VectorNetwork& n) {
             split_point(n, 1);
             n.segments.push_back({1, n.vertices.size() - 1, {}, {}});
         }},
    };
    const std::vector<Fixture> fixtures{
        {"grid", grid}, {"holes", holes}, {"curved", curved}, {"bulging", bulging_of(holes)}, {"star", star()},
        {"touching", touching}};
    for (const Fixture& f : fixtures)
        for (const Edit& e : edits) {
            VectorNetwork n = f.net;
            expect_fresh(n, std::string(f.name) + " before " + e.name);
            e.apply(n);
            expect_fresh(n, std::string(f.name) + ": " + e.name);
            // And back to where it was.
            expect_fresh(f.net, std::string(f.name) + " after " + e.name);
        }
}

Loops sorted_key(Loops key) {
    for (auto& l : key) std::sort(l.begin(), l.end());
    std::sort(key.begin(), key.end());
    return key;
}

Region region_of_face(const NetworkFace& f) {
    return Region{f.loops, f.loops.size() > 1 ? WindingRule::evenOdd : WindingRule::nonZero};
}

// What a toggling click at p leaves, from the faces traced afresh: when any region is no face, the
// regions are first rebuilt as the faces whose inner point the fill covers.
std::vector<Region> painted_as_fresh(const VectorNetwork& n, const std::vector<NetworkFace>& fresh, Point p) {
    std::vector<Loops> keys;
    for (const NetworkFace& f : fresh) keys.push_back(sorted_key(f.loops));
    std::vector<Region> regions = n.regions;
    if (std::ranges::any_of(regions, [&](const Region& r) { return std::ranges::find(keys, sorted_key(r.loops)) == keys.end(); })) {
        regions.clear();
        for (const NetworkFace& f : fresh)
            if (const auto inner = doc_path_interior_point(f.path); inner && doc_network_fill_contains(n, *inner))
                regions.push_back(region_of_face(f));
    }
    std::optional<std::size_t> under;
    for (std::size_t j = 0; j < fresh.size(); ++j)
        if (path_winding(fresh[j].path, p) % 2 != 0 && (!under || fresh[j].area < fresh[*under].area)) under = j;
    if (!under) return n.regions;
    const auto it = std::ranges::find_if(regions, [&](const Region& r) { return sorted_key(r.loops) == keys[*under]; });
    if (it != regions.end()) regions.erase(it);
    else regions.push_back(region_of_face(fresh[*under]));
    return regions;
}

// A closed wavy path of `count` curved segments, its handles along it.
VectorNetwork wavy(std::uint64_t count) {
    VectorNetwork n;
    for (std::uint64_t i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count);
        Vertex v;
        v.x = 100 + (80 + 4 * std::sin(12 * a)) * std::cos(a);
        v.y = 100 + (80 + 4 * std::sin(12 * a)) * std::sin(a);
        n.vertices.push_back(v);
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const Point third = (doc_vertex_pos(n.vertices[(i + 1) % count]) - doc_vertex_pos(n.vertices[i])) * (1.0 / 3);
        n.segments.push_back({i, (i + 1) % count, third, third * -1});
    }
    return n;
}

// Filled faces traced before an edit, painted after it: the regions the click leaves are those a
// fresh trace gives, where the filled faces stand, are cut in two, move, bend or all move alike (a
// region kept as the face it was is read from that face's outline), with every face or every other
// one filled, their loops as traced, from another segment or walked back.
TEST(PaintFace, RegionsPaintedAfterEachKindOfEditAreWhatAFreshTraceGives) {
    const VectorNetwork holes = nested_squares();
    VectorNetwork curved = holes;
    bend_all(curved);
    struct Edit {
        const char* name;
        std::function<void(VectorNetwork&)> apply;
    };
    const std::vector<Edit> edits{
        {"nothing", [](VectorNetwork&) {}},
        {"connect across", [](VectorNetwork& n) { n.segments.push_back({0, 2, {}, {}}); }},
        {"connect halfway round", [](VectorNetwork& n) { n.segments.push_back({1, n.vertices.size() / 2 + 1, {}, {}}); }},
        {"connect to the inside", [](VectorNetwork& n) { n.segments.push_back({0, 4, {}, {}}); }},
        {"add a point", [](VectorNetwork& n) { add_point_on(n, 1); }},
        {"move a point", [](VectorNetwork& n) { n.vertices[1].x += 3; }},
        {"move a point across another segment", [](VectorNetwork& n) { n.vertices[5].y -= 30; }},
        {"bend a segment", [](VectorNetwork& n) { n.segments[0].ta = {3, 40}; }},
        {"split a point", [](VectorNetwork& n) { split_point(n, 1); }},
        {"round a corner", [](VectorNetwork& n) { n.vertices[2].radius = 4; }},
        // Every point moved by one offset, as refitting the layer's box moves them.
        {"move every point alike",
         [](VectorNetwork& n) {
             for (Vertex& v : n.vertices) {
                 v.x -= 7.3;
                 v.y += 3.1;
             }
         }},
        {"connect across, every point moved alike",
         [](VectorNetwork& n) {
             n.segments.push_back({0, 2, {}, {}});
             for (Vertex& v : n.vertices) {
                 v.x -= 7.3;
                 v.y += 3.1;
             }
         }},
    };
    struct Fixture {
        const char* name;
        VectorNetwork net;
    };
    // Every face or every other one, as traced or with its loops from another segment or walked back;
    // or every face twice, the second walked back (a fill that cancels out: nothing filled).
    struct Filling {
        const char* name;
        std::size_t every;
        std::size_t turn;
        bool back;
        bool twice;
    };
    const std::vector<Filling> fillings{{"every face", 1, 0, false, false},
                                        {"every other face", 2, 0, false, false},
                                        {"every face from another segment", 1, 3, false, false},
                                        {"every other face walked back", 2, 1, true, false},
                                        {"every face twice, once walked back", 1, 0, true, true}};
    const std::vector<Fixture> fixtures{{"grid", grid_of(4)},       {"holes", holes},   {"curved", curved},
                                        {"bulging", bulging_of(holes)}, {"star", star()}, {"wavy", wavy(120)}};
    for (const Fixture& f : fixtures)
        for (const Edit& e : edits)
            for (const Filling& fill : fillings) {
                const std::string what = std::string(f.name) + ", " + e.name + ", " + fill.name;
                VectorNetwork n = f.net;
                const auto before = doc_network_faces(n);
                for (std::size_t i = 0; i < before.size(); i += fill.every) {
                    Region r = region_of_face(before[i]);
                    for (auto& l : r.loops)
                        std::rotate(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(fill.turn % l.size()), l.end());
                    if (fill.twice) n.regions.push_back(r);
                    if (fill.back)
                        for (auto& l : r.loops) std::reverse(l.begin(), l.end());
                    n.regions.push_back(std::move(r));
                }
                (void)doc_network_face_set(n);
                e.apply(n);
                // A split star has no face left to click.
                const auto fresh = doc_network_faces(n);
                for (std::size_t i = 0; i < fresh.size(); ++i) {
                    const Point click = doc_path_interior_point(fresh[i].path).value();
                    VectorNetwork painted = n;
                    EXPECT_NE(doc_network_paint_face(painted, click, 2), 2) << what << ", face " << i;
                    EXPECT_EQ(painted.regions, painted_as_fresh(n, fresh, click)) << what << ", face " << i;
                }
            }
}

// Edits one after another, each traced from the state the last one left (patched there): what a
// fresh trace gives at every step, also where a patch lands on the run the one before added.
TEST(FaceSet, EditsInTurnRetraceToWhatAFreshTraceGives) {
    struct Step {
        const char* name;
        std::function<void(VectorNetwork&)> apply;
    };
    const std::vector<Step> steps{
        {"add a point on side 5", [](VectorNetwork& n) { add_point_on(n, 5); }},
        {"bend side 20", [](VectorNetwork& n) { n.segments[20].ta = {-4, 3}; }},
        {"bend the added side out", [](VectorNetwork& n) { bend_out(n, n.segments.size() - 1); }},
        {"add a point on side 2", [](VectorNetwork& n) { add_point_on(n, 2); }},
        {"bend side 5 back", [](VectorNetwork& n) { n.segments[5].ta = {}; }},
        {"move point 25", [](VectorNetwork& n) { n.vertices[25].x += 2.5; }},
        {"add a point on the added side", [](VectorNetwork& n) { add_point_on(n, 32); }},
    };
    for (const VectorNetwork& start : {star(), bulging_of(star())}) {
        VectorNetwork n = start;
        expect_fresh(n, "start");
        for (const Step& s : steps) {
            s.apply(n);
            expect_fresh(n, s.name);
        }
    }
}

// The outline moved as refitting the layer's box moves it: every point less the points' top left.
// Returns the offset.
Point refit(VectorNetwork& n) {
    Point low{INFINITY, INFINITY};
    for (const Vertex& v : n.vertices) low = {std::min(low.x, v.x), std::min(low.y, v.y)};
    for (Vertex& v : n.vertices) {
        v.x -= low.x;
        v.y -= low.y;
    }
    return low * -1;
}

void offset(VectorNetwork& n, Point by) {
    for (Vertex& v : n.vertices) {
        v.x += by.x;
        v.y += by.y;
    }
}

// The next trace starts afresh: it can't come from a network of more points.
void forget_faces() {
    VectorNetwork many;
    many.vertices.resize(1000);
    (void)doc_network_face_set(many);
}

// Segments added one after another between separate parts (squares holed in a square, one beside
// it), each traced from the state the last one left: the parts they join, the holes those cut and
// the holes' order in the faces around them are what a fresh trace gives at every step.
TEST(FaceSet, SegmentsJoiningPartsInTurnRetraceToWhatAFreshTraceGives) {
    struct Step {
        const char* name;
        std::function<void(VectorNetwork&)> apply;
    };
    // Square k's first point is 4k (the outer square is 0, then three inside it, one beside it).
    const auto join = [](std::uint64_t a, std::uint64_t b) {
        return [a, b](VectorNetwork& n) { n.segments.push_back({a, b, {}, {}}); };
    };
    const std::vector<Step> steps{
        {"join the first hole to the third", join(4 + 2, 12)},
        {"join the second hole to the outer square", join(8, 2)},
        {"join the square beside to the outer square", join(16 + 3, 1)},
        {"a chord inside the first hole", join(4, 4 + 2)},
        {"a point beside joined to the third hole", [](VectorNetwork& n) { join_new_point(n, 12 + 1, 85, 85); }},
        {"join the third hole to the second", join(12 + 3, 8 + 1)},
    };
    VectorNetwork n;
    (void)add_square(n, 0, 0, 100);
    (void)add_square(n, 10, 10, 20);
    (void)add_square(n, 40, 40, 20);
    (void)add_square(n, 70, 10, 20);
    (void)add_square(n, 200, 0, 20);
    forget_faces();
    expect_fresh(n, "start");
    for (const Step& s : steps) {
        s.apply(n);
        expect_fresh(n, s.name);
    }
}

bool near(double a, double b) { return std::abs(a - b) <= 1e-9 * (1 + std::abs(a) + std::abs(b)); }
bool near(Point a, Point b) { return near(a.x, b.x) && near(a.y, b.y); }

// Points added one after another on one outline: each splice keeps the new segments of the ones
// before, until they are many and the rows are built afresh; every step clicks as a fresh trace.
TEST(FaceSet, ManyPointsAddedInTurnRetraceToWhatAFreshTraceGives) {
    for (const VectorNetwork& start : {star(), bulging_of(star())}) {
        VectorNetwork n = start;
        expect_fresh(n, "start");
        for (std::uint64_t k = 0; k < 40; ++k) {
            const std::uint64_t side = (7 * k) % n.segments.size();
            add_point_on(n, side);
            expect_fresh(n, "point " + std::to_string(k) + " on side " + std::to_string(side));
        }
    }
}

// The kept set of `n`, moved by its offset, has the fresh trace's faces in its order with the same
// loops and keys, and their areas, outlines and boxes up to the rounding of an offset; a click
// inside each fresh face fills that face's loops alone. Returns whether any face of the set before
// (`before`) was kept as it stood (the same shared face), its offset grown by `shift`, rather than traced again.
bool expect_fresh_up_to_shift(const VectorNetwork& n, Point shift, const std::string& what,
                              const NetworkFaceSet* before = nullptr) {
    const auto kept = doc_network_face_set(n);
    const auto fresh = doc_network_faces(n);
    EXPECT_EQ(kept->size(), fresh.size()) << what;
    if (kept->size() != fresh.size()) return false;
    const Point at_offset = kept->offset;
    bool moved = false;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const NetworkFace& k = kept->face(i);
        const NetworkFace& f = fresh[i];
        const std::string at = what + " face " + std::to_string(i);
        EXPECT_EQ(k.loops, f.loops) << at;
        EXPECT_TRUE(near(k.area, f.area)) << at << ": " << k.area << " against " << f.area;
        const auto& ke = k.path.elements();
        const auto& fe = f.path.elements();
        EXPECT_EQ(ke.size(), fe.size()) << at;
        for (std::size_t j = 0; j < std::min(ke.size(), fe.size()); ++j) {
            EXPECT_EQ(ke[j].kind, fe[j].kind) << at;
            for (int q = 0; q < fe[j].point_count(); ++q)
                EXPECT_TRUE(near(ke[j].p[static_cast<std::size_t>(q)] + at_offset, fe[j].p[static_cast<std::size_t>(q)]))
                    << at << " element " << j;
        }
        Loops key = f.loops;
        for (auto& l : key) std::sort(l.begin(), l.end());
        std::sort(key.begin(), key.end());
        EXPECT_EQ(kept->key(i), key) << at;
        const Rect b = kept->box(i);
        const Rect fb = path_bbox(f.path).value();
        EXPECT_TRUE(near(Point{b.x0, b.y0} + at_offset, Point{fb.x0, fb.y0}) &&
                    near(Point{b.x1, b.y1} + at_offset, Point{fb.x1, fb.y1}))
            << at;
        if (before && !(shift == Point{}) && near(kept->offset - before->offset, shift))
            moved = moved || std::ranges::find(before->entries, kept->entries[i]) != before->entries.end();
        expect_click_fills(n, fresh, i, at);
        // Regions that match no face (a face's one loop twice) are rebuilt first from what they
        // fill: that face is filled, so a click inside it empties it.
        const Point inside = doc_path_interior_point(f.path).value();
        if (f.loops.size() == 1 && doc_network_face_at(n, inside).value().loops == f.loops) {
            VectorNetwork doubled = n;
            doubled.regions = {Region{{f.loops[0], f.loops[0]}, WindingRule::nonZero}};
            EXPECT_EQ(doc_network_paint_face(doubled, inside, 2), 0) << at;
        }
    }
    expect_faces_under(n, fresh, what);
    return moved;
}

// Each edit on shapes of several faces standing off the origin, then the box refitted (which moves
// every point by the same offset): traced from the state before, the faces are the fresh ones, and
// on the grid, where an edit inside it leaves the other cells, those are the earlier ones moved by
// the offset. (An edit on the outline of a part changes its outer boundary, the hole it cuts in
// whatever holds it, and every face is finished again.)
TEST(FaceSet, EditsWithTheBoxRefittedRetraceToWhatAFreshTraceGives) {
    const Point away{123.456789, 98.7654321};  // no sum with it is exact
    const VectorNetwork grid = grid_of(5);
    const VectorNetwork holes = nested_squares();
    VectorNetwork curved = holes;
    bend_all(curved);
    VectorNetwork touching;
    add_square(touching, 0, 0, 10);
    add_square(touching, 10, 0, 10);
    add_square(touching, 0, 10, 10);
    touching.segments.push_back({1, 2, {}, {}});
    struct Fixture {
        const char* name;
        VectorNetwork net;
        bool keeps_cells;
    };
    struct Edit {
        const char* name;
        std::function<void(VectorNetwork&)> apply;
        // Where the grid's other cells stay, with the outline around them: they are kept.
        bool grid_keeps;
    };
    const std::vector<Edit> edits{
        {"nothing but the refit", [](VectorNetwork&) {}, true},
        {"connect two inner points", [](VectorNetwork& n) { n.segments.push_back({6, 12 % n.vertices.size(), {}, {}}); },
         true},
        {"move an inner point", [](VectorNetwork& n) { n.vertices[12 % n.vertices.size()].y += 3; }, true},
        {"add a point", [](VectorNetwork& n) { add_point_on(n, 1); }, false},
        {"add a point on the last", [](VectorNetwork& n) { add_point_on(n, n.segments.size() - 1); }, false},
        {"connect across", [](VectorNetwork& n) { n.segments.push_back({0, 2, {}, {}}); }, false},
        {"connect to the inside", [](VectorNetwork& n) { n.segments.push_back({1, 6, {}, {}}); }, false},
        {"connect a new point out past the top left",
         [](VectorNetwork& n) { join_new_point(n, 0, n.vertices[0].x - 7.3, n.vertices[0].y - 3.1); },
         false},
        {"move the first point out past the top left", [](VectorNetwork& n) { n.vertices[0].x -= 4.5; }, false},
        {"move a point", [](VectorNetwork& n) { n.vertices[1].y += 3; }, false},
        {"bend a segment", [](VectorNetwork& n) { n.segments[0].ta = {3, 4}; }, false},
        {"bend a side out both ways", [](VectorNetwork& n) { bend_out(n, 5); }, false},
        {"split a point", [](VectorNetwork& n) { split_point(n, 1); }, false},
        {"delete a segment", [](VectorNetwork& n) { n.segments.erase(n.segments.begin() + 2); }, false},
        {"delete a point", [](VectorNetwork& n) { n.vertices.pop_back(); }, false},
    };
    const std::vector<Fixture> fixtures{{"grid", grid, true},
                                        {"holes", holes, false},
                                        {"curved", curved, false},
                                        {"bulging", bulging_of(holes), false},
                                        {"star", star(), false},
                                        {"touching", touching, false}};
    for (const Fixture& f : fixtures)
        for (const Edit& e : edits) {
            forget_faces();
            VectorNetwork n = f.net;
            offset(n, away);
            const std::string what = std::string(f.name) + ": " + e.name;
            expect_fresh_up_to_shift(n, {}, what + " (before)");
            const auto before = doc_network_face_set(n);
            e.apply(n);
            const Point shift = refit(n);
            const bool moved = expect_fresh_up_to_shift(n, shift, what, before.get());
            if (f.keeps_cells && e.grid_keeps) {
                EXPECT_TRUE(moved) << what << ": the kept cells were traced again";
            }
            // A second edit from there, without a refit, retraces from the moved set.
            VectorNetwork again = n;
            again.vertices[2].x += 1;
            expect_fresh_up_to_shift(again, {}, what + ", then a point moved");
            // And a second refit on that: the offset grows again.
            const auto moved_once = doc_network_face_set(again);
            again.vertices[0].x -= 2;
            again.vertices[0].y -= 2;
            const Point second = refit(again);
            expect_fresh_up_to_shift(again, second, what + ", then refitted again", moved_once.get());
        }
}

// A chord joining two points of one closed outline cuts its face in two, each half a stretch of the
// earlier outline and the chord. Traced from the face before, both halves are what a fresh trace
// gives (loops, keys, areas, paths, boxes, a click inside each), wherever the chord's ends lie on the
// outline (round its first point too, or two sides apart), straight or bent, on straight or curved
// sides and with a hole in one half; with the box refitted after it; and through edits on the halves
// after it, each traced from the one before.
TEST(FaceSet, AChordCuttingAFaceInTwoRetracesToWhatAFreshTraceGives) {
    // The star's sides bowed out a little: each meets its points near its straight direction, so a
    // chord between two tips still leaves them inside.
    VectorNetwork curved = star();
    for (Segment& sg : curved.segments) {
        const Point a = doc_vertex_pos(curved.vertices[sg.a]), b = doc_vertex_pos(curved.vertices[sg.b]);
        const Point d = b - a, mid = (a + b) * 0.5;
        Point out{-d.y, d.x};
        if (out.x * (mid.x - 50) + out.y * (mid.y - 50) < 0) out = out * -1;
        sg.ta = d * (1.0 / 3) + out * 0.08;
        sg.tb = d * (-1.0 / 3) + out * 0.08;
    }
    VectorNetwork holed = star();
    add_square(holed, 40, 55, 8);
    struct Chord {
        const char* name;
        std::uint64_t a, b;
        Point ta, tb;
    };
    const std::vector<Chord> chords{
        {"across the middle", 0, 16, {}, {}},
        {"round the first point", 21, 5, {}, {}},
        {"two sides apart round the first point", 31, 1, {}, {}},
        {"two sides apart", 9, 11, {}, {}},
        {"bent", 4, 20, {-8, -10}, {10, 8}},
    };
    struct Fixture {
        const char* name;
        VectorNetwork net;
    };
    const std::vector<Fixture> fixtures{{"star", star()}, {"curved star", curved}, {"star with a hole", holed}};
    for (const Fixture& f : fixtures)
        for (const Chord& c : chords) {
            const std::string what = std::string(f.name) + ", chord " + c.name;
            VectorNetwork n = f.net;
            expect_fresh(n, what + " (before)");
            n.segments.push_back({c.a, c.b, c.ta, c.tb});
            const std::uint64_t chord = n.segments.size() - 1;
            expect_fresh(n, what);
            ASSERT_EQ(doc_network_faces(n).size(), doc_network_faces(f.net).size() + 1) << what;
            add_point_on(n, chord);
            expect_fresh(n, what + ", then a point on the chord");
            n.vertices[(c.a + 1) % 32].x += 1.5;
            expect_fresh(n, what + ", then a point of one half moved");
            add_point_on(n, (c.b + 1) % 32);
            expect_fresh(n, what + ", then a point on the other half");
            n.segments.push_back({(c.b + 2) % 32, (c.a + 30) % 32, {}, {}});
            expect_fresh(n, what + ", then the other half cut again");

            forget_faces();
            VectorNetwork r = f.net;
            offset(r, {123.456789, 98.7654321});
            expect_fresh_up_to_shift(r, {}, what + " (before, off the origin)");
            r.segments.push_back({c.a, c.b, c.ta, c.tb});
            const Point shift = refit(r);
            expect_fresh_up_to_shift(r, shift, what + " with the box refitted");
        }
    // A square with a triangle inside hung on its corner (2): the face between passes that corner
    // twice. A chord cutting off the opposite corner leaves the half whose first side leaves that
    // corner: its outline is two loops there, not one.
    VectorNetwork pinched;
    for (Point q : {Point{0, 0}, Point{100, 0}, Point{100, 100}, Point{0, 100}, Point{80, 90}, Point{90, 80}}) {
        Vertex v;
        v.x = q.x;
        v.y = q.y;
        pinched.vertices.push_back(v);
    }
    pinched.segments = {{3, 0, {}, {}}, {0, 1, {}, {}}, {2, 3, {}, {}}, {1, 2, {}, {}},
                        {2, 4, {}, {}}, {4, 5, {}, {}}, {5, 2, {}, {}}};
    expect_fresh(pinched, "pinched (before)");
    pinched.segments.push_back({1, 3, {}, {}});
    expect_fresh(pinched, "pinched, the corner cut off");
    EXPECT_EQ(doc_network_faces(pinched).size(), 3U);
}

// The wavy outline with each segment bowed out from its middle (its extremes lie between points),
// moved by `by`, appended to n; returns its first point.
std::uint64_t add_wavy(VectorNetwork& n, std::uint64_t count, Point by) {
    VectorNetwork w = wavy(count);
    for (Segment& sg : w.segments) {
        const Point mid = (doc_vertex_pos(w.vertices[sg.a]) + doc_vertex_pos(w.vertices[sg.b])) * 0.5 - Point{100, 100};
        const Point out = mid * (1.0 / std::max(length(mid), 1e-9));
        sg.ta = sg.ta + out * 0.6;
        sg.tb = sg.tb + out * 0.6;
    }
    const std::uint64_t v0 = n.vertices.size();
    for (Vertex v : w.vertices) {
        v.x += by.x;
        v.y += by.y;
        n.vertices.push_back(v);
    }
    for (Segment sg : w.segments) {
        sg.a += v0;
        sg.b += v0;
        n.segments.push_back(sg);
    }
    return v0;
}

// Long outlines (each face hundreds of segments) filled, traced, then a chord added: a click in each
// face just after the chord, from the trace before it, leaves the regions a fresh trace gives, and
// the faces, keys and boxes are the fresh ones. The chord runs across a face, across a face with a
// hole, along a face's edge (bowed in and out), from a hole to its outline and between two outlines.
TEST(PaintFace, AClickJustAfterAChordFillsWhatAFreshTraceGives) {
    constexpr std::uint64_t kCount = 400;
    struct Case {
        const char* name;
        std::function<VectorNetwork()> make;
        Segment chord;
    };
    const auto one = [] {
        VectorNetwork n;
        add_wavy(n, kCount, {});
        return n;
    };
    const auto holed = [&] {
        VectorNetwork n = one();
        add_square(n, 95, 130, 20);
        return n;
    };
    const auto two = [&] {
        VectorNetwork n = one();
        add_wavy(n, kCount / 2, {200, 10});
        return n;
    };
    const Point in{-30, 10};
    const std::vector<Case> cases{
        {"across one face", one, {0, kCount / 2, {}, {}}},
        {"across one face, bent", one, {kCount / 8, kCount * 5 / 8, {-40, 30}, {20, -50}}},
        {"across one face, off its middle", one, {kCount / 3, kCount * 3 / 4 + 5, {}, {}}},
        {"across a face with a hole", holed, {kCount / 4, kCount * 3 / 4 + 1, {}, {}}},
        {"along a face's edge, bowed in", one, {10, 11, in, in}},
        {"along a face's edge, bowed out", one, {10, 11, in * -1, in * -1}},
        {"from a hole to its outline", holed, {kCount, kCount / 4, {}, {}}},
        {"between two outlines", two, {0, kCount + kCount / 4, {}, {}}},
    };
    struct Filling {
        const char* name;
        std::size_t every;
    };
    const std::vector<Filling> fillings{{"every face", 1}, {"every other face", 2}, {"the last face", 100}};
    for (const Case& c : cases)
        for (const Filling& fill : fillings) {
            const std::string what = std::string(c.name) + ", " + fill.name;
            VectorNetwork before = c.make();
            const auto faces = doc_network_faces(before);
            for (std::size_t i = 0; i < faces.size(); ++i)
                if ((faces.size() - 1 - i) % fill.every == 0) before.regions.push_back(region_of_face(faces[i]));
            VectorNetwork after = before;
            after.segments.push_back(c.chord);
            const auto fresh = doc_network_faces(after);
            for (std::size_t i = 0; i < fresh.size(); ++i) {
                const Point click = doc_path_interior_point(fresh[i].path).value();
                forget_faces();
                (void)doc_network_face_set(before);
                VectorNetwork painted = after;
                EXPECT_NE(doc_network_paint_face(painted, click, 2), 2) << what << ", face " << i;
                EXPECT_EQ(painted.regions, painted_as_fresh(after, fresh, click)) << what << ", face " << i;
            }
            forget_faces();
            (void)doc_network_face_set(before);
            expect_fresh(after, what);
        }
}

// Random edits of a grid network: the kept face set always equals the faces traced afresh, and a
// drag painted at once leaves the regions that the same points clicked one by one leave.
TEST(FaceSet, KeptFacesMatchFreshOnesOverRandomEdits) {
    std::uint64_t seed = 59;
    auto next = [&](std::uint64_t n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return (seed >> 33) % n;
    };
    VectorNetwork n = grid_of(5);
    const VectorNetwork start = n;
    for (int step = 0; step < 600; ++step) {
        switch (next(9)) {
            case 0:  // move a point, now and then back where it was
                if (const auto at = next(n.vertices.size()); next(3) == 0 && at < start.vertices.size()) {
                    n.vertices[at] = start.vertices[at];
                } else {
                    Vertex& v = n.vertices[at];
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
            case 5:  // a point added on a segment
                if (!n.segments.empty() && n.segments.size() < 200) add_point_on(n, next(n.segments.size()));
                break;
            case 6:  // a point split in two
                if (n.vertices.size() < 200) split_point(n, next(n.vertices.size()));
                break;
            case 7:  // a new point joined to one
                if (n.vertices.size() < 200) {
                    Vertex v;
                    v.x = static_cast<double>(next(50)) - 3.5;
                    v.y = static_cast<double>(next(50)) - 3.5;
                    n.vertices.push_back(v);
                    n.segments.push_back({next(n.vertices.size() - 1), n.vertices.size() - 1, {}, {}});
                }
                break;
            default:  // only the regions change: the kept set must still be the one in use
                n.regions.clear();
                break;
        }
        expect_fresh(n, "step " + std::to_string(step));
        const auto set = doc_network_face_set(n);
        ASSERT_EQ(faces_of(*set), doc_network_faces(n)) << "step " << step;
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
