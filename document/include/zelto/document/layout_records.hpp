/*
 * Holds layout settings as plain values and places nothing itself. Node stores them in different
 * ways: Constraints sit inline, AutoLayout and ChildLayout in shared records that are unshared on
 * write, and LayoutGrid lists inside the shared NodeExtras. AutoLayout and ChildLayout are
 * separate fields of a layer, so one layer can carry both.
 */
#pragma once
// Auto layout, child layout, constraints and layout grids.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/document/color.hpp"

namespace zelto {

enum class LayoutMode : std::uint8_t { horizontal, vertical, grid };
enum class MainAlign : std::uint8_t { min, center, max, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAlign : std::uint8_t { min, center, max, baseline };
enum class ContentAlign : std::uint8_t { auto_, spaceBetween };  // "auto"
enum class Sizing : std::uint8_t { fixed, hug, fill };
enum class CellAlign : std::uint8_t { min, center, max };
enum class HConstraint : std::uint8_t { left, right, leftRight, center, scale };
enum class VConstraint : std::uint8_t { top, bottom, topBottom, center, scale };
// Separate from LayoutMode::grid: this is the kind of a LayoutGrid, while that is a mode of
// AutoLayout.
enum class GridKind : std::uint8_t { grid, columns, rows };
enum class GridAlign : std::uint8_t { stretch, min, center, max };

struct GridTrack {
    Sizing sizing = Sizing::fixed;
    double value = 0;

    friend bool operator==(const GridTrack&, const GridTrack&) = default;
};

// Node wraps this in an optional, so a layer without auto layout differs from one that holds these
// defaults.
struct AutoLayout {
    LayoutMode mode = LayoutMode::horizontal;
    bool wrap = false;
    double gap = 10;
    double cross_gap = 10;
    // Left and right are elements 3 and 1: {10, 20, 30, 40} takes 40 + 20 = 60 across and 10 + 30
    // = 40 down.
    std::array<double, 4> padding{10, 10, 10, 10};  // top, right, bottom, left
    MainAlign main_align = MainAlign::min;
    CrossAlign cross_align = CrossAlign::min;
    ContentAlign content_align = ContentAlign::auto_;
    // Nothing in the record ties the counts to the track lists: by default there are 2 columns
    // while column_tracks is empty, so check a list's length before indexing it by column. The
    // kMaxGridTracks limit of 1000 isn't enforced here either.
    std::uint32_t grid_columns = 2;
    std::uint32_t grid_rows = 2;
    std::vector<GridTrack> column_tracks;
    std::vector<GridTrack> row_tracks;
    bool strokes_included = true;
    bool reverse_z = false;

    friend bool operator==(const AutoLayout&, const AutoLayout&) = default;
};

struct ChildLayout {
    Sizing sizing_h = Sizing::fixed;
    Sizing sizing_v = Sizing::fixed;
    bool absolute = false;
    // An absent limit and a limit of 0 compare unequal, so writing 0 over an empty one changes the
    // record.
    std::optional<double> min_w;
    std::optional<double> max_w;
    std::optional<double> min_h;
    std::optional<double> max_h;
    std::optional<std::uint32_t> grid_column;
    std::optional<std::uint32_t> grid_row;
    std::uint32_t grid_column_span = 0;
    std::uint32_t grid_row_span = 0;
    std::optional<CellAlign> grid_align_h;
    std::optional<CellAlign> grid_align_v;

    friend bool operator==(const ChildLayout&, const ChildLayout&) = default;
};

struct Constraints {
    HConstraint horizontal = HConstraint::left;
    VConstraint vertical = VConstraint::top;

    friend bool operator==(const Constraints&, const Constraints&) = default;
};

struct LayoutGrid {
    GridKind kind = GridKind::grid;
    double size = 10;
    std::uint32_t count = 5;
    double gutter = 20;
    double offset = 0;
    GridAlign align = GridAlign::stretch;
    Color color{1, 0, 0, 0.1f};
    bool visible = true;

    friend bool operator==(const LayoutGrid&, const LayoutGrid&) = default;
};

bool doc_child_layout_is_default(const ChildLayout& c);
bool doc_auto_layout_eq(const AutoLayout& a, const AutoLayout& b);
bool doc_child_layout_eq(const ChildLayout& a, const ChildLayout& b);

}  // namespace zelto
