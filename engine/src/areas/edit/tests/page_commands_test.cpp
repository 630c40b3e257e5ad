// Pages and dividers through the executor: naming, opening, renaming, deleting, duplicating,
// reordering, recolouring and listing, and refusals that leave document and selection as they were.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

// Opens a fresh document with one page and one rectangle for each test. Most commands act on the
// current page when given no `id`, so tests must keep track of which page is open.
struct PageFixture : test::EngineFixture {
    NodeId p1 = 0, rect = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        // Both ids are taken before the document is moved into the tab, and stay valid there.
        p1 = doc.pages.front();
        rect = add_rect(doc, 10, 10, 20, 20);
        open(std::move(doc));
    }
    // Also opens the new page, unless the name makes it a divider, so later commands without an
    // `id` act on that page.
    NodeId add(const char* name) { return run("page.add", args_of({{"name", name}}))["id"].get<NodeId>(); }
    std::vector<NodeId> pages() { return doc().pages; }
    Color background(NodeId page) { return (*node(page).as<PageKind>()).background; }

    // A refused command leaves the document, the current page and the selection as they were.
    void expect_refused(std::string_view cmd, const Json& args, std::string_view message) {
        // Holding the pointer keeps the earlier document alive for the comparison after the
        // command.
        const DocPtr before = tab().document;
        const NodeId page = tab().page;
        const std::vector<NodeId> selection = tab().selection;
        EXPECT_EQ(fail(cmd, args), message) << cmd << " " << args.dump();
        // Compares contents, not pointers.
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << " " << args.dump();
        EXPECT_EQ(tab().page, page) << cmd;
        EXPECT_EQ(tab().selection, selection) << cmd;
    }
};

TEST_F(PageFixture, AddNamesByCountOpensPagesButNotDividers) {
    // Something has to be selected first, or the empty selection checked below would prove
    // nothing.
    select({rect});
    const NodeId p2 = run("page.add")["id"].get<NodeId>();
    EXPECT_EQ(node(p2).name, "Page 2");
    EXPECT_EQ(tab().page, p2);
    EXPECT_TRUE(tab().selection.empty());

    const Json divider = run("page.add", args_of({{"name", "-"}}));
    EXPECT_EQ(divider["divider"], true);
    const NodeId d = divider["id"].get<NodeId>();
    EXPECT_TRUE(doc_page_is_divider(doc(), d));
    EXPECT_EQ(tab().page, p2);  // a divider never opens

    // Dividers count in the number of the next name.
    EXPECT_EQ(node(run("page.add")["id"].get<NodeId>()).name, "Page 4");
    EXPECT_EQ(pages().size(), 4u);

    run("edit.undo");
    // One undo takes back just the last page added.
    EXPECT_EQ(pages().size(), 3u);
}

TEST_F(PageFixture, NewPageBackgroundFollowsTheKnownTheme) {
    const struct {
        std::uint8_t theme;
        // Only theme 1 gives the dark grey; 2 gets the same light grey as 0.
        float component;
    } cases[] = {{1, 30.0f / 255.0f}, {0, 245.0f / 255.0f}, {2, 245.0f / 255.0f}};
    for (const auto& c : cases) {
        e.set_dark_theme(c.theme);
        const Color bg = background(add("P"));
        // The extra parentheses keep the macro from splitting at the commas in the braces, and the
        // cast prints the theme as a number rather than a character.
        EXPECT_EQ(bg, (Color{c.component, c.component, c.component, 1})) << int(c.theme);
    }
}

TEST_F(PageFixture, RenameAndDeleteKeepAnOpenablePageCurrent) {
    const NodeId p2 = add("Second");
    ASSERT_EQ(tab().page, p2);
    // An empty current page renamed with a hyphen becomes a divider: the first page opens.
    run("page.rename", args_of({{"name", "- section"}}));
    // Being a divider takes both a leading hyphen and a page with no layers; `p2` has none.
    EXPECT_TRUE(doc_page_is_divider(doc(), p2));
    EXPECT_EQ(tab().page, p1);
    // The same name on a page with layers keeps it a page.
    run("page.rename", args_of({{"name", "-with layers"}}));
    // `p1` still holds the rectangle, so the hyphen is just part of its name.
    EXPECT_FALSE(doc_page_is_divider(doc(), p1));
    EXPECT_EQ(tab().page, p1);
    // Names are kept verbatim; any node can be renamed.
    run("page.rename", args_of({{"id", rect}, {"name", "  spaced  "}}));
    EXPECT_EQ(node(rect).name, "  spaced  ");

    // Opens the third page, which makes it the one deleted by the call without an `id`.
    const NodeId p3 = add("Third");
    run("page.delete");
    EXPECT_FALSE(doc_node(doc(), p3));
    // The entry next to the deleted page is a divider and can't be opened, so the first page is.
    EXPECT_EQ(tab().page, p1);
}

TEST_F(PageFixture, RefusalsChangeNothing) {
    // Dividers don't open, so the first page stays current and is the only real page in the file.
    add("-a");
    add("-b");
    select({rect});
    // One page and two dividers: the page can neither go nor turn into a divider.
    run("edit.delete", args_of({{"ids", ids({rect})}}));
    // The rectangle had to go: with a layer on it the page could take a hyphenated name and stay a
    // page, and the rename would not be refused.
    select({});
    expect_refused("page.delete", Json::object(),
                   "invalid parameters for `page.delete`: a file needs a page that isn't a divider");
    expect_refused("page.rename", args_of({{"name", "-x"}}),
                   "invalid parameters for `page.rename`: a file needs a page that isn't a divider");
    expect_refused("page.rename", Json::object(), "invalid parameters for `page.rename`: `name` must be a string");
    expect_refused("page.rename", args_of({{"id", 987654}, {"name", "x"}}), "no such node 987654");
    expect_refused("page.delete", args_of({{"id", 987654}}), "no such node 987654");
    expect_refused("page.duplicate", args_of({{"id", 987654}}), "no such node 987654");
    expect_refused("page.setBackground", args_of({{"color", "no colour"}}),
                   "invalid parameters for `page.setBackground`: `color` required");
    // Null counts as a missing colour, not as a request to clear the background.
    expect_refused("page.setBackground", args_of({{"color", nullptr}}),
                   "invalid parameters for `page.setBackground`: `color` required");

    // The document's own limit: a single list entry can't be removed.
    open(new_empty_document("One"));
    // With a single entry the refusal comes with other words and without the parameter prefix,
    // unlike the case with dividers above.
    expect_refused("page.delete", Json::object(), "a file needs at least one page");
}

TEST_F(PageFixture, SelectReadsIdsAndSaturatedIndexes) {
    // The list becomes first page, `p2`, divider, `p3`, at indexes 0 to 3. Dividers take up an
    // index though they can't be opened.
    const NodeId p2 = add("Two");
    const NodeId d = add("-");
    const NodeId p3 = add("Three");
    select({});
    // A row either opens a page or expects a fixed error. The last one has neither, because its
    // message contains the rectangle's id and is built in the loop. Fractions are cut (1.9 is 1),
    // negatives become 0, and 1e300 ends up past the last page rather than wrapping round.
    const struct {
        Json args;
        std::optional<NodeId> opens;
        const char* error;
    } cases[] = {
        {args_of({{"index", 1.9}}), p2, nullptr},
        {args_of({{"index", -3}}), p1, nullptr},
        {args_of({{"index", "3"}}), p3, nullptr},
        {args_of({{"id", p2}}), p2, nullptr},
        {args_of({{"index", 99}}), std::nullopt, "invalid parameters for `page.select`: no such page"},
        {args_of({{"index", 1e300}}), std::nullopt, "invalid parameters for `page.select`: no such page"},
        {args_of({{"index", 2}}), std::nullopt, "invalid parameters for `page.select`: a divider isn't a page to open"},
        {args_of({{"id", d}}), std::nullopt, "invalid parameters for `page.select`: a divider isn't a page to open"},
        {Json::object(), std::nullopt, "invalid parameters for `page.select`: `index` must be a number"},
        {args_of({{"id", rect}}), std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        if (c.opens) {
            run("page.select", c.args);
            EXPECT_EQ(tab().page, *c.opens) << c.args.dump();
        } else if (c.error) {
            EXPECT_EQ(fail("page.select", c.args), c.error) << c.args.dump();
        } else {
            EXPECT_EQ(fail("page.select", c.args),
                      fmt::format("invalid parameters for `page.select`: {} is not a page", rect));
        }
    }
    // Opening clears the selection and ends text editing, even on the current page.
    run("page.select", args_of({{"id", p1}}));
    select({rect});
    // Index 0 is already the current page; the selection must be cleared all the same.
    run("page.select", args_of({{"index", 0}}));
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_EQ(tab().page, p1);
}

TEST_F(PageFixture, MoveSetsTheFinalPositionAndRefusesNonPages) {
    const NodeId p2 = add("Two");
    const NodeId p3 = add("Three");
    // Unlike in `page.select`, an index past the end is accepted and means the last place.
    run("page.move", args_of({{"id", p1}, {"index", 100}}));
    EXPECT_EQ(pages(), (std::vector<NodeId>{p2, p3, p1}));
    run("page.move", args_of({{"id", p1}, {"index", 0}}));
    EXPECT_EQ(pages(), (std::vector<NodeId>{p1, p2, p3}));
    run("page.move", args_of({{"id", p1}, {"index", 1e300}}));
    EXPECT_EQ(pages(), (std::vector<NodeId>{p2, p3, p1}));
    // 1.7 is cut to 1. The current page is `p3`, the last one added, and it is already at index 1,
    // so the order stays.
    run("page.move", args_of({{"index", 1.7}}));  // the current page
    EXPECT_EQ(pages(), (std::vector<NodeId>{p2, p3, p1}));
    EXPECT_EQ(tab().page, p3);

    expect_refused("page.move", args_of({{"id", rect}, {"index", 0}}),
                   fmt::format("invalid parameters for `page.move`: {} is not a page", rect));
    // An id that no node has is reported here as not a page, where other page commands say there
    // is no such node.
    expect_refused("page.move", args_of({{"id", 987654}, {"index", 0}}),
                   "invalid parameters for `page.move`: 987654 is not a page");
    expect_refused("page.move", args_of({{"id", p1}}), "invalid parameters for `page.move`: `index` must be a number");
}

TEST_F(PageFixture, DuplicateCopiesLayersAndBackgroundButNoGuides) {
    // A second layer, so that the copy can be checked for the order of its children as well.
    const NodeId top = add_rect(doc_mut(tab()), 40, 0, 5, 5, p1);
    edit(p1).as_mut<PageKind>()->guides.push_back(Guide{true, 12});
    edit(p1).as_mut<PageKind>()->background = Color{1, 0, 0, 1};
    const NodeId p2 = add("Two");
    // Adding the second page opened it; without going back, the duplicate below would copy the
    // wrong page.
    run("page.select", args_of({{"id", p1}}));

    const NodeId copy = run("page.duplicate")["id"].get<NodeId>();
    // The copy goes right after its source, not at the end of the list, and is opened.
    EXPECT_EQ(pages(), (std::vector<NodeId>{p1, copy, p2}));
    EXPECT_EQ(tab().page, copy);
    EXPECT_EQ(node(copy).name, "Copy of Page 1");
    EXPECT_EQ(background(copy), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(node(copy).as<PageKind>()->guides.empty());
    const auto& kids = node(copy).children;
    ASSERT_EQ(kids.size(), 2u);
    // Copied layers get ids of their own; only their properties match.
    EXPECT_NE(kids[0], rect);
    EXPECT_EQ(node(kids[0]).transform, node(rect).transform);
    EXPECT_EQ(node(kids[1]).transform, node(top).transform);
}

TEST_F(PageFixture, SetBackgroundAndList) {
    run("page.setBackground", args_of({{"color", "#00FF00"}}));
    // No `id` was given, so the current page was coloured.
    EXPECT_EQ(background(p1), (Color{0, 1, 0, 1}));
    // A layer has no background to colour.
    expect_refused("page.setBackground", args_of({{"id", rect}, {"color", "#00FF00"}}),
                   fmt::format("invalid parameters for `page.setBackground`: {} is not a page", rect));

    const NodeId d = add("-div");
    const Json list = run("page.list");
    // Dividers are listed along with pages, with a flag to tell them apart.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], p1);
    EXPECT_EQ(list[0]["name"], "Page 1");
    // Adding the divider didn't open it, so the first page is still the current one.
    EXPECT_EQ(list[0]["current"], true);
    EXPECT_EQ(list[0]["children"], 1);
    EXPECT_EQ(list[0]["divider"], false);
    EXPECT_EQ(list[1]["id"], d);
    EXPECT_EQ(list[1]["current"], false);
    EXPECT_EQ(list[1]["divider"], true);

    // An engine with nothing opened refuses both a command that only reads and one that edits.
    Engine none;
    EXPECT_EQ(test::error_text(none.execute("page.list", Json::object())), "no open document");
    EXPECT_EQ(test::error_text(none.execute("page.add", Json::object())), "no open document");
}

}  // namespace
}  // namespace zelto
