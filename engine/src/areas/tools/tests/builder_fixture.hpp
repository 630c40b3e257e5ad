#pragma once
// A page for the shape builder's tests: grey filled rectangles without strokes, and a centred stroke
// added where a case wants one.
#include "engine_test_support.hpp"

namespace zelto::test {

struct BuilderShapes : PageFixture {
    NodeId filled(double x, double y, double w, double h, NodeId parent = 0) {
        const NodeId id = rect(x, y, w, h, parent);
        edit(id).set_fills({doc_solid_paint(Color{0.5f, 0.5f, 0.5f, 1})});
        edit(id).set_strokes({});
        return id;
    }
    void stroke(NodeId id, double weight) {
        edit(id).set_strokes({doc_solid_paint(Color{0, 0, 1, 1})});
        edit(id).stroke_mut().weight = weight;
        edit(id).stroke_mut().align = StrokeAlignment::Center;
    }
};

}  // namespace zelto::test
