/*
 * Runs the layer-creating commands through the engine and checks the resulting nodes, the reply,
 * the selection and the undo entries. Tests share one fixture: a command goes in by name with JSON
 * arguments, the reply gives the new layer's id, and the node is read back from the current tab's
 * document. Some states are set up by writing straight into that document, which leaves no undo
 * step of its own. A command replaces the tab's document, so a test must fetch nodes again by id
 * after each command rather than keep references. Refusals are compared by their full text, so
 * rewording a message means changing it here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/engine/undo.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::args_of;

struct NodeCreate : test::EngineFixture {
    // Goes through the reply's `id` and not the selection, so it also works for calls that ask not
    // to select the new layer.
    NodeId create(std::string_view cmd, const Json& args) { return run(cmd, args).at("id").get<NodeId>(); }
    // A group with one rectangle, placed straight into the document (empty groups don't last).
    NodeId make_group(NodeId parent, Affine t) {
        // One reference serves all the edits below because no command runs between them; a command
        // would put another document in the tab.
        Document& d = doc_mut(tab());
        NodeId g = *doc_create_node(d, parent, GroupKind{}, "Group", 0, 0, 10, 10);
        (void)*doc_create_node(d, g, RectangleKind{}, "Inner", 0, 0, 10, 10);
        // Set last and directly, so the group keeps exactly the matrix the test asks for, even one
        // that can't be inverted.
        doc_node_mut_opt(d, g)->transform = t;
        return g;
    }
};

// Covers type words in mixed case and with synonyms: `Circle` and `oval` both end as kind 5, named
// "Ellipse".
TEST_F(NodeCreate, TypeWordsMakeTheirKinds) {
    struct Case {
        const char* type;
        // Position of the alternative in the node's kind variant. Inserting or reordering
        // alternatives there shifts these numbers.
        std::size_t kind_index;
        const char* name;
    };
    for (auto c : std::to_array<Case>({{"RECT", 4, "Rectangle"},
                                       {"Circle", 5, "Ellipse"},
                                       {"oval", 5, "Ellipse"},
                                       {"triangle", 6, "Polygon"},
                                       {"star", 7, "Star"},
                                       {"path", 9, "Vector"},
                                       {"slice", 15, "Slice"}})) {
        NodeId id = create("node.create", args_of({{"type", c.type}}));
        // Valid for this round only: the next create call replaces the document this reference
        // points into.
        const Node& n = node(id);
        EXPECT_EQ(n.kind.index(), c.kind_index) << c.type;
        EXPECT_EQ(n.name, c.name) << c.type;
        // No width was passed, so this is the default of 100.
        EXPECT_EQ(n.width, 100) << c.type;
        // Each new layer replaces the previous selection; it isn't added to it.
        EXPECT_EQ(tab().selection, std::vector<NodeId>{id});
    }
    const Node& r = node(create("node.create", args_of({{"type", "rect"}})));
    ASSERT_EQ(r.fills().size(), 1u);
    // Without `x` and `y` the layer sits at the parent's origin.
    EXPECT_EQ(r.transform, Affine::identity());
    // The refused word is quoted as it was typed, capital letter included.
    EXPECT_EQ(err("node.create", args_of({{"type", "Blob"}})), "invalid parameters for `node.create`: unknown type `Blob`");
    EXPECT_EQ(err("node.create", Json::object()), "invalid parameters for `node.create`: `type` is required");
    // Null arguments are not an empty object: the star's own type doesn't arrive, and the refusal
    // names `node.create` instead of the command that was called.
    EXPECT_EQ(err("shape.star", Json()), "invalid parameters for `node.create`: `type` is required");
    // One character over the limit. The expected text spells out 1000000 and 1000001, so a change
    // of the constant must be repeated in it.
    EXPECT_EQ(err("node.create", args_of({{"type", "text"}, {"characters", std::string(kTextMaxChars + 1, 'x')}})),
              "invalid parameters for `node.create`: a text layer holds at most 1000000 characters, not 1000001");
}

TEST_F(NodeCreate, TypedCommandsFixTheirType) {
    // A type, or a line's height, is no key of theirs: refused, not passed over.
    EXPECT_EQ(err("shape.rectangle", args_of({{"type", "ellipse"}, {"x", 5}})),
              "invalid parameters for `shape.rectangle`: unknown key `type`");
    EXPECT_EQ(err("shape.line", args_of({{"width", 50}, {"height", 20}})),
              "invalid parameters for `shape.line`: unknown key `height`");
    // A number may come as a string: `"7"` is read as 7, giving the translation (5, 7).
    NodeId r = create("shape.rectangle", args_of({{"x", 5}, {"y", "7"}}));
    EXPECT_TRUE(node(r).is<RectangleKind>());
    EXPECT_EQ(node(r).transform, Affine::translate(5, 7));

    NodeId l = create("shape.line", args_of({{"width", 50}}));
    EXPECT_EQ(node(l).width, 50);
    // A line has zero height by definition, and shows through one stroke with no fill, since there
    // is no area to paint.
    EXPECT_EQ(node(l).height, 0);
    EXPECT_TRUE(node(l).fills().empty());
    EXPECT_EQ(node(l).strokes().size(), 1u);
    NodeId a = create("shape.arrow", Json::object());
    EXPECT_EQ(node(a).name, "Arrow");
    // The arrow is told from a plain line by the cap at its end.
    EXPECT_EQ(node(a).stroke().cap_end, StrokeCap::LineArrow);
    // Undo label is the title of the command that was called.
    ASSERT_FALSE(tab().undo.empty());
    // The label comes from `shape.arrow`, not from the general create command that does the work.
    EXPECT_EQ(tab().undo.back().label, "Arrow");
}

TEST_F(NodeCreate, NumberedNamesAndSections) {
    NodeId f1 = create("node.create", args_of({{"type", "frame"}}));
    NodeId f2 = create("node.create", args_of({{"type", "frame"}}));
    // Even the first frame gets a number, unlike the plain "Rectangle" or "Star".
    EXPECT_EQ(node(f1).name, "Frame 1");
    EXPECT_EQ(node(f2).name, "Frame 2");
    // What counts is the name, not the kind: these are rectangles, yet they affect the next frame.
    // "+9" reads as 9, while "30b" isn't a whole number and is passed over, so the next frame is
    // 10 and not 31.
    ASSERT_TRUE(e.execute("node.create", args_of({{"type", "rect"}, {"name", "Frame +9"}})));
    ASSERT_TRUE(e.execute("node.create", args_of({{"type", "rect"}, {"name", "Frame 30b"}})));
    EXPECT_EQ(node(create("node.create", args_of({{"type", "frame"}}))).name, "Frame 10");

    // `f1` is a frame, which may hold other layers but no section; a section inside a section is
    // accepted further down.
    EXPECT_EQ(err("node.create", args_of({{"type", "section"}, {"parent", f1}})),
              "invalid parameters for `node.create`: sections go on the page or in other sections");
    NodeId s = create("node.create", args_of({{"type", "section"}}));
    // Sections have their own default size, 400 by 300, instead of 100 by 100.
    EXPECT_EQ(node(s).width, 400);
    EXPECT_EQ(node(s).height, 300);
    EXPECT_EQ(node(s).name, "Section 1");
    EXPECT_NO_THROW(create("node.create", args_of({{"type", "section"}, {"parent", s}})));
}

// The next number follows every way a name can appear or go: renames, deletes, undo and redo, a
// whole other document in the tab, and numbers only another page uses.
TEST_F(NodeCreate, NumberedNamesFollowRenamesDeletesUndoAndNewDocuments) {
    // Each call really creates a frame, so every check below also moves the count on for the next
    // one.
    auto frame_name = [&] { return node(create("node.create", args_of({{"type", "frame"}}))).name; };
    EXPECT_EQ(frame_name(), "Frame 1");
    const NodeId f2 = create("node.create", args_of({{"type", "frame"}}));
    NodeId f3 = create("node.create", args_of({{"type", "frame"}}));
    // Renamed behind the commands' back, so the count must be found from the document itself. The
    // highest number left is 2, hence "Frame 3" again.
    doc_node_mut_opt(doc_mut(tab()), f3)->name = "Hero";
    EXPECT_EQ(frame_name(), "Frame 3") << "a renamed layer gives its number back";
    // With 7 now the highest frame number, the component below must still start from 1.
    doc_node_mut_opt(doc_mut(tab()), f2)->name = "Frame 7";
    f3 = create("node.create", args_of({{"type", "component"}}));
    EXPECT_EQ(node(f3).name, "Component 1") << "each base counts on its own";
    ASSERT_TRUE(e.execute("edit.delete", args_of({{"ids", Json::array({f2})}})));
    // With "Frame 7" deleted the highest left is 3, so the next is 4.
    EXPECT_EQ(frame_name(), "Frame 4");
    ASSERT_TRUE(engine_undo(e).value());  // the frame made above
    ASSERT_TRUE(engine_undo(e).value());  // the delete: "Frame 7" is back
    // "Frame 4" was undone and "Frame 7" restored, so the count goes on from 7.
    EXPECT_EQ(frame_name(), "Frame 8");

    // The tab stays on its first page; the new page only contributes a name.
    const NodeId page2 = *doc_add_page(doc_mut(tab()), "Page 2");
    (void)*doc_create_node(doc_mut(tab()), page2, RectangleKind{}, "Frame 40", 0, 0, 1, 1);
    EXPECT_EQ(frame_name(), "Frame 41") << "numbers of every page count";

    // Far more differing records than a catch-up reads: counted again from the new document.
    Document other = new_empty_document("Other");
    // Even numbers from 0 to 9998, so the highest is 9998 and the next two names are 9999 and
    // 10000. Counting the frames instead would give 5001.
    for (int i = 0; i < 5000; ++i)
        (void)*doc_create_node(other, other.pages.front(), FrameKind{}, fmt::format("Frame {}", i * 2), 0, 0, 1, 1);
    tab().document = doc_share(std::move(other));
    // The page id must come from the new document too, since the tab still holds the one of the
    // document just replaced.
    tab().page = tab().document->pages.front();
    EXPECT_EQ(frame_name(), "Frame 9999");
    EXPECT_EQ(frame_name(), "Frame 10000");

    // Numbers longer than any machine word are followed by one more, digit by digit.
    // Created before the document is taken for writing: the command replaces it, and arguments are evaluated in
    // either order.
    const NodeId long_numbered = create("node.create", args_of({{"type", "frame"}}));
    // Twenty nines, above the largest unsigned 64-bit value of about 1.8e19. Adding one carries
    // through every digit and makes the number one digit longer.
    doc_node_mut_opt(doc_mut(tab()), long_numbered)->name = "Frame 99999999999999999999";
    EXPECT_EQ(frame_name(), "Frame 100000000000000000000");
}

TEST_F(NodeCreate, ParentsIndexAndSelection) {
    NodeId rect = create("node.create", args_of({{"type", "rect"}}));
    EXPECT_EQ(err("node.create", args_of({{"type", "rect"}, {"parent", rect}})),
              fmt::format("invalid parameters for `node.create`: {} can't contain layers", rect));
    // A well-formed id that no node has gets the plain "no such node" refusal, without the
    // invalid-parameters prefix.
    EXPECT_EQ(err("node.create", args_of({{"type", "rect"}, {"parent", 999999}})), "no such node 999999");
    // A parent that is no id was taken as the page.
    for (const Json& bad : {Json("nonsense"), Json(-1), Json(true)})
        EXPECT_EQ(err("node.create", args_of({{"type", "rect"}, {"parent", bad}})),
                  "invalid parameters for `node.create`: `parent` must be a layer id")
            << bad;
    NodeId loose = create("node.create", args_of({{"type", "rect"}}));
    // With no `parent` key the layer goes on the current page.
    EXPECT_EQ(node(loose).parent, tab().page);

    // Index 0 is the front of the child list. `select` given as 0 counts as false, so the
    // selection stays on `loose`, the layer made before.
    NodeId first = create("node.create", args_of({{"type", "rect"}, {"index", 0}, {"select", 0}}));
    EXPECT_EQ(node(tab().page).children.front(), first);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{loose});
    // An index past the end is no error: the layer goes last.
    NodeId last = create("node.create", args_of({{"type", "rect"}, {"index", 1000}}));
    EXPECT_EQ(node(tab().page).children.back(), last);
}

TEST_F(NodeCreate, GroupsDontCountForCoordinates) {
    NodeId frame = create("node.create", args_of({{"type", "frame"}, {"width", 500}, {"height", 500}}));
    // The group lies at (100, 50) in the frame. A layer asked for at (10, 10) must be stored
    // relative to the group, at first (-90, -40), to appear at (10, 10) in the frame.
    NodeId group = make_group(frame, Affine::translate(100, 50));
    NodeId r = create("node.create", args_of({{"type", "rect"}, {"parent", group}, {"x", 10}, {"y", 10}}));
    // The group refits to its children afterwards, so check the place in the frame.
    EXPECT_EQ(doc_node_transform_through_groups(doc(), r), Affine::translate(10, 10));
    // The x key measures in the frame as well.
    ASSERT_TRUE(e.execute("node.create", args_of({{"type", "rect"}, {"parent", group}, {"props", args_of({{"x", 30}})}})));
    // `e()` is the horizontal translation. The layer is reached through the selection because the
    // new layer is the selected one.
    EXPECT_EQ(doc_node_transform_through_groups(doc(), tab().selection.front()).e(), 30);
}

TEST_F(NodeCreate, ZeroScaledGroupNeverStoresNonFiniteTransform) {
    NodeId frame = create("node.create", args_of({{"type", "frame"}}));
    // Placing a layer by frame coordinates means undoing the group's transform, and a scale of
    // zero has no inverse. Dividing by its determinant would give infinities or NaN.
    NodeId group = make_group(frame, Affine::scale(0, 0));
    // Uses both ways to set a position, the `x` argument and the `y` property, because each has to
    // convert into the group.
    NodeId r = create("node.create", args_of({{"type", "rect"}, {"parent", group}, {"x", 10}, {"props", args_of({{"y", 5}})}}));
    for (double v : node(r).transform.m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(NodeCreate, VectorsFromPathAndPoints) {
    // The points span 10 to 60 across and 10 to 40 down, so the box is 50 by 30. Its corner at
    // (10, 10) is kept and `x` is added to it: 10 + 100 = 110.
    NodeId v = create("vector.create", args_of({{"path", "M10 10 L60 10 L60 40 Z"}, {"x", 100}}));
    EXPECT_EQ(node(v).width, 50);
    EXPECT_EQ(node(v).height, 30);
    EXPECT_EQ(node(v).transform, Affine::translate(110, 10));
    const auto& net = (*node(v).as<VectorKind>()).network;
    EXPECT_EQ(net.regions.size(), 1u);
    // An explicit `closed` of false wins over the `Z` in the path, so no region is made.
    NodeId open = create("vector.create", args_of({{"path", "M10 10 L60 10 L60 40 Z"}, {"closed", false}}));
    EXPECT_TRUE((*node(open).as<VectorKind>()).network.regions.empty());

    // The stray 7 is no pair and is skipped, leaving three points: two segments when open, and a
    // third back to the start when closed.
    Json pts = json_parse("[[0,0],[10,0],7,[10,10]]");
    NodeId poly = create("vector.create", args_of({{"points", pts}}));
    EXPECT_EQ((*node(poly).as<VectorKind>()).network.segments.size(), 2u);
    NodeId closed = create("vector.create", args_of({{"points", pts}, {"closed", true}}));
    EXPECT_EQ((*node(closed).as<VectorKind>()).network.segments.size(), 3u);
    EXPECT_EQ(err("vector.create", args_of({{"points", json_parse("[[0,0]]")}})),
              "invalid parameters for `node.create`: `points` needs at least two [x, y] pairs");
    // With both keys present the path is the one read: its bad data is refused though the points
    // alone would do.
    EXPECT_EQ(err("vector.create", args_of({{"path", "M 1 zz"}, {"points", pts}})),
              "invalid parameters for `node.create`: `path` is not valid SVG path data");
}

TEST_F(NodeCreate, TextNamesAndWhiteText) {
    NodeId t = create("text.create", args_of({{"text", "Hello\r\nWorld"}}));
    // Only the first line names the layer, without the carriage return that ended it.
    EXPECT_EQ(node(t).name, "Hello");
    // Blank text gives no usable name, so the fallback "Text" is used.
    EXPECT_EQ(node(create("text.create", args_of({{"text", "   "}}))).name, "Text");
    // Names taken from text are cut at 64 characters.
    EXPECT_EQ(node(create("text.create", args_of({{"text", std::string(100, 'a')}}))).name, std::string(64, 'a'));
    NodeId fixed = create("text.create", args_of({{"text", "Hi"}, {"width", 200}}));
    // A given width fixes the width and leaves the height to follow the text.
    EXPECT_EQ((*node(fixed).as<TextData>()).auto_resize, AutoResize::height);

    (*doc_node_mut_opt(doc_mut(tab()), tab().page)->as_mut<PageKind>()).background = Color{0.1f, 0.1f, 0.1f, 1};
    NodeId black = create("text.create", args_of({{"text", "a"}}));
    // A dark page alone doesn't turn new text white; the theme is still light here.
    EXPECT_EQ(node(black).fills().front(), doc_solid_paint(Color{0, 0, 0, 1}));
    e.set_dark_theme(1);
    NodeId white = create("text.create", args_of({{"text", "a"}}));
    // Same dark page, but now with the dark theme set, and the default fill becomes white.
    EXPECT_EQ(node(white).fills().front(), doc_solid_paint(Color{1, 1, 1, 1}));
}

TEST_F(NodeCreate, TextWithFixedSizingKeepsTheGivenBox) {
    // The box fits the text only where the final sizing mode says so, not by the mode the text had before props.
    struct Case {
        const char* resize;
        double want_h;  // < 0: one line of the text, whatever its height
    };
    for (auto [resize, want_h] : std::to_array<Case>({{"none", 80}, {"truncate", 80}, {"height", -1}})) {
        // The sizing mode arrives in `props`, after the box was given. With `height` the 80 gives
        // way to one line at size 24, which is lower; the other two modes keep 80.
        const NodeId t = create("node.create", args_of({{"type", "text"}, {"text", "Hi"}, {"width", 400}, {"height", 80},
                                                         {"props", args_of({{"fontSize", 24}, {"textAutoResize", resize}})}}));
        EXPECT_EQ(node(t).width, 400) << resize;
        if (want_h >= 0)
            EXPECT_EQ(node(t).height, want_h) << resize;
        else
            EXPECT_LT(node(t).height, 80) << resize;
    }
}

TEST_F(NodeCreate, PropsRunAfterDefaultsAndFailuresLeaveNothing) {
    // `width` in `props` overrides the default of 100, while the height it doesn't mention stays
    // at 100.
    NodeId r = create("node.create", args_of({{"type", "rect"}, {"props", args_of({{"width", 40}, {"name", "Box"}})}}));
    EXPECT_EQ(node(r).width, 40);
    EXPECT_EQ(node(r).height, 100);
    EXPECT_EQ(node(r).name, "Box");
    // Taken before the refused call: an unchanged next id shows that no id was used up, which the
    // node count alone could not show.
    const auto next = doc().next_id;
    const auto count = doc().nodes.size();
    // The string "true" is not accepted as a boolean, although numbers may come as strings.
    EXPECT_EQ(err("node.create", args_of({{"type", "rect"}, {"props", args_of({{"visible", "true"}})}})),
              "invalid parameters for `node.create`: `visible` must be a boolean");
    EXPECT_EQ(doc().next_id, next);
    EXPECT_EQ(doc().nodes.size(), count);
}

TEST_F(NodeCreate, FramePresets) {
    auto list = e.execute("frame.presets", Json::object());
    ASSERT_TRUE(list);
    // Exact on purpose: adding or dropping a preset, or changing the order, shows up here and in
    // the positions checked below.
    ASSERT_EQ(list->size(), 35u);
    EXPECT_EQ(list->at(0).at("name"), "iPhone 16");
    EXPECT_EQ(list->at(0).at("category"), "Phone");
    EXPECT_EQ(list->at(0).at("width").get<double>(), 393);
    EXPECT_EQ(list->at(8).at("name"), "iPad Pro 11\"");

    // A preset frame given no position is centred on the view. Desktop is 1440 by 1024, so its
    // corner is 600 - 720 = -120 and 400 - 512 = -112.
    tab().viewport.cx = 600;
    tab().viewport.cy = 400;
    NodeId d = create("frame.create", args_of({{"preset", "desktop"}}));
    EXPECT_EQ(node(d).name, "Desktop");
    EXPECT_EQ(node(d).transform, Affine::translate(-120, -112));
    // An explicit width beats the preset's, while the height 842 still comes from it.
    NodeId a4 = create("frame.create", args_of({{"preset", "A4"}, {"width", 800}}));
    EXPECT_EQ(node(a4).width, 800);
    EXPECT_EQ(node(a4).height, 842);
    // Not centred this time, as Desktop is already there: it goes 100 to the right of it, -120 +
    // 1440 + 100 = 1420, with the same top.
    EXPECT_EQ(node(a4).transform, Affine::translate(1420, -112));
    // One given coordinate turns automatic placing off, and the missing `y` becomes 0.
    NodeId at = create("frame.create", args_of({{"preset", "Desktop"}, {"x", 10}}));
    EXPECT_EQ(node(at).transform, Affine::translate(10, 0));
    // A null name drops the preset's name as well, so the frame falls back to numbering. The
    // frames before it bear preset names, so this is number 1.
    NodeId unnamed = create("frame.create", args_of({{"preset", "A4"}, {"name", nullptr}}));
    EXPECT_EQ(node(unnamed).name, "Frame 1");
    // "Phone" is a category in the list, not the name of a preset.
    EXPECT_EQ(err("frame.create", args_of({{"preset", "Phone"}})),
              "invalid parameters for `frame.create`: unknown preset `Phone`");
    NodeId plain = create("frame.create", Json::object());
    EXPECT_EQ(node(plain).width, 100);
    EXPECT_EQ(node(plain).name, "Frame 2");
}

TEST_F(NodeCreate, SwapOrientationTargets) {
    // An empty `ids` list is treated like having no selection.
    EXPECT_EQ(err("frame.swapOrientation", args_of({{"ids", Json::array()}})),
              "command `frame.swapOrientation` is not available right now: nothing is selected (pass `ids`)");
    EXPECT_EQ(err("frame.swapOrientation", args_of({{"ids", Json::array({999999})}})), "no such node 999999");
    NodeId f = create("frame.create", args_of({{"preset", "iPhone 16"}}));
    // As wide as the frame and, through the constraint below, tied to both its sides, so its width
    // must go from 393 to 852 with the frame's.
    NodeId child = create("shape.rectangle", args_of({{"parent", f}, {"x", 0}, {"y", 0}, {"width", 393}, {"height", 10}}));
    doc_node_mut_opt(doc_mut(tab()), child)->constraints.horizontal = HConstraint::leftRight;
    ASSERT_TRUE(e.execute("frame.swapOrientation", args_of({{"ids", Json::array({f})}})));
    EXPECT_EQ(node(f).width, 852);
    EXPECT_EQ(node(f).height, 393);
    EXPECT_EQ(node(child).width, 852);  // children follow as a resize makes them
    // One undo step brings back the frame's size.
    ASSERT_TRUE(engine_undo(e).value());
    EXPECT_EQ(node(f).width, 393);
}

}  // namespace
}  // namespace zelto
