/*
 * Tests whether stroke and child layout records hold only default values, and compares records
 * through their own equality operators.
 */
#include "zelto/document/layout_records.hpp"
#include "zelto/document/stroke.hpp"

namespace zelto {

// A new field in the record needs a test here, or a changed value would still count as default.
bool doc_stroke_props_is_default(const StrokeProps& s) {
    return s.weight == 1 && s.miter_limit == 4 && s.align == StrokeAlign::Inside && !s.sides &&
           s.cap_start == StrokeCap::None && s.cap_end == StrokeCap::None && s.join == StrokeJoin::Miter &&
           s.dashes.empty() && !s.width_profile && !s.brush;
}

bool doc_stroke_props_eq(const StrokeProps& a, const StrokeProps& b) { return a == b; }

// A grid span of 0 means unset here, so an explicit span of 1 is not default.
bool doc_child_layout_is_default(const ChildLayout& c) {
    return c.sizing_h == Sizing::fixed && c.sizing_v == Sizing::fixed && !c.absolute && !c.min_w && !c.max_w &&
           !c.min_h && !c.max_h && !c.grid_column && !c.grid_row && c.grid_column_span == 0 &&
           c.grid_row_span == 0 && !c.grid_align_h && !c.grid_align_v;
}

bool doc_auto_layout_eq(const AutoLayout& a, const AutoLayout& b) { return a == b; }

bool doc_child_layout_eq(const ChildLayout& a, const ChildLayout& b) { return a == b; }

}  // namespace zelto
