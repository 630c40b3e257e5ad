#pragma once
// Sweep-line path booleans: the planar arrangement of closed paths with the winding number of every input on both
// sides of every segment, the contours of regions selected from those numbers, and the boolean operation of two
// paths built on it.
//
// Geometry is snapped to a grid whose step is the accuracy, and all topology is decided by exact integer predicates,
// so shared edges, collinear overlaps, touching vertices and tangencies come out consistent. Curves are flattened for
// the sweep only: output contours keep the input's curve pieces (split at crossings), so a union of two circles is
// made of cubic arcs.
//
// Orientation of output contours (x right, y up terms): the selected region lies to the left of travel, so outer
// contours have positive shoelace area and holes negative. In y-down page space outers therefore run clockwise.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/curves/point.hpp"

namespace zelto {

enum class SweepFillRule : std::uint8_t { EvenOdd, NonZero };

// The operator of a two-path boolean, numbered as stored.
enum class PathOp : std::uint8_t { Union = 0, Intersection = 1, Difference = 2, Exclusion = 3 };

// Winding numbers of the inputs on one side of a segment, ascending by input index; inputs not listed wind zero.
struct WindingNumbers {
    std::span<const std::pair<std::uint32_t, std::int32_t>> entries;

    std::int32_t of(std::uint32_t index) const;
    // The inside test of one input under a fill rule.
    bool inside(std::uint32_t index, SweepFillRule rule) const;
};

// One closed contour of a region.
struct SweepContour {
    BezPath path;  // move-to, segments, close-path
    bool outer = true;
    // Index (in the same list) of the innermost contour enclosing this one: an outer's parent is a hole, a hole's
    // parent is its outer. None for top-level outers.
    std::optional<std::size_t> parent;
};

// A live segment of the arrangement (one on which some input's winding number changes).
struct ArrangementSegment {
    Point from, to;
    // Winding classes of the sides to the left and to the right of from→to (x right, y up).
    std::uint32_t left_class = 0;
    std::uint32_t right_class = 0;
};

struct SweepInput {
    const BezPath* path = nullptr;
    std::uint32_t index = 0;
};

class SweepArrangement {
public:
    // Every subpath counts as closed. Fails on non-finite coordinates, an accuracy that is not positive and finite,
    // coordinates too far out for the accuracy, or snapping that does not settle.
    [[nodiscard]] static std::expected<SweepArrangement, std::string> build(std::span<const SweepInput> inputs, double accuracy);

    // The grid step in use: the largest power of two not above the accuracy asked for.
    double accuracy() const;
    std::span<const ArrangementSegment> segments() const;

    // Distinct winding vectors ("classes") found on the sides of live segments; class 0 is all zeros, the outside.
    std::size_t class_count() const;
    WindingNumbers winding(std::uint32_t cls) const;

    // Contours of the region where the predicate holds. A predicate that holds on class 0 selects the unbounded
    // outside too; its boundary then comes back as holes without a parent.
    std::vector<SweepContour> contours(const std::function<bool(const WindingNumbers&)>& select) const;
    // Same, with the selection given per class (`selected[c]` non-zero); optionally only the listed segments (by
    // position in segments()) are considered, which must include every segment between selected and other classes.
    std::vector<SweepContour> contours_of_classes(std::span<const char> selected) const;
    std::vector<SweepContour> contours_of_classes(std::span<const char> selected,
                                                  std::span<const std::uint32_t> segment_ids) const;

    struct Data;

private:
    explicit SweepArrangement(std::shared_ptr<const Data> d) : d_(std::move(d)) {}
    std::shared_ptr<const Data> d_;
};

// The boolean of two paths, the fill rule applied to both. The accuracy is max(2^-46 × the largest absolute
// coordinate of both bounding boxes, 1e-6). Contours come outer first, each followed by its holes.
[[nodiscard]] std::expected<std::vector<SweepContour>, std::string> sweep_boolean(const BezPath& a, const BezPath& b,
                                                                                 SweepFillRule rule, PathOp op);

}  // namespace zelto
