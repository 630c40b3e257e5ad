// The text being edited on the canvas: caret geometry, the blink and its repaint, selection quads; the
// markers of peers editing text, and the visible-layer list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/shell_fixture.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "fixtures/two_line_layout.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "zelto/ui/canvas/hooks.hpp"
#include "zelto/ui/canvas/overlays/outline.hpp"
#include "zelto/ui/canvas/overlays/order.hpp"
#include "canvas/overlays/text_edit.hpp"
#include "canvas/peer_text_markers.hpp"
#include "canvas/draw/text_points.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using Kind = CanvasShape::Kind;
// No channel exceeds the alpha of 77, as in a colour already multiplied by its alpha. fills()
// compares for equality, so a change to the overlay's selection colour must be repeated here.
constexpr UiColor kSelectionFill{4, 46, 77, 77};

// A text layer with its edit state put straight on the tab, without going through the text tool.
// The line break is at offset 5 and the second line starts at 6. The caret and anchor keep their
// defaults, which draw a lone caret at the start of the text.
struct CanvasTextEdit : test::ShellFixture {
    NodeId text = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        TextData t = text_data_default();
        t.characters = "first\nsecond";
        text = add(t, 100, 50, 200, 80);
        TextEditState edit;
        edit.node = text;
        tab().text_edit = edit;
    }
    // The blink depends on the time passed in and not on a clock, so a test picks the half of the
    // second it wants.
    std::vector<CanvasShape> paint(double time) {
        CanvasPainter p(canvas_measure_fixed);
        canvas_paint_overlays(main_window_frame(ui), p, ui_tokens_light(), main_window_frame(ui).win.canvas.canvas_rect, time);
        return p.shapes();
    }
    // The caret: a 1-point segment in the text colour.
    static std::vector<CanvasShape> carets(const std::vector<CanvasShape>& shapes) {
        // Copies are returned, not pointers, because the argument is often a temporary, as in
        // carets(paint(0.7)). A composition's underline is also a 1-point segment in the text
        // colour and is counted here too.
        std::vector<CanvasShape> out;
        for (const CanvasShape& s : shapes)
            if (s.kind == Kind::segment && s.width == 1 && s.color == ui_tokens_light().text) out.push_back(s);
        return out;
    }
    static long fills(const std::vector<CanvasShape>& shapes) {
        return std::count_if(shapes.begin(), shapes.end(),
                             [](const CanvasShape& s) { return s.kind == Kind::poly_fill && s.color == kSelectionFill; });
    }
};

TEST_F(CanvasTextEdit, CaretStandsOnItsLineUnderTheLayersTransformAndTheView) {
    const TextLayout l = zelto::test::two_line_layout();
    struct Case {
        const char* what;
        TextGeometry g;
        std::uint64_t offset;
        double zoom;
        UiVec2 top, bottom;
    };
    // The view shows page (400, 300) at the canvas centre (400, 300); at zoom 2 page (0, 0) is (-400, -300).
    const Case cases[] = {
        {"start", {&l, 0, Affine::identity()}, 0, 1, {0, 0}, {0, 20}},
        {"after one character", {&l, 0, Affine::identity()}, 1, 1, {10, 0}, {10, 20}},
        {"second line", {&l, 0, Affine::identity()}, 3, 1, {10, 20}, {10, 40}},
        {"the end stands on the last line", {&l, 0, Affine::identity()}, 4, 1, {20, 20}, {20, 40}},
        {"past the end", {&l, 0, Affine::identity()}, 99, 1, {20, 20}, {20, 40}},
        {"vertical offset and transform", {&l, 5, Affine::translate(100, 50)}, 0, 1, {100, 55}, {100, 75}},
        {"zoomed", {&l, 0, Affine::identity()}, 1, 2, {-380, -300}, {-380, -260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The zoom goes in twice, through the tab's viewport and as an argument, and the two must
        // agree.
        tab().viewport.zoom = c.zoom;
        const auto got = ui_caret_on_canvas(c.g, main_window_frame(ui), c.offset, c.zoom);
        EXPECT_EQ(got[0], c.top);
        EXPECT_EQ(got[1], c.bottom);
    }
    // Empty text at zoom 2: 28 points tall at the layer's origin, shifted by the vertical offset.
    const TextLayout empty;
    // The caret's page position is (410, 310 + 3), so on the canvas it starts at (400 + 10 * 2,
    // 300 + 13 * 2) = (420, 326). Its height of 28 is 14 page points at zoom 2, as there is no
    // line to take a height from.
    tab().viewport.zoom = 2;
    const auto got = ui_caret_on_canvas({&empty, 3, Affine::translate(410, 310)}, main_window_frame(ui), 0, 2);
    EXPECT_EQ(got[0], (UiVec2{420, 326}));
    EXPECT_EQ(got[1], (UiVec2{420, 354}));
}

// The delay reaches 0.02 s past the next half-second mark, so that a repaint on time already falls
// in the other half: from 0.2 it is 0.3 + 0.02 = 0.32, from 0.99 it is 0.01 + 0.02 = 0.03. A time
// that is not a number shows the caret and asks again after 0.5 s.
TEST(CanvasCaretBlink, ShowsInTheFirstHalfOfEverySecondAndAsksForTheFlip) {
    const struct {
        double time;
        bool shown;
        double delay;
    } cases[] = {
        {0, true, 0.52},  {0.2, true, 0.32},  {0.5, false, 0.52}, {0.99, false, 0.03},
        {1.0, true, 0.52}, {7.75, false, 0.27}, {std::numeric_limits<double>::quiet_NaN(), true, 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canvas_caret_shown(c.time), c.shown) << c.time;
        EXPECT_NEAR(canvas_caret_flip_delay(c.time), c.delay, 1e-9) << c.time;
    }
}

TEST_F(CanvasTextEdit, CaretBlinksAndASelectionShowsItsQuadsAndAStillCaret) {
    // A caret alone: shown at 0.2 s, hidden at 0.7 s; no selection fill.
    auto shapes = paint(0.2);
    ASSERT_EQ(carets(shapes).size(), 1u);
    const CanvasShape caret = carets(shapes)[0];
    EXPECT_NEAR(caret.points[0].x, 100, 0.5);
    EXPECT_NEAR(caret.points[0].y, 50, 0.5);
    // A loose bound: this layer goes through the real text layout, so its line height is not a
    // fixed number as in the two-line layout above.
    EXPECT_GT(caret.points[1].y - caret.points[0].y, 4);
    EXPECT_EQ(fills(shapes), 0);
    EXPECT_TRUE(carets(paint(0.7)).empty());
    // The edited text's box is outlined in the accent.
    EXPECT_TRUE(std::any_of(shapes.begin(), shapes.end(), [](const CanvasShape& s) {
        // The whole point list is compared, so the corner order counts too: clockwise on screen
        // from the top left of the 200 x 80 box at (100, 50).
        return s.kind == Kind::polyline && s.closed && s.color == kCanvasAccent &&
               s.points == std::vector<UiVec2>{{100, 50}, {300, 50}, {300, 130}, {100, 130}};
    }));
    // Across the line break: one quad per line, and the caret stays while selecting.
    tab().text_edit->anchor = 2;
    // Offsets 2 to 8 take "rst", the break at 5 and "se", hence two quads. At 0.7 s a lone caret
    // would be hidden, so finding one proves that a selection stops the blink.
    tab().text_edit->caret = 8;
    shapes = paint(0.7);
    EXPECT_EQ(fills(shapes), 2);
    EXPECT_EQ(carets(shapes).size(), 1u);
    // The same range backwards gives the same quads.
    tab().text_edit->anchor = 8;
    tab().text_edit->caret = 2;
    EXPECT_EQ(fills(paint(0.7)), 2);
    // A composition shows no selection.
    tab().text_edit->preedit = TextPreedit{"ka", 2};
    // The anchor and caret still differ from the step before, so it is the composition that
    // suppresses the fill.
    EXPECT_EQ(fills(paint(0.2)), 0);
    // One segment and not two: this test does not refresh the composition's preview, so there is
    // no underline for carets() to count.
    EXPECT_EQ(carets(paint(0.2)).size(), 1u);
}

// A composition is typed into a preview document that the canvas draws; the overlay underlines
// the composed characters there and puts the caret at the composition's cursor.
TEST_F(CanvasTextEdit, ACompositionIsUnderlinedInItsPreview) {
    const CanvasHooks& hooks = canvas_hooks_default();
    ASSERT_TRUE(hooks.ime_preview_refresh && hooks.ime_preview_doc);
    // An equal caret and anchor mean nothing is replaced: the composition goes in at offset 5,
    // before the line break, and takes up 5 to 9. Its cursor of 2 counts from there, which puts
    // the caret at 7.
    tab().text_edit->caret = tab().text_edit->anchor = 5;
    tab().text_edit->preedit = TextPreedit{"kana", 2};
    // The preview is built by the refresh hook and handed out by the other one, so a refresh has
    // to come after each change to the composition, its end included.
    hooks.ime_preview_refresh(main_window_frame(ui));
    const auto shown = hooks.ime_preview_doc(main_window_frame(ui));
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc_node(*shown, text)->as<TextData>()->characters, "firstkana\nsecond");
    EXPECT_EQ(doc_node(*tab().document, text)->as<TextData>()->characters, "first\nsecond") << "the document is not changed";
    hooks.ime_preview_refresh(main_window_frame(ui));
    EXPECT_EQ(hooks.ime_preview_doc(main_window_frame(ui)), shown) << "the same composition keeps its preview";
    // Tells the underline from the caret by its equal y values; the caret is the upright segment.
    auto underlines = [](const std::vector<CanvasShape>& shapes) {
        return std::count_if(shapes.begin(), shapes.end(), [](const CanvasShape& s) {
            return s.kind == Kind::segment && s.width == 1 && s.color == ui_tokens_light().text && s.points.size() == 2 &&
                   s.points[0].y == s.points[1].y;
        });
    };
    const auto shapes = paint(0.2);
    EXPECT_EQ(underlines(shapes), 1);
    const auto caret = carets(shapes);
    ASSERT_EQ(caret.size(), 2u) << "the underline and the caret";
    // The caret stands inside the composition, right of where the composition starts.
    const TextGeometry g = canvas_text_layer(*shown, text)->geometry;
    const auto at_start = ui_caret_on_canvas(g, main_window_frame(ui), 5, tab().viewport.zoom);
    const auto at_cursor = ui_caret_on_canvas(g, main_window_frame(ui), 7, tab().viewport.zoom);
    EXPECT_GT(at_cursor[0].x, at_start[0].x);
    // carets() returns the underline as well, so the caret is looked for among both, without
    // relying on the order in which they are drawn.
    EXPECT_TRUE(std::ranges::any_of(caret, [&](const CanvasShape& s) { return s.points.at(0) == at_cursor[0]; }));
    tab().text_edit->preedit.reset();
    hooks.ime_preview_refresh(main_window_frame(ui));
    EXPECT_FALSE(hooks.ime_preview_doc(main_window_frame(ui)));
}

// When the edited layer is missing or its position cannot be drawn, the overlay must leave out
// everything: outline, selection and caret. Entries 4 and 5 of the transform are its x and y
// translation.
TEST_F(CanvasTextEdit, BrokenOrMissingTextDrawsNothing) {
    const struct {
        const char* what;
        std::function<void(CanvasTextEdit&)> change;
    } cases[] = {
        {"layer gone", [](CanvasTextEdit& f) { f.tab().text_edit->node = 987654; }},
        {"not a number in the transform",
         [](CanvasTextEdit& f) {
             doc_node_mut(doc_mut(f.tab()), f.text).value()->transform.m[4] = std::numeric_limits<double>::quiet_NaN();
         }},
        {"transform out of range",
         [](CanvasTextEdit& f) { doc_node_mut(doc_mut(f.tab()), f.text).value()->transform.m[5] = 1e300; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each row over with a new text layer and a new edit state, so the damage done by
        // one row does not carry into the next.
        SetUp();
        c.change(*this);
        // An anchor away from the caret makes a selection, so there would be a fill to draw as
        // well. Time 0 lies in the shown half of the blink, so an empty result cannot come from a
        // hidden caret.
        tab().text_edit->anchor = 3;
        EXPECT_TRUE(paint(0).empty());
    }
}

// Asking stores a delay in the context and taking it clears it, so one request leads to one
// repaint. At 0.2 s the delay is the 0.32 from the blink table; without an edited text nothing is
// stored and the window can stay idle.
TEST_F(CanvasTextEdit, TheRepaintIsAskedOnlyWhileATextIsEdited) {
    UiContext ctx;
    canvas_caret_repaint_ask(ctx, main_window_frame(ui), 0.2);
    const auto first = ui_caret_repaint_take(ctx);
    ASSERT_TRUE(first);
    EXPECT_NEAR(*first, 0.32, 1e-9);
    EXPECT_FALSE(ui_caret_repaint_take(ctx)) << "taken once";
    tab().text_edit.reset();
    canvas_caret_repaint_ask(ctx, main_window_frame(ui), 0.2);
    EXPECT_FALSE(ui_caret_repaint_take(ctx));
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// Peers editing text in the live session: who gets a marker, in which colour, with which tag, and
// offsets past the text cut to its end.
struct PeerTextMarkers : test::ShellFixture {
    // The session is filled by hand, with no connection. `peers` holds each client's name and
    // colour and `presences` what the client is editing; the two are joined by client id, and a
    // marker needs both.
    NodeId text = 0, elsewhere = 0, rect = 0;
    LiveSession session;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(1);
        TextData t = text_data_default();
        t.characters = "hello world";  // 11 bytes
        text = add(t, 100, 50, 200, 80);
        rect = add(RectangleKind{}, 400, 50, 40, 40);
        // The shown page is noted before page.add and put back after it, so that `text` is on the
        // current page and `elsewhere` is not, whatever adding a page does to the tab.
        const NodeId here = tab().page;
        const NodeId other = (*ui_engine(ui).execute("page.add", Json{{"name", "B"}}))["id"].get<NodeId>();
        tab().page = here;
        elsewhere = add(t, 0, 0, 200, 80, other);
        // Of these three spellings, the first is read as a colour; the other two lead to the
        // fallback blue.
        session.peers[1] = LivePeer{1, "Ana", "#FF0000"};
        session.peers[2] = LivePeer{2, "Bo", "FF0000"};
        session.peers[3] = LivePeer{3, "Cy", "#F00"};
    }
    // Replaces what one client is editing and leaves the other clients' entries, so a test that
    // wants a single peer has to clear the presences first.
    void editing(std::uint32_t client, NodeId node, std::uint64_t caret,
                 std::optional<std::pair<std::uint64_t, std::uint64_t>> selection = std::nullopt) {
        auto p = std::make_shared<PeerPresence>();
        p->editing_text = EditingText{node, caret, selection};
        session.presences[client] = p;
    }
    // The expected caret comes from the same function that the caret test above checks with plain
    // numbers, so these tests are about which offset is used and not about geometry.
    std::array<UiVec2, 2> caret_at(std::uint64_t offset) {
        return ui_caret_on_canvas(canvas_text_layer(*tab().document, text)->geometry, main_window_frame(ui), offset, tab().viewport.zoom);
    }
};

// The text is 11 bytes long, so a caret at 99 is shown at 11 and a selection of 3 to 99 becomes 3
// to 11. A selection of 11 to 20 is cut to 11 to 11, which is empty and leaves the caret without a
// tint. Client 4 has a presence but no entry in `peers`, so it gets no marker.
TEST_F(PeerTextMarkers, EachPeerOnThisPagesTextGetsItsColourItsCaretCutToTheEndAndItsTag) {
    const UiColor red{255, 0, 0, 255}, fallback{0x0D, 0x99, 0xFF, 255};
    const struct {
        const char* what;
        std::uint32_t client;
        std::function<NodeId(PeerTextMarkers&)> node;
        std::uint64_t caret;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
        bool shown;
        UiColor colour;
        std::uint64_t caret_shown;
        bool tinted;
    } cases[] = {
        {"a selection and caret", 1, [](auto& f) { return f.text; }, 5, std::pair{0, 5}, true, red, 5, true},
        {"no leading #", 2, [](auto& f) { return f.text; }, 2, std::nullopt, true, fallback, 2, false},
        {"three digits", 3, [](auto& f) { return f.text; }, 2, std::nullopt, true, fallback, 2, false},
        {"past the end", 1, [](auto& f) { return f.text; }, 99, std::pair{3, 99}, true, red, 11, true},
        {"a selection empty once cut", 1, [](auto& f) { return f.text; }, 40, std::pair{11, 20}, true, red, 11, false},
        {"text on another page", 1, [](auto& f) { return f.elsewhere; }, 0, std::nullopt, false, red, 0, false},
        {"not a text", 1, [](auto& f) { return f.rect; }, 0, std::nullopt, false, red, 0, false},
        {"a layer that is gone", 1, [](auto&) { return NodeId{987654}; }, 0, std::nullopt, false, red, 0, false},
        {"no display record", 4, [](auto& f) { return f.text; }, 0, std::nullopt, false, red, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows use different clients, so without this the peer from the row before would still
        // have a marker and the count would be 2.
        session.presences.clear();
        editing(c.client, c.node(*this), c.caret, c.selection);
        const std::vector<PeerTextMarker> got = live_text_marker_list(main_window_frame(ui), session, tab());
        ASSERT_EQ(got.size(), c.shown ? 1u : 0u);
        if (!c.shown) continue;
        const PeerTextMarker& m = got[0];
        EXPECT_EQ(m.color, c.colour);
        const auto quarter = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255.0, v * 0.25 + 0.5)); };
        // The tint is the peer's colour at a quarter, already multiplied by its alpha: 255 * 0.25
        // + 0.5 = 64.25, cut to 64, which is also the alpha. For red this gives (64, 0, 0, 64).
        EXPECT_EQ(m.tint, (UiColor{quarter(c.colour.r), quarter(c.colour.g), quarter(c.colour.b), 64}));
        EXPECT_EQ(m.caret, caret_at(c.caret_shown));
        EXPECT_EQ(!m.selection.empty(), c.tinted);
        EXPECT_EQ(m.tag, session.peers.at(c.client).name) << "only the name while the local user edits nothing";
    }
    // The cut selection covers the same ground as the range to the end.
    session.presences.clear();
    editing(1, text, 99, std::pair{3, 99});
    const auto cut = live_text_marker_list(main_window_frame(ui), session, tab());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].selection, ui_text_selection_on_canvas(canvas_text_layer(*tab().document, text)->geometry, main_window_frame(ui), 3, 11));
}

// The longer tag depends on the local edit state naming the same layer. The list is worked out
// anew on each call, so ending the local edit brings the plain name back with no change to the
// session.
TEST_F(PeerTextMarkers, APeerInTheTextTheUserEditsSaysSoInItsTag) {
    editing(1, text, 3);
    TextEditState mine;
    mine.node = text;
    tab().text_edit = mine;
    auto got = live_text_marker_list(main_window_frame(ui), session, tab());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].tag, "Ana is editing this text");
    tab().text_edit.reset();
    got = live_text_marker_list(main_window_frame(ui), session, tab());
    EXPECT_EQ(got[0].tag, "Ana");
    // Several peers: one marker each, in the session's order.
    editing(3, text, 1);
    got = live_text_marker_list(main_window_frame(ui), session, tab());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].tag, "Ana");
    EXPECT_EQ(got[1].tag, "Cy");
}

}  // namespace
}  // namespace zelto::shell

namespace zelto::shell {
namespace {

// The whole window: a peer's tinted selection and caret bar show over the canvas while the session
// says they edit the text, and go when they stop.
struct PeerTextMarkerFrames : test::FrameFixture {};

// The same markers through whole frames, checked by the colours found on the canvas. The search
// covers all of the canvas, so the peer's colour and its tint must be ones that nothing else there
// uses, or the checks after the peer stops would fail.
TEST_F(PeerTextMarkerFrames, ThePeersSelectionAndCaretAreDrawnOverTheCanvas) {
    started();
    const Viewport& v = tab().viewport;
    TextData t = text_data_default();
    t.characters = "hello world";
    // Centred on the view, so the 200 x 40 layer is on the canvas wherever the fixture's viewport
    // stands.
    const NodeId text = add(t, v.cx - 100, v.cy - 20, 200, 40);
    LiveSession& s = engine_live(ui_engine(ui)).idle_session;
    s.peers[7] = LivePeer{7, "Ana", "#E0102A"};
    auto p = std::make_shared<PeerPresence>();
    p->editing_text = EditingText{text, 5, std::pair<std::uint64_t, std::uint64_t>{0, 5}};
    s.presences[7] = p;
    frame();
    frame();
    const UiRect canvas = main_window_frame(ui).win.canvas.canvas_rect;
    const UiColor colour{0xE0, 0x10, 0x2A, 255};
    const auto quarter = [](std::uint8_t c) { return static_cast<std::uint8_t>(std::min(255.0, c * 0.25 + 0.5)); };
    // Works out to (56, 4, 11, 64): 224 / 4 + 0.5 = 56.5 and 16 / 4 + 0.5 = 4.5 are cut, and 42 /
    // 4 + 0.5 is exactly 11.
    const UiColor tint{quarter(0xE0), quarter(0x10), quarter(0x2A), 64};
    EXPECT_TRUE(drawn_anywhere(tint, canvas)) << "the selection's tint";
    EXPECT_TRUE(drawn_anywhere(colour, canvas)) << "the caret and the name tag";
    // The peer's name and colour stay in `peers`; losing the presence alone must be enough to
    // remove the marker.
    s.presences.clear();
    frame();
    frame();
    EXPECT_FALSE(drawn_anywhere(tint, canvas));
    EXPECT_FALSE(drawn_anywhere(colour, canvas));
}

}  // namespace
}  // namespace zelto::shell
