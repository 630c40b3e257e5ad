#pragma once
// Stroked layers for the Stroke section's settings: each made with one black solid stroke of the weight
// asked for, in whole frames of the Design tab's lower sections.
#include <utility>

#include "panels/right/design/section_frames.hpp"
#include "zelto/document/paint.hpp"

namespace zelto::shell::test {

struct StrokeFrames : SectionFrames {
    NodeId stroked(NodeKind kind, double weight, double x = 0) {
        const NodeId id = add(std::move(kind), x, 0, 50, 50);
        edit(id).set_strokes({doc_solid_paint({0, 0, 0, 1})});
        StrokeProps s = node(id).stroke();
        s.weight = weight;
        edit(id).set_stroke(s);
        return id;
    }
};

}  // namespace zelto::shell::test
