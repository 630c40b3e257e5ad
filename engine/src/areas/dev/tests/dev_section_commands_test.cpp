// Hiding section contents, resolving changes, the focus view and the comparison with the snapshot,
// through the executor.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/dev_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

using test::args_of;

// Frames and sections are built, marked and edited through commands, and the tests then check the
// replies together with the tab's selection, page, viewport and focused frame. Marking a layer
// ready for dev is the start of most of them: later edits set its changed flag, dev.compare lists
// them against a snapshot, dev.resolveChange clears the flag, and dev.focus steps through the
// marked layers. The helpers send ordinary commands, so an edit made with them has the same side
// effects as one by a user. Where a test needs a state that commands wouldn't give, or thousands
// of layers, it writes to the document directly.
struct DevSections : test::EngineFixture {
    // Without a parent the layer goes on the page that is current at that moment, so tests with
    // several pages have to select the page first.
    NodeId create(const char* type, double x, double y, double w, double h, std::optional<NodeId> parent = {}) {
        Json args = args_of({{"type", type}, {"x", x}, {"y", y}, {"width", w}, {"height", h}});
        if (parent) args["parent"] = *parent;
        return run("node.create", args)["id"].get<NodeId>();
    }
    // The status "none" takes a layer off the ready list again, and "completed" is not enough for
    // a comparison.
    void mark(NodeId id, const char* status = "readyForDev") {
        run("node.set", args_of({{"ids", ids({id})}, {"props", {{"devStatus", status}}}}));
    }
    void rename(NodeId id, const char* name) { run("node.set", args_of({{"ids", ids({id})}, {"props", {{"name", name}}}})); }
    // For sections only: the result of the cast is used without a check.
    bool hidden(NodeId id) { return node(id).as<SectionKind>()->contents_hidden; }
    std::string p(std::string_view cmd) { return fmt::format("invalid parameters for `{}`: ", cmd); }
};

TEST_F(DevSections, ToggleContentsHidesShowsAndReselects) {
    const NodeId a = create("section", 0, 0, 400, 400);
    const NodeId b = create("section", 500, 0, 400, 400);
    const NodeId frame = create("frame", 20, 20, 100, 100, a);
    const NodeId child = create("rectangle", 10, 10, 20, 20, frame);
    // Hidden directly, so that the toggle starts from a mixed pair. One section that still shows
    // its contents is enough for the toggle to hide both.
    edit(b).as_mut<SectionKind>()->contents_hidden = true;
    // The child sits in a frame inside the first section, so hiding must climb two levels to find
    // the section to select in its place.
    select({child, b});
    EXPECT_EQ(run("section.toggleContents", args_of({{"ids", ids({a, b})}})), json_parse(fmt::format(R"({{"hidden":true,"ids":[{},{}]}})", a, b)));
    EXPECT_TRUE(hidden(a) && hidden(b));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a, b})) << "a hidden layer's section is selected instead";
    EXPECT_EQ(tab().undo.back().label, "Hide/Show section contents");
    EXPECT_EQ(run("section.toggleContents", args_of({{"ids", ids({a, b})}}))["hidden"], false) << "all hidden: show";
    EXPECT_EQ(run("section.toggleContents", args_of({{"ids", ids({a})}, {"hidden", true}}))["hidden"], true);
    EXPECT_EQ(run("section.toggleContents", args_of({{"ids", ids({a})}, {"hidden", true}}))["ids"], ids({a}))
        << "hidden true on a hidden section keeps it hidden and returns it";
    // The frame among the ids doesn't matter here: the unreadable flag is refused before anything
    // is toggled, and the section stays hidden.
    EXPECT_EQ(fail("section.toggleContents", args_of({{"ids", ids({a, frame})}, {"hidden", "maybe"}})),
              p("section.toggleContents") + "`hidden` must be true or false")
        << "a flag that doesn't read is refused, not taken for a toggle";
    EXPECT_TRUE(hidden(a));
    EXPECT_EQ(run("section.toggleContents", args_of({{"ids", ids({a, frame})}}))["hidden"], false)
        << "toggles; the frame is left alone";
    // The section shows its contents again at this point, so the next toggle hides them. The child
    // is replaced by its section, which is already selected and must not be listed twice.
    select({a, child});
    run("section.toggleContents", args_of({{"ids", ids({a})}}));
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{a})) << "the section and its child leave one selected section";

    // A frame next to a section is skipped, but a frame alone leaves nothing to toggle and is an
    // error.
    EXPECT_EQ(fail("section.toggleContents", args_of({{"ids", ids({frame})}})), p("section.toggleContents") + "select a section");
    EXPECT_EQ(fail("section.toggleContents", args_of({{"ids", ids({424242})}})), "no such node 424242");
    select({});
    EXPECT_EQ(fail("section.toggleContents"),
              "command `section.toggleContents` is not available right now: nothing is selected (pass `ids`)");
}

TEST_F(DevSections, ResolveChangeKeepsTheReason) {
    const NodeId f = create("frame", 0, 0, 100, 100);
    mark(f);
    const std::string p_resolve = p("dev.resolveChange");
    // The mark alone is no change, so there is nothing to resolve yet.
    EXPECT_EQ(fail("dev.resolveChange", args_of({{"ids", ids({f})}})),
              p_resolve + "nothing selected has changed since it was marked ready for dev");
    rename(f, "Edited");
    // Stops the test here, because the rest needs a change to resolve.
    ASSERT_TRUE(node(f).dev_changed);
    // With the accented letter this makes 600 characters between the spaces. The spaces go first,
    // then 500 characters are kept: the accented one and 499 of the 599 r's. Counting bytes would
    // keep one r less, as that letter takes two.
    std::string reason(599, 'r');
    reason = "  \u00e9" + reason + "  ";
    EXPECT_EQ(run("dev.resolveChange", args_of({{"ids", ids({f})}, {"reason", reason}})), (Json{{"ids", ids({f})}}));
    EXPECT_FALSE(node(f).dev_changed);
    EXPECT_EQ(node(f).dev_note(), "\u00e9" + std::string(499, 'r')) << "500 characters kept, trimmed first";
    EXPECT_EQ(tab().undo.back().label, "Resolve change");
    // A second edit is needed, since resolving cleared the flag and another resolve would be
    // refused.
    rename(f, "Again");
    run("dev.resolveChange", args_of({{"ids", ids({f})}}));
    EXPECT_EQ(node(f).dev_note(), "") << "no reason empties the note";
    EXPECT_EQ(fail("dev.resolveChange", args_of({{"ids", ids({424242})}})), "no such node 424242");
}

TEST_F(DevSections, FocusStepsThroughTheReadyListAcrossPages) {
    const NodeId one = create("frame", 0, 0, 100, 100);
    const NodeId two = create("frame", 200, 0, 100, 100);
    const NodeId first_page = tab().page;
    const NodeId other = run("page.add")["id"].get<NodeId>();
    // Selected so that the third frame is created on this page.
    run("page.select", args_of({{"id", other}}));
    const NodeId three = create("frame", 0, 0, 50, 50);
    for (NodeId id : {one, two, three}) mark(id);
    // Back to the first page, so that focusing the third frame has to change the page.
    run("page.select", args_of({{"id", first_page}}));

    const Json last = run("dev.focus", args_of({{"direction", "previous"}}));
    EXPECT_EQ(last, json_parse(fmt::format(R"({{"id":{},"name":"{}","page":{},"index":2,"count":3}})", three,
                                            node(three).name, other)))
        << "previous with nothing focused takes the last";
    EXPECT_EQ(tab().page, other);
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{three}));
    EXPECT_EQ(engine_tab_focus_frame(tab()), three);
    // From index 2 of 3, "next" wraps to index 0 and brings back the first page. The direction is
    // read without regard to case, and "prev" is accepted for "previous".
    EXPECT_EQ(run("dev.focus", args_of({{"direction", "Next"}}))["id"], one) << "next wraps to the first, across pages";
    EXPECT_EQ(tab().page, first_page);
    EXPECT_EQ(run("dev.focus", args_of({{"direction", "prev"}}))["id"], three);

    // The fit: the box centred below the 56-pixel strip, at a zoom of at most 2.
    tab().viewport.vw = 1000;
    // The view's size is set before the focus, because the fit is computed from it.
    tab().viewport.vh = 800;
    run("dev.focus", args_of({{"id", one}}));
    const Viewport& vp = tab().viewport;
    // The box is 100 by 100 and 800 - 56 = 744 pixels of height remain, so it would fit at a zoom
    // of 7.44; the limit makes it 2.
    EXPECT_DOUBLE_EQ(vp.zoom, 2);
    EXPECT_DOUBLE_EQ(vp.cx, 50);
    // The box's centre is at 50. Centring below the strip moves it down by half the strip, 28
    // pixels, which is 14 document units at zoom 2, so the view's centre is at 36.
    EXPECT_DOUBLE_EQ(vp.cy, 50 - 28.0 / 2);
    EXPECT_EQ(vp.vh, 800);

    const NodeId unmarked = create("frame", 400, 0, 10, 10);
    const Json plain = run("dev.focus", args_of({{"id", unmarked}}));
    // A frame that isn't marked can be focused too; it has no place in the ready list, so its
    // index is null while the count still covers the three marked ones.
    EXPECT_TRUE(plain["index"].is_null());
    EXPECT_EQ(plain["count"], 3);

    const NodeId nested = create("frame", 5, 5, 10, 10, one);
    const NodeId section = create("section", 0, 300, 200, 200);
    // A section may be focused even when it lies inside another section, unlike a frame inside a
    // frame.
    const NodeId inner_section = create("section", 10, 10, 50, 50, section);
    EXPECT_EQ(run("dev.focus", args_of({{"id", inner_section}}))["id"], inner_section);
    const std::string refuse = p("dev.focus") + "focus on a frame at the top of a page or section, or a section";
    // A copy, not a reference, so that it keeps the values from before the refused calls.
    const auto before = tab().viewport;
    // A frame inside a frame, a page and an id that doesn't exist are refused with the same
    // message.
    for (NodeId id : {nested, tab().page, NodeId{424242}}) EXPECT_EQ(fail("dev.focus", args_of({{"id", id}})), refuse) << id;
    EXPECT_EQ(tab().viewport, before) << "a refused focus leaves the view";
    EXPECT_EQ(engine_tab_focus_frame(tab()), inner_section);
    EXPECT_EQ(fail("dev.focus", args_of({{"direction", "up"}})), p("dev.focus") + "direction: next|previous");
    select({});
    EXPECT_EQ(fail("dev.focus"), p("dev.focus") + "select a frame or section or pass `id`");

    EXPECT_EQ(run("dev.unfocus"), (Json{{"focused", false}}));
    EXPECT_EQ(tab().focused_frame, std::nullopt);
    // Leaving the focus view when nothing is focused succeeds with the same reply.
    EXPECT_EQ(run("dev.unfocus"), (Json{{"focused", false}}));
    // Empties the ready list, so that the next two calls show which check comes first: a wrong
    // direction is reported before the empty list.
    for (NodeId id : {one, two, three}) mark(id, "none");
    EXPECT_EQ(fail("dev.focus", args_of({{"direction", "up"}})), p("dev.focus") + "direction: next|previous")
        << "the direction is checked even with an empty list";
    EXPECT_EQ(fail("dev.focus", args_of({{"direction", "next"}})), p("dev.focus") + "nothing is ready for dev");
    e = Engine{};
    // Without a document that is the error reported, even though the direction is wrong as well.
    EXPECT_EQ(fail("dev.focus", args_of({{"direction", "up"}})), "no open document");
    EXPECT_EQ(fail("dev.unfocus"), "no open document");
}

TEST_F(DevSections, CompareWithTheSnapshot) {
    const NodeId f = create("frame", 0, 0, 300, 300);
    const NodeId kept = create("rectangle", 0, 0, 10, 10, f);
    const NodeId gone = create("rectangle", 20, 0, 10, 10, f);
    const std::string refuse = p("dev.compare") + "compare a frame or section marked ready for dev";
    EXPECT_EQ(fail("dev.compare", args_of({{"id", f}})), refuse);
    mark(f, "completed");
    EXPECT_EQ(fail("dev.compare", args_of({{"id", f}})), refuse);
    mark(f);
    // The rectangle lies in a marked frame but has no mark of its own, so it can't be compared by
    // itself.
    EXPECT_EQ(fail("dev.compare", args_of({{"id", kept}})), refuse);
    EXPECT_EQ(fail("dev.compare", args_of({{"id", 424242}})), p("dev.compare") + "no such layer");

    // Nothing was edited since the mark, so the list is empty; `show` still asks for the
    // comparison view, which arrives as an effect and not in the reply.
    const Json unchanged = run("dev.compare", args_of({{"id", f}, {"show", true}}));
    EXPECT_EQ(unchanged["changed"], false);
    EXPECT_EQ(unchanged["changes"], Json::array());
    ASSERT_EQ(e.effects().size(), 1u);
    EXPECT_EQ(e.effects()[0].name, "view.devCompare");
    e.trim_effects(0);

    rename(kept, "Renamed");
    // The second edit of the same rectangle: the new name and the new width must end up as two
    // properties of one change.
    run("node.set", args_of({{"ids", ids({kept})}, {"props", {{"width", 40}}}}));
    run("edit.delete", args_of({{"ids", ids({gone})}}));
    const NodeId group = create("frame", 100, 100, 100, 100, f);
    // The new frame and its 49 rectangles make the 50 layers expected below.
    for (int i = 0; i < 49; ++i) create("rectangle", 0, 0, 5, 5, group);
    const Json c = run("dev.compare", args_of({{"id", f}}));
    EXPECT_EQ(c["changed"], true);
    EXPECT_EQ(c["snapshot"], true);
    ASSERT_EQ(c["changes"].size(), 3u) << c.dump();
    // Current children from last to first (the new frame, then the renamed one), then the removed.
    EXPECT_EQ(c["changes"][0]["id"], group);
    EXPECT_EQ(c["changes"][0]["change"], "added");
    EXPECT_EQ(c["changes"][0]["layers"], 50) << "an added frame of 50 layers is one change";
    EXPECT_EQ(c["changes"][0]["depth"], 1);
    EXPECT_EQ(c["changes"][1]["id"], kept);
    EXPECT_EQ(c["changes"][1]["change"], "changed");
    EXPECT_EQ(c["changes"][1]["type"], "RECTANGLE");
    const Json props = c["changes"][1]["properties"];
    // At least two, because the test fixes just the first two: the name from the Layer section,
    // then the width from Layout.
    ASSERT_GE(props.size(), 2u) << props.dump();
    EXPECT_EQ(props[0], json_parse(R"({"section":"Layer","property":"name","before":"Rectangle","after":"Renamed","text":"name Rectangle \u2192 Renamed"})"));
    EXPECT_EQ(props[1]["section"], "Layout");
    EXPECT_EQ(props[1]["property"], "width");
    EXPECT_EQ(props[1]["after"], "40");
    EXPECT_EQ(c["changes"][2]["id"], gone);
    EXPECT_EQ(c["changes"][2]["change"], "removed");
    // The counts are of changes, not layers: the added frame counts once, whatever it holds.
    EXPECT_EQ(c["added"], 1);
    EXPECT_EQ(c["modified"], 1);
    EXPECT_EQ(c["removed"], 1);
    EXPECT_EQ(c["truncated"], false);
}

// What marks a ready layer changed is what its comparison lists: a note or a link added to the frame
// or to a layer inside it.
TEST_F(DevSections, HandedOverNotesAndLinksMarkTheFrameAndAreListed) {
    struct Case {
        const char* command;
        Json args;
        const char* property;
        const char* shown;
    };
    const Case cases[] = {
        {"annotation.add", Json{{"label", "Use the brand spacing"}}, "annotations", "Use the brand spacing"},
        {"devResource.add", Json{{"url", "https://example.com/storybook"}, {"name", "Storybook"}}, "developer resources", "Storybook"},
    };
    // Each round builds its own frame, so the comparison can't pick up a change from an earlier
    // round.
    for (const Case& c : cases)
        for (bool on_child : {false, true}) {
            SCOPED_TRACE(std::string(c.command) + (on_child ? " on a child" : " on the frame"));
            const NodeId f = create("frame", 0, 0, 300, 300);
            const NodeId child = create("rectangle", 0, 0, 10, 10, f);
            mark(f);
            // Marking must leave the flag off, otherwise the check after the command would prove
            // nothing.
            ASSERT_FALSE(doc_node(doc(), f)->dev_changed);
            // A copy, so that the id added for this round doesn't stay in the case for the next
            // one.
            Json args = c.args;
            args["id"] = Json(static_cast<std::uint64_t>(on_child ? child : f));
            run(c.command, args);
            // The flag is on the marked frame even when the note or link went to its child; the
            // comparison then names the layer that was edited.
            EXPECT_TRUE(doc_node(doc(), f)->dev_changed) << "the frame is not marked changed";
            const Json r = run("dev.compare", args_of({{"id", f}}));
            EXPECT_EQ(r["changed"], true);
            ASSERT_EQ(r["changes"].size(), 1u) << r.dump();
            EXPECT_EQ(r["changes"][0]["id"], on_child ? child : f);
            const Json props = r["changes"][0]["properties"];
            // Exactly one property: the note or the link must not show up as any other difference.
            ASSERT_EQ(props.size(), 1u) << props.dump();
            EXPECT_EQ(props[0]["property"], c.property);
            EXPECT_EQ(props[0]["before"], "none");
            EXPECT_NE(props[0]["after"].get<std::string>().find(c.shown), std::string::npos) << props[0].dump();
        }
}

TEST_F(DevSections, CompareStopsAtTwoThousandAndWithoutSnapshot) {
    const NodeId f = create("frame", 0, 0, 300, 300);
    mark(f);
    rename(f, "Taken");  // the first change keeps the snapshot
    Document& d = doc_mut(tab());
    // Created directly in the document instead of by 2100 commands. They are children of the
    // marked frame, so each is an added layer and the total is well past the limit.
    for (int i = 0; i < 2100; ++i) (void)doc_create_node(d, f, RectangleKind{}, "R", 0, 0, 1, 1);
    edit(f).dev_changed = true;
    const CompareResult r = dev_compare_changes(doc(), f, engine_build_services());
    EXPECT_TRUE(r.snapshot);
    EXPECT_EQ(r.changes.size(), 2000u);
    EXPECT_TRUE(r.truncated);
    // The counts cover the listed changes, so they add up to 2000 and not to the real number of
    // differences; `truncated` is what tells the two apart.
    EXPECT_EQ(r.added + r.removed + r.modified, 2000u);

    // With the snapshot gone but the flag still set, the result says that the frame changed, with
    // no snapshot to compare and so an empty list.
    doc_mut(tab()).dev_snapshots.mut().erase(f);
    const CompareResult none = dev_compare_changes(doc(), f, engine_build_services());
    EXPECT_TRUE(none.changed);
    EXPECT_FALSE(none.snapshot);
    EXPECT_TRUE(none.changes.empty());
}

}  // namespace
}  // namespace zelto
