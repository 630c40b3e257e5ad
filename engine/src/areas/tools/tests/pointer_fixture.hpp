/*
 * Builds pointer events and sends them one at a time through tool_pointer, turning each result
 * into a string that a test compares with "ok" or an error text. press, move and release send one
 * event without modifiers; drag sends a whole sequence with the modifiers of a template. A test
 * sends its events and then reads the outcome from the page's children, the undo labels or the
 * engine's tool state.
 */
#pragma once
// Pointer events sent through the canvas tools' one entry, on a page with snapping off.
#include <limits>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/undo.hpp"
#include "current_tab_tools.hpp"

namespace zelto {
namespace {

using test::kNaN;

// The screen point is the page point times the zoom, so a move of 1.5 units at zoom 2 covers 3
// screen pixels.
inline PointerEvent event(PointerKind kind, double x, double y, double zoom = 1) {
    PointerEvent ev;
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    ev.screen_x = x * zoom;
    ev.screen_y = y * zoom;
    ev.zoom = zoom;
    return ev;
}

struct PointerFixture : test::PageFixture {
    void SetUp() override {
        PageFixture::SetUp();
        tab().viewport.snap_objects = false;
        tab().viewport.snap_pixel = false;
    }
    // "ok" or the error's text.
    std::string send(PointerEvent ev) {
        auto r = tool_pointer(e, ev);
        return r ? std::string("ok") : cmd_error_fmt(r.error());
    }
    std::string press(double x, double y, double zoom = 1) { return send(event(PointerKind::Press, x, y, zoom)); }
    std::string move(double x, double y, double zoom = 1) { return send(event(PointerKind::Move, x, y, zoom)); }
    std::string release(double x, double y, double zoom = 1) { return send(event(PointerKind::Release, x, y, zoom)); }
    // A press, one move to the end and a release there.
    void drag(Point from, Point to, PointerEvent mods = {}, double zoom = 1) {
        for (PointerKind k : {PointerKind::Press, PointerKind::Move, PointerKind::Release}) {
            // Kind, both positions and the zoom of the template are overwritten; its other fields,
            // such as shift, reach all three events.
            PointerEvent ev = mods;
            const Point at = k == PointerKind::Press ? from : to;
            ev.kind = k;
            ev.x = at.x;
            ev.y = at.y;
            ev.screen_x = at.x * zoom;
            ev.screen_y = at.y * zoom;
            ev.zoom = zoom;
            // A failed ASSERT leaves only drag, not the test that called it.
            ASSERT_EQ(send(ev), "ok") << static_cast<int>(k);
        }
    }
    std::vector<NodeId> page_children() { return doc_node(doc(), page)->children; }
    // The page must hold a layer, since back() on an empty list is undefined.
    NodeId last_child() { return page_children().back(); }
    std::vector<std::string> undo_labels() { return engine_undo_labels(e, 10); }
};

}  // namespace
}  // namespace zelto
