// Ruler guides through the executor: owners, limits, clamping, the selected guide and refusals that
// change nothing.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

// The page holds the four kinds of owner these tests need. `frame` sits directly on the page and
// `section_frame` inside a section, and both take guides. `group_frame` is a frame as well, but
// its parent is a group, so it is refused, as is the plain `rect`. The ids are gathered before
// `open` takes the document over.
struct GuideFixture : test::EngineFixture {
    NodeId page = 0, frame = 0, group_frame = 0, section_frame = 0, rect = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        page = doc.pages.front();
        frame = add_node(doc, FrameKind{}, "Frame", 0, 0, 200, 200);
        const NodeId group = add_node(doc, GroupKind{}, "Group", 300, 0, 100, 100);
        group_frame = add_node(doc, FrameKind{}, "Inner", 0, 0, 50, 50, group);
        const NodeId section = add_node(doc, SectionKind{}, "Section", 0, 400, 500, 500);
        section_frame = add_node(doc, FrameKind{}, "In section", 10, 10, 50, 50, section);
        rect = add_rect(doc, 600, 0, 10, 10);
        open(std::move(doc));
    }
    // Looks the page up again at each call, so an assertion reads the list as the last command
    // left it. `as<PageKind>()` is dereferenced unchecked, so `page` has to stay the id of a page.
    const std::vector<Guide>& page_guides() { return node(page).as<PageKind>()->guides; }

    // Notes the document, the layer selection and the raw selected-guide field, runs a command
    // that must fail, then compares all three. The documents are compared by content. The selected
    // guide is read from the tab field itself, so a refusal may not even tidy up that record.
    void expect_refused(std::string_view cmd, const Json& args, std::string_view message) {
        const DocPtr before = tab().document;
        const auto selection = tab().selection;
        const auto guide = tab().selected_guide;
        EXPECT_EQ(fail(cmd, args), message) << cmd << " " << args.dump();
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << " " << args.dump();
        EXPECT_EQ(tab().selection, selection) << cmd;
        EXPECT_EQ(tab().selected_guide, guide) << cmd;
    }
};

TEST_F(GuideFixture, AddReadsDirectionOffsetAndOwner) {
    // `vertical` takes booleans, words and numbers, and a case without it expects true. `offset`
    // also takes a numeric string. Offsets are held within ten million either way, so 20,000,000
    // is stored as 10,000,000 and is not refused.
    const struct {
        Json args;
        bool vertical;
        double offset;
    } cases[] = {
        {args_of({{"vertical", "no"}, {"offset", 5}}), false, 5},
        {args_of({{"vertical", false}, {"offset", 5}}), false, 5},
        {args_of({{"vertical", 0}, {"offset", 5}}), false, 5},
        {args_of({{"offset", "120"}}), true, 120},
        {args_of({{"offset", 20'000'000}}), true, 10'000'000},
        {args_of({{"offset", -50'000'000}}), true, -10'000'000},
        {args_of({{"offset", 1e308}}), true, 10'000'000},
    };
    // The list is not emptied between cases, so `n` serves as both index and count: the first add
    // returns index 0 and leaves one guide. The increment sits in the ASSERT, which also guards
    // the `back()` call below it.
    std::size_t n = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(run("guide.add", c.args)["index"], n) << c.args.dump();
        ASSERT_EQ(page_guides().size(), ++n);
        EXPECT_EQ(page_guides().back(), (Guide{c.vertical, c.offset})) << c.args.dump();
    }
    // Without `vertical` these become vertical guides, and an owner given as `frame` gets the
    // guide in its own list.
    run("guide.add", args_of({{"frame", frame}, {"offset", 3}}));
    run("guide.add", args_of({{"frame", section_frame}, {"offset", 4}}));
    EXPECT_EQ(node(frame).guides(), (std::vector<Guide>{{true, 3}}));
    EXPECT_EQ(node(section_frame).guides(), (std::vector<Guide>{{true, 4}}));
    // One undo takes back the latest add, the one on the section's frame.
    run("edit.undo");
    EXPECT_TRUE(node(section_frame).guides().empty());
}

TEST_F(GuideFixture, RefusalsChangeNothing) {
    const std::string pf = "invalid parameters for `guide.add`: ";
    // Being a frame is not enough: the parent decides, and here it is a group.
    expect_refused("guide.add", args_of({{"frame", group_frame}, {"offset", 1}}),
                   pf + "guides go on a page or a top-level frame");
    expect_refused("guide.add", args_of({{"frame", rect}, {"offset", 1}}), pf + "guides go on a page or a top-level frame");
    expect_refused("guide.add", args_of({{"page", 987654}, {"offset", 1}}), pf + "no such page or frame");
    // A missing `offset` is refused, while a missing `vertical` has a default.
    expect_refused("guide.add", args_of({{"vertical", true}}), pf + "`offset` must be a number");
    expect_refused("guide.add", args_of({{"vertical", "maybe"}, {"offset", 5}}), pf + "`vertical` must be true or false");
    // From here the page has one guide, so 0 is the one valid index and 1 is just past the end.
    run("guide.add", args_of({{"offset", 1}}));
    expect_refused("guide.move", args_of({{"offset", 1}}), "invalid parameters for `guide.move`: `index` must be a number");
    expect_refused("guide.move", args_of({{"index", 1}, {"offset", 1}}), "invalid parameters for `guide.move`: no such guide");
    // A negative or fractional index is "out of range", while a whole number past the end is "no
    // such guide".
    expect_refused("guide.move", args_of({{"index", -1}, {"offset", 1}}),
                   "invalid parameters for `guide.move`: `index` out of range");
    expect_refused("guide.remove", args_of({{"index", 3}}), "invalid parameters for `guide.remove`: no such guide");
    // Without `index` the command turns to the selected guide. The add above selected none, so
    // there is nothing to remove.
    expect_refused("guide.remove", Json::object(),
                   "invalid parameters for `guide.remove`: no guide is selected (pass `index`)");
    expect_refused("guide.select", args_of({{"index", 1.5}}), "invalid parameters for `guide.select`: `index` out of range");
    expect_refused("guide.clear", args_of({{"frame", rect}}),
                   "invalid parameters for `guide.clear`: guides go on a page or a top-level frame");
}

TEST_F(GuideFixture, ListHoldsAtMostTenThousand) {
    // Fills the list directly to one below the limit. The next add gets index 9,999 and makes it
    // 10,000 long, and the one after that is refused.
    edit(page).as_mut<PageKind>()->guides.assign(9'999, Guide{true, 0});
    EXPECT_EQ(run("guide.add", args_of({{"offset", 7}}))["index"], 9'999);
    expect_refused("guide.add", args_of({{"offset", 7}}), "invalid parameters for `guide.add`: too many guides");
}

TEST_F(GuideFixture, MoveClampsAndKeepsDirection) {
    run("guide.add", args_of({{"frame", frame}, {"vertical", false}, {"offset", 1}}));
    // `vertical` is left out, and the guide stays horizontal instead of taking the default that
    // `guide.add` uses. The offset of -50,000,000 is clamped as in an add.
    run("guide.move", args_of({{"frame", frame}, {"index", 0}, {"offset", -5e7}}));
    EXPECT_EQ(node(frame).guides(), (std::vector<Guide>{{false, -10'000'000}}));
}

TEST_F(GuideFixture, SelectedGuideAndLayerSelectionExcludeEachOther) {
    for (double offset : {10.0, 20.0, 30.0}) run("guide.add", args_of({{"offset", offset}}));
    select({rect});
    // Selecting a guide drops the layers.
    EXPECT_EQ(run("guide.select", args_of({{"index", 1}})), (args_of({{"owner", page}, {"index", 1}})));
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_EQ(engine_selected_guide(tab()), (std::pair{page, std::size_t{1}}));
    EXPECT_EQ(fail("guide.select", args_of({{"index", 3}})), "invalid parameters for `guide.select`: no such guide");

    // With a layer selected the guide is hidden: remove without index refuses.
    select({rect});
    expect_refused("guide.remove", Json::object(),
                   "invalid parameters for `guide.remove`: no guide is selected (pass `index`)");
    // Clearing without index keeps the layers.
    EXPECT_TRUE(run("guide.select").is_null());
    EXPECT_EQ(tab().selection, (std::vector<NodeId>{rect}));
    EXPECT_FALSE(tab().selected_guide);

    // Removing the selected guide clears the guide selection; later guides move down.
    run("guide.select", args_of({{"index", 1}}));
    run("guide.remove");
    // Of 10, 20 and 30 the middle one goes, so the guide at 30 moves from index 2 to index 1.
    EXPECT_EQ(page_guides(), (std::vector<Guide>{{true, 10}, {true, 30}}));
    EXPECT_FALSE(tab().selected_guide);

    // Clearing the list leaves the selection record, which no longer reports a guide.
    run("guide.select", args_of({{"index", 0}}));
    run("guide.clear");
    EXPECT_TRUE(page_guides().empty());
    // Asks `engine_selected_guide` and not the tab field, because the field may still name an
    // index that the emptied list no longer has.
    EXPECT_FALSE(engine_selected_guide(tab()));
}

}  // namespace
}  // namespace zelto
