/*
 * Runs the copy, cut, paste and copied-look commands on a small document and compares positions,
 * parents, child order, undo labels and refusal texts. A copy fills a clipboard that belongs to
 * the engine and not to a tab, so a later paste can read it after an undo or in a second document.
 * Copied layers and copied properties are stored there side by side, and some tests write the
 * properties directly. Order matters inside a test: a paste selects what it made, and the
 * selection can decide where the next paste lands.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/engine/on_tab.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

// Layers sit at known places: the frame covers 0..300 × 0..200 with `child` inside it, while `r1`
// and `r2` lie to its right on the page. `r2` is 100 right of and 100 below `r1`, an offset the
// placement checks rely on.
struct ClipFixture : test::EngineFixture {
    NodeId page = 0, frame = 0, child = 0, r1 = 0, r2 = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        page = doc.pages.front();
        frame = add_node(doc, FrameKind{}, "Frame", 0, 0, 300, 200);
        child = add_rect(doc, 10, 10, 20, 20, frame);
        r1 = add_rect(doc, 400, 0, 50, 50);
        r2 = add_rect(doc, 500, 100, 50, 50);
        // The document is moved away here, so the layers must be added before this line; the tests
        // make later changes through `doc_mut(tab())`.
        open(std::move(doc));
        test::add_test_commands(e);
        // A view that shows everything above.
        tab().viewport.cx = 300;
        tab().viewport.cy = 100;
        tab().viewport.zoom = 1;
    }
    // Throws with the command's own message when the paste is refused, which fails the test with a
    // readable reason instead of dereferencing an error. Tests that expect a refusal call
    // `outcome` or `e.execute`. The ids returned are the new top-level layers; their children are
    // reached through `node`.
    std::vector<NodeId> pasted(const Json& args = Json::object(), std::string_view cmd = "edit.paste") {
        auto r = e.execute(cmd, args);
        if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
        return (*r)["ids"].get<std::vector<NodeId>>();
    }
    Rect box(NodeId id, std::size_t t = 0) { return *doc_node_world_bounds(doc(t), id); }
};

TEST_F(ClipFixture, CopyTakesTopMostLayersAndPasteMakesFreshOnes) {
    EXPECT_EQ(outcome("edit.paste", Json::object()),
              "command `edit.paste` is not available right now: the clipboard is empty");
    // The refusal names `edit.paste` here too, although `edit.pasteOver` was run.
    EXPECT_EQ(outcome("edit.pasteOver", Json::object()),
              "command `edit.paste` is not available right now: the clipboard is empty");
    EXPECT_EQ(outcome("edit.copy", Json::object()),
              "command `edit.copy` is not available right now: nothing is selected (pass `ids`)");
    // `child` comes first in the list but lies in `frame`, which is copied with its contents, so
    // only one layer counts.
    EXPECT_EQ(outcome("edit.copy", args_of({{"ids", ids({child, frame})}})), R"({"copied":1})");
    EXPECT_TRUE(tab().undo.empty());

    const auto first = pasted(args_of({{"x", 100}, {"y", 50}}));
    ASSERT_EQ(first.size(), 1u);
    // `x` and `y` place the top left corner of the copied box: 0..300 × 0..200 moves by (100, 50)
    // to 100..400 × 50..250.
    EXPECT_EQ(box(first[0]), (Rect{100, 50, 400, 250}));
    EXPECT_EQ(node(first[0]).children.size(), 1u);
    EXPECT_EQ(tab().selection, first);
    EXPECT_EQ(tab().undo.back().label, "Paste");

    // Only `x`: the default placement (in view, so the old place).
    engine_set_selection(e, {});
    // The selection was cleared first because the paste above left its new frame selected, and a
    // selected frame becomes the parent of the next paste.
    const auto second = pasted(args_of({{"x", 100}}));
    EXPECT_EQ(box(second[0]), (Rect{0, 0, 300, 200}));
    // A set drops duplicates, so a size of 8 proves that both pastes gave new ids to the frame and
    // to its child.
    std::set<NodeId> all{frame, child, r1, r2, first[0], node(first[0]).children[0], second[0],
                         node(second[0]).children[0]};
    EXPECT_EQ(all.size(), 8u);
    // A paste on the page lands at the end of the child list, which is the top of the stack.
    EXPECT_EQ(node(page).children.back(), second[0]);
}

TEST_F(ClipFixture, PasteCentresInViewOnlyWhenNothingCopiedIsVisible) {
    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({r1, r2})}})));
    tab().viewport.cx = 5000;
    tab().viewport.cy = 5000;
    auto ids1 = pasted();
    // The box 400..550 × 0..150 centred on the view's centre.
    EXPECT_EQ(box(ids1[0]).x0, 5000 - 75);
    EXPECT_EQ(box(ids1[0]).y0, 5000 - 75);
    // The copied layers move as one group: `r2` began 100 to the right of `r1`, so it lands at
    // 4925 + 100 = 5025.
    EXPECT_EQ(box(ids1[1]).x0, 5000 + 25);
    tab().viewport.cx = 1000;  // the view reaches to x 1600, so part of the box shows
    tab().viewport.cy = 0;
    auto ids2 = pasted();
    // Part of the box in view is enough for the copy to keep its old place instead of being
    // centred.
    EXPECT_EQ(box(ids2[0]), box(r1));
}

TEST_F(ClipFixture, PasteIntoASelectedFrame) {
    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({r1})}})));
    engine_set_selection(e, {frame});
    auto outside = pasted();
    EXPECT_EQ(node(outside[0]).parent, frame);
    // The frame's centre is (150, 100), so a 50 × 50 layer covers 125..175 × 75..125. `r1` is
    // centred because its old place at x 400 lies outside the frame.
    EXPECT_EQ(box(outside[0]), (Rect{125, 75, 175, 125}));  // centred on the frame

    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({child})}})));
    engine_set_selection(e, {frame});
    auto inside = pasted();
    EXPECT_EQ(node(inside[0]).parent, frame);
    // `child` already lies within the frame's bounds, so its copy keeps the place and is not
    // centred.
    EXPECT_EQ(box(inside[0]), box(child));

    // A section never lands in a frame: it goes to the frame's page.
    Document& d = doc_mut(tab());
    const NodeId section = add_node(d, SectionKind{}, "Section", 700, 0, 100, 100, page);
    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({section})}})));
    auto s = pasted(args_of({{"parent", frame}}));
    EXPECT_EQ(node(s[0]).parent, page);

    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({r2})}})));
    // Two different refusals: a parent that exists but takes no children, and a parent id that is
    // not in the document.
    EXPECT_EQ(outcome("edit.paste", args_of({{"parent", r1}})), std::to_string(r1) + " can't contain children");
    EXPECT_EQ(outcome("edit.paste", args_of({{"parent", 98765}})), "no such node 98765");
}

TEST_F(ClipFixture, PasteKeepsPagePlacementThroughRotatedParents) {
    Document& d = doc_mut(tab());
    // With the frame moved and rotated, a child's own transform differs from its page transform. A
    // paste that copied the local transform unchanged would fail the checks below.
    doc_node_mut_opt(d, frame)->transform = Affine::translate(50, 20) * Affine::rotate(0.5);
    // Read before either paste; both results are measured against this one transform.
    const Affine world = doc_node_world_transform(d, child);
    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({child, r1})}})));
    auto ids1 = pasted(args_of({{"parent", page}}));
    ASSERT_EQ(ids1.size(), 2u);
    EXPECT_EQ(node(ids1[0]).parent, page);
    // The copy sits directly on the page, so its own transform is compared with the old world
    // transform. The small tolerance covers rounding in the matrix products.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(node(ids1[0]).transform.m[i], world.m[i], 1e-9);
    // Into the rotated frame: the same page placement.
    const Rect b = engine_clipboard(e).bounds;
    // Passing the clipboard's own top left corner asks for a move of zero, so the page placement
    // must come out the same although the parent's transform now has to be cancelled in the
    // layer's own.
    auto ids2 = pasted(args_of({{"parent", frame}, {"x", b.x0}, {"y", b.y0}}));
    const Affine w2 = doc_node_world_transform(doc(), ids2[0]);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(w2.m[i], world.m[i], 1e-9);
}

TEST_F(ClipFixture, CutThenUndoKeepsTheClipboard) {
    auto r = e.execute("edit.cut", args_of({{"ids", ids({child, frame})}}));
    ASSERT_TRUE(r);
    // `child` is not listed as deleted on its own, since it goes with its frame.
    EXPECT_EQ((*r)["deleted"], ids({frame}));
    EXPECT_EQ(tab().undo.back().label, "Cut");
    EXPECT_FALSE(doc_node(doc(), frame));
    ASSERT_TRUE(e.execute("edit.undo", Json::object()));
    EXPECT_TRUE(doc_node(doc(), frame));
    // The undo brought the frame back but did not touch the clipboard, so the cut layer can still
    // be pasted beside the restored one.
    auto p = pasted();
    EXPECT_EQ(box(p[0]), box(frame));
    EXPECT_EQ(engine_clipboard(e).roots.size(), 1u);
}

TEST_F(ClipFixture, PasteOverAndReplace) {
    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({child})}})));
    engine_set_selection(e, {r2});
    auto over = pasted(Json::object(), "edit.pasteOver");
    // A rectangle can't hold children, so the copy becomes a sibling of `r2` on the page, with its
    // top left corner moved from (10, 10) to that of `r2` at (500, 100).
    EXPECT_EQ(node(over[0]).parent, page);
    EXPECT_EQ(box(over[0]).x0, 500);
    EXPECT_EQ(box(over[0]).y0, 100);
    EXPECT_EQ(tab().undo.back().label, "Paste over selection");

    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({r1, r2})}})));
    const std::vector<NodeId> before = node(page).children;  // frame, r1, r2, over
    auto rep = pasted(args_of({{"ids", ids({frame, child})}}), "edit.pasteReplace");
    ASSERT_EQ(rep.size(), 2u);  // the child went with the frame
    EXPECT_FALSE(doc_node(doc(), frame));
    // The new layers take the frame's slot at the bottom of the child list, in their copied order,
    // instead of going on top as with a plain paste.
    EXPECT_EQ(node(page).children, (std::vector<NodeId>{rep[0], rep[1], r1, r2, over[0]}));
    // The copied box starts at x 400 and the replaced frame at 0, so both layers shift by -400:
    // `r1` goes from 400 to 0 and `r2` from 500 to 100.
    EXPECT_EQ(box(rep[0]).x0, 0);
    EXPECT_EQ(box(rep[1]).x0, 100);
    EXPECT_EQ(tab().selection, rep);
    EXPECT_EQ(outcome("edit.pasteReplace", args_of({{"ids", ids({page})}})),
              "invalid parameters for `edit.pasteReplace`: can't replace a page");
    (void)before;
}

TEST_F(ClipFixture, PasteIntoAnotherDocumentBringsImagesAndDropsStrangeReferences) {
    Document& d = doc_mut(tab());
    const std::string key(64, 'a');
    // A fill names its image only by key, while the bytes and size live in this document's index.
    // A paste into another document therefore has to carry the index entry along with the layer.
    d.image_index.mut()[key] = ImageEntry{std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3}), 4, 5};
    {
        Node& f = *doc_node_mut_opt(d, frame);
        ImagePaint ip;
        ip.image = key;
        PatternPaint in_src, out_src;
        // One pattern draws from a layer inside the copied frame, the other from a layer outside
        // it. Only the first source has a counterpart after a paste into another document.
        in_src.source = child;
        out_src.source = r1;
        Paint img, pat_in, pat_out;
        img.kind = ip;
        pat_in.kind = in_src;
        pat_out.kind = out_src;
        f.fills_mut() = {img, pat_in, pat_out};
        // `keep` points both inside and outside the copy, so it should lose one action. `gone`
        // points only outside, so it should disappear as a whole.
        Interaction keep;
        keep.actions = {ActionNavigate{.dest = child}, ActionNavigate{.dest = r2}};
        Interaction gone;
        gone.actions = {ActionNavigate{.dest = r1}};
        f.interactions_mut() = {keep, gone};
    }
    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({frame})}})));
    // Same document: references outside the copy still name their layers.
    auto same = pasted();
    EXPECT_EQ(node(same[0]).fills().size(), 3u);
    EXPECT_EQ(node(same[0]).interactions().size(), 2u);

    ASSERT_TRUE(e.execute("test.open", Json::object()));
    // The new document must be the current one, because `pasted` works on the current tab and the
    // checks below read tab 1.
    ASSERT_EQ(engine_current_index(e), 1u);
    auto other = pasted();
    const Node& f = node(other[0], 1);
    ASSERT_EQ(f.children.size(), 1u);
    const NodeId new_child = f.children[0];
    // Three fills become two: the image stays first, the pattern from `child` second, and the
    // pattern from `r1` is dropped.
    ASSERT_EQ(f.fills().size(), 2u);
    // The source must be the pasted child's id in this document, not the id that `child` had in
    // the first.
    EXPECT_EQ(std::get<PatternPaint>(f.fills()[1].kind).source, new_child);
    ASSERT_EQ(f.interactions().size(), 1u);
    ASSERT_EQ(f.interactions()[0].actions.size(), 1u);
    EXPECT_EQ(std::get<ActionNavigate>(f.interactions()[0].actions[0].v).dest, new_child);
    ASSERT_TRUE(doc(1).image_index->contains(key));
    EXPECT_EQ(doc(1).image_index->at(key).width, 4u);
}

// Adds nothing to the layers above; it gives the property tests a suite name of their own.
struct PropsFixture : ClipFixture {};

TEST_F(PropsFixture, SnapshotHoldsTheLookOnly) {
    Document& d = doc_mut(tab());
    const NodeId text = add_node(d, TextData{}, "T", 0, 300, 100, 20, page);
    {
        Node& n = *doc_node_mut_opt(d, r1);
        n.opacity = 0.5f;
        n.corners_mut().radii = {8, 8, 8, 8};
        n.stroke_mut().align = StrokeAlign::Outside;
    }
    Json s = props_snapshot(doc(), r1);
    std::vector<std::string> keys;
    for (auto it = s.begin(); it != s.end(); ++it) keys.push_back(it.key());
    // The list is compared whole, so a property added to the snapshot must be added here as well.
    // Name, position and size are not in it, so pasting a look does not move or rename a layer.
    EXPECT_EQ(keys, (std::vector<std::string>{"blend", "cornerRadius", "cornerSmoothing", "effects", "fills", "opacity",
                                              "strokeAlign", "strokeWeight", "strokes"}));
    // 0.5 is exact both as a float and as a double, so plain equality holds.
    EXPECT_EQ(s["opacity"], 0.5);
    EXPECT_EQ(s["strokeAlign"], "outside");
    EXPECT_EQ(s["cornerRadius"], json_parse("[8.0, 8.0, 8.0, 8.0]"));
    EXPECT_EQ(s["blend"], "normal");
    Json t = props_snapshot(doc(), text);
    // Text layers add the font keys, which the exact list above shows to be absent for a
    // rectangle.
    for (const char* k : {"fontFamily", "fontStyle", "fontSize", "fontVariations", "lineHeight", "letterSpacing"})
        EXPECT_TRUE(t.contains(k)) << k;
    // An unknown id gives a JSON null here, where the commands answer with an error.
    EXPECT_TRUE(props_snapshot(doc(), 4242).is_null());
}

TEST_F(PropsFixture, CopyPropertiesErrorsKeepTheStoredSnapshot) {
    EXPECT_EQ(outcome("edit.pasteProperties", args_of({{"ids", ids({r1})}})),
              "command `edit.pasteProperties` is not available right now: no copied properties");
    EXPECT_EQ(outcome("edit.copyProperties", Json::object()), "invalid parameters for `edit.copyProperties`: select one layer");
    EXPECT_EQ(outcome("edit.setDefaultProperties", Json::object()),
              "invalid parameters for `edit.setDefaultProperties`: select a layer");
    // Two ids are accepted. One snapshot comes back, and the same value is stored for later
    // pastes.
    auto snap = e.execute("edit.copyProperties", args_of({{"ids", ids({r1, r2})}}));
    ASSERT_TRUE(snap);
    EXPECT_EQ(*snap, props_snapshot(doc(), r1));
    // A copy that fails must not clear or overwrite what an earlier copy stored; the next line
    // checks that.
    EXPECT_EQ(outcome("edit.copyProperties", args_of({{"id", 4242}})), "no such node 4242");
    EXPECT_EQ(engine_clipboard(e).properties, *snap);
    EXPECT_EQ(outcome("edit.setDefaultProperties", args_of({{"id", r2}})), R"({"ok":true})");
    EXPECT_EQ(engine_clipboard(e).properties, props_snapshot(doc(), r2));
    // Copying layers leaves the stored properties alone.
    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({r1})}})));
    EXPECT_EQ(engine_clipboard(e).properties, props_snapshot(doc(), r2));
    // Copying layers or properties changes only the clipboard, so no undo step exists yet.
    EXPECT_TRUE(tab().undo.empty());
    EXPECT_EQ(outcome("edit.pasteProperties", args_of({{"ids", ids({4242})}})), "no such node 4242");
}

TEST_F(PropsFixture, PasteLeavesOutKeysTheTargetCannotTake) {
    Document& d = doc_mut(tab());
    const NodeId ellipse = add_node(d, EllipseKind{}, "E", 0, 300, 40, 40, page);
    const NodeId line = add_node(d, LineKind{}, "L", 0, 400, 40, 0, page);
    // Written straight into the clipboard in order to mix text keys and corner keys, which the
    // layers made here would not give in one snapshot.
    engine_clipboard(e).properties = json_parse(
        R"({"opacity": 0.25, "blend": "multiply", "fontSize": 30, "fontFamily": "X", "lineHeight": {"unit": "auto"},
            "letterSpacing": {"unit": "percent", "value": 2}, "cornerRadius": [1, 2, 3, 4], "cornerSmoothing": 0.5})");
    engine_clipboard(e).properties_tab = tab().id;
    // Neither target takes font or corner keys. Those are skipped without an error, and opacity
    // and blend still arrive.
    EXPECT_EQ(outcome("edit.pasteProperties", args_of({{"ids", ids({ellipse, line})}})), R"({"ok":true})");
    EXPECT_FLOAT_EQ(node(ellipse).opacity, 0.25f);
    EXPECT_EQ(node(line).blend, BlendMode::multiply);
    EXPECT_EQ(tab().undo.back().label, "Paste properties");

    // The first refusal undoes the whole paste.
    engine_clipboard(e).properties = json_parse(R"({"opacity": "dim"})");
    const DocPtr before = tab().document;
    auto r = e.execute("edit.pasteProperties", args_of({{"ids", ids({ellipse})}}));
    ASSERT_FALSE(r);
    EXPECT_EQ(tab().document, before);
    // A stored null pastes nothing, but still counts as a paste.
    engine_clipboard(e).properties = Json(nullptr);
    EXPECT_EQ(outcome("edit.pasteProperties", args_of({{"ids", ids({ellipse})}})), R"({"ok":true})");
}

TEST_F(PropsFixture, PastedLookTravelsBetweenDocuments) {
    Document& d = doc_mut(tab());
    const std::string key(64, 'b');
    d.image_index.mut()[key] = ImageEntry{std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{9}), 2, 3};
    const NodeId ellipse = add_node(d, EllipseKind{}, "E", 0, 300, 40, 40, page);
    {
        Node& n = *doc_node_mut_opt(d, r1);
        ImagePaint ip;
        ip.image = key;
        PatternPaint pp;
        pp.source = r2;
        Paint img, pat;
        img.kind = ip;
        pat.kind = pp;
        n.fills_mut() = {doc_solid_paint(Color{1, 0, 0, 1}), img, pat};
        n.corners_mut().radii = {8, 8, 8, 8};
    }
    ASSERT_TRUE(e.execute("edit.copyProperties", args_of({{"id", r1}})));
    auto r = e.execute("edit.pasteProperties", args_of({{"ids", ids({ellipse})}}));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    // Within one document all three fills arrive unchanged, the pattern too, since its source `r2`
    // is still there.
    EXPECT_EQ(node(ellipse).fills(), node(r1).fills());
    // An ellipse takes no corner radii, so the copied 8s are left out and its own zeros stay.
    EXPECT_EQ(node(ellipse).corners().radii, (std::array<double, 4>{0, 0, 0, 0}));

    // In another document the image comes along and the pattern, whose source stayed behind, does not.
    ASSERT_TRUE(e.execute("test.open", Json::object()));
    const NodeId there = add_rect(doc_mut(tab(1)), 0, 0, 10, 10);
    r = e.execute("edit.pasteProperties", args_of({{"ids", ids({there})}}));
    ASSERT_TRUE(r) << cmd_error_fmt(r.error());
    ASSERT_EQ(node(there, 1).fills().size(), 2u);
    // Index 0 is the solid colour and index 1 the image. Paints can be compared across documents
    // because the image key is the same in both.
    EXPECT_EQ(node(there, 1).fills()[1], node(r1).fills()[1]);
    // This target is a rectangle, so it does take the radii that the ellipse had to leave out.
    EXPECT_EQ(node(there, 1).corners().radii[0], 8);
    ASSERT_TRUE(doc(1).image_index->contains(key));
}

TEST_F(PropsFixture, NoRouteMakesAPatternDrawItself) {
    {
        Document& d = doc_mut(tab());
        PatternPaint pp;
        // `r1` is filled with a picture of `frame` and lies outside it, which is allowed. Moving
        // `r1` into the frame, pasting a copy of it there, or giving its fill to a layer in the
        // frame would each close a loop.
        pp.source = frame;
        Paint pat;
        pat.kind = pp;
        doc_node_mut_opt(d, r1)->fills_mut() = {pat};
    }
    const DocPtr before = tab().document;
    auto r = e.execute("node.reparent", args_of({{"ids", ids({r1})}, {"parent", frame}}));
    ASSERT_FALSE(r);
    EXPECT_EQ(cmd_error_fmt(r.error()), "invalid parameters for `node.reparent`: pattern source " + std::to_string(frame) +
                                            " contains layer " + std::to_string(r1) + ": the pattern would draw itself");
    // The refused move must leave the tab on the very document it had before, without a partial
    // change.
    EXPECT_EQ(tab().document, before);

    ASSERT_TRUE(e.execute("edit.copy", args_of({{"ids", ids({r1})}})));
    r = e.execute("edit.paste", args_of({{"parent", frame}}));
    ASSERT_FALSE(r);
    // Only the start is compared, as a paste gives its layers new ids that the test does not know
    // beforehand.
    EXPECT_TRUE(cmd_error_fmt(r.error()).starts_with("invalid parameters for `edit.paste`: pattern source"));
    EXPECT_EQ(tab().document, before);

    ASSERT_TRUE(e.execute("edit.copyProperties", args_of({{"id", r1}})));
    // `child` already lies in `frame`, so here it is the fill alone, without any move, that would
    // close the loop.
    r = e.execute("edit.pasteProperties", args_of({{"ids", ids({child})}}));
    ASSERT_FALSE(r);
    EXPECT_EQ(tab().document, before);
}

}  // namespace
}  // namespace zelto
