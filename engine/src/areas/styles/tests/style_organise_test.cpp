// Organising styles: copies named after their style, moves by list order and into folders, folder
// renames, deletion that keeps every look, and the listing.
#include <gtest/gtest.h>

#include "style_fixture.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/text_data.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::StyleFixture;

struct Organise : StyleFixture {
    // Ids in the order the styles were made. A move changes the document's list but not this one,
    // so made[1] stays the same style throughout a test.
    std::vector<std::string> made;
    void styles(std::initializer_list<const char*> names) {
        for (const char* n : names) made.push_back(paint_style(n, "#FF0000"));
    }
    void move(Json args) { run("style.move", args); }
};

TEST_F(Organise, DuplicatesSitBelowTheirStyleWithFreeNames) {
    styles({"A", "B", "C"});
    // The style can be given by name or by id; "B" and made[1] are the same one. Each copy goes
    // directly below its source, so the second copy of B lands above the first.
    const std::string first = run("style.duplicate", args_of({{"style", "B"}}))["id"];
    const std::string second = run("style.duplicate", args_of({{"style", made[1]}}))["id"];
    run("style.duplicate", args_of({{"style", "B copy"}}));
    EXPECT_EQ(style_names(), (std::vector<std::string>{"A", "B", "B copy 2", "B copy", "B copy copy", "C"}));
    EXPECT_EQ(style(first).kind, style(made[1]).kind);
    EXPECT_NE(first, second);
    EXPECT_EQ(err("style.duplicate", args_of({{"style", "Z"}})), "invalid parameters for `style.duplicate`: no style `Z`");
}

TEST_F(Organise, MovesKeepListOrderAndRenameIntoFolders) {
    styles({"One", "Old/Two", "Three", "Deep/Er/Four", "Five"});
    // Old/Two is given three times and after Deep/Er/Four, yet it moves once and ahead of it: list
    // order counts, not argument order. With no before, the styles go to the end.
    move(args_of({{"styles", Json::array({made[3], "Old/Two", made[1], made[1]})}}));
    EXPECT_EQ(style_names(), (std::vector<std::string>{"One", "Three", "Five", "Old/Two", "Deep/Er/Four"}));
    // The folder replaces the whole old path and keeps the last part, so Deep/Er/Four becomes
    // Brand/Blog/Four. Spaces around the parts are trimmed.
    move(args_of({{"styles", Json::array({made[1], made[3]})}, {"before", made[0]}, {"folder", " Brand / Blog "}}));
    EXPECT_EQ(style_names(), (std::vector<std::string>{"Brand/Blog/Two", "Brand/Blog/Four", "One", "Three", "Five"}));
    // The 7 is no string and is passed over. The style is to go before itself, which leaves no
    // place to find, so it goes to the end. A folder of just a slash means none, so Two loses its
    // path.
    move(args_of({{"styles", Json::array({made[1], 7})}, {"before", made[1]}, {"folder", " / "}}));
    EXPECT_EQ(style_names(), (std::vector<std::string>{"Brand/Blog/Four", "One", "Three", "Five", "Two"}));
    struct Case { Json args; const char* want; };
    // In the second row nothing is left once the numbers are passed over, hence "no styles to
    // move" and not a complaint about types.
    for (const auto& [args, want] : std::to_array<Case>({
             {args_of({{"styles", "One"}}), "`styles` must be a list of style ids"},
             {args_of({{"styles", Json::array({1, 2})}}), "no styles to move"},
             {args_of({{"styles", Json::array({"One", "Nope"})}}), "no style `Nope`"},
             {args_of({{"styles", Json::array({"One"})}, {"before", "Nope"}}), "no style `Nope`"},
         }))
        EXPECT_EQ(err("style.move", args), std::string("invalid parameters for `style.move`: ") + want) << args.dump();
}

TEST_F(Organise, FolderRenamesTakeSubFoldersAndPassOverLibraryCopies) {
    styles({"Brand/Blog", "Brand/Blog/A", "Brand/Blog/Deep/B", "Brand/Blogger/C", "Lib/Only"});
    // A record holding its id is what makes Lib/Only a library copy.
    doc_libraries_make_mut(doc_mut(tab())).styles.push_back(ImportedRecord{"lib", "k", made[4], 1});
    // Whole path parts are compared, so Brand/Blogger/C stays. The style named Brand/Blog stays
    // too: it lies in the folder Brand, not in Brand/Blog.
    run("style.renameFolder", args_of({{"folder", "Brand / Blog"}, {"name", "News"}}));
    EXPECT_EQ(style_names(), (std::vector<std::string>{"Brand/Blog", "News/A", "News/Deep/B", "Brand/Blogger/C", "Lib/Only"}));
    // The one style in Lib is a library copy, so the folder counts as having none to rename.
    EXPECT_EQ(err("style.renameFolder", args_of({{"folder", "Lib"}, {"name", "X"}})),
              "invalid parameters for `style.renameFolder`: no styles in folder `Lib`");
    EXPECT_EQ(err("style.renameFolder", args_of({{"folder", "/"}, {"name", "X"}})),
              "invalid parameters for `style.renameFolder`: name can't be empty");
    EXPECT_TRUE(err("style.move", args_of({{"styles", Json::array({"Lib/Only"})}}))
                    .starts_with("command `style.move` is not available right now: library components"));
    // A library copy can't be moved itself but can still mark the place to move before.
    EXPECT_EQ(err("style.move", args_of({{"styles", Json::array({"News/A"})}, {"before", "Lib/Only"}})), "ok");
}

TEST_F(Organise, DeletingKeepsLooksAndMergesRuns) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string big = make("text", "Big", Json{{"font_size", 30}});
    const std::string line = paint_style("Line", "#00FF00");
    const NodeId t = text("abcdef");
    const NodeId r = rect(0, 0, 10, 10);
    apply(line, {r}, {{"target", "stroke"}});
    apply(big, {t}, {{"start", 2}, {"end", 4}});
    ASSERT_EQ(td(t).runs.size(), 1u);
    // A neighbouring run with the same look but no link, which merges once the link goes.
    {
        TextData& data = *edit(t).as_mut<TextData>();
        StyleRun next = data.runs.front();
        next.start = 4;
        next.end = 6;
        next.style.style_id.reset();
        data.runs.push_back(next);
    }
    run("style.delete", args_of({{"style", "Big"}}));
    run("style.delete", args_of({{"style", line}}));
    EXPECT_TRUE(doc().styles->empty());
    // Runs 2 to 4 and 4 to 6 touch and are equal without the link, so they become one run from 2
    // to 6.
    ASSERT_EQ(td(t).runs.size(), 1u);
    EXPECT_EQ(td(t).runs[0].start, 2u);
    EXPECT_EQ(td(t).runs[0].end, 6u);
    EXPECT_EQ(td(t).runs[0].style.font_size, 30);
    EXPECT_FALSE(td(t).runs[0].style.style_id.has_value());
    EXPECT_FALSE(refs(r).stroke.has_value());
    EXPECT_EQ(stroke0(r), (Color{0, 1, 0, 1}));
    EXPECT_EQ(err("style.delete", args_of({{"style", "Big"}})), "invalid parameters for `style.delete`: no such style");
}

TEST_F(Organise, ListsByKindInOrder) {
    const std::string col = collection("C", Json::array({"One"}));
    const std::string v = variable(col, "V", "color", "#FF0000");
    styles({"P"});
    make("text", "T", Json::object());
    run("style.bind", args_of({{"style", "P"}, {"field", "fill"}, {"variable", v}}));
    const Json all = run("style.list");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["type"], "paint");
    // The short key fill is stored as the full path fills/0/color.
    EXPECT_EQ(all[0]["bound"], (Json{{"fills/0/color", v}}));
    // The key is left out when nothing is bound, not sent as an empty object.
    EXPECT_FALSE(all[1].contains("bound"));
    EXPECT_EQ(run("style.list", args_of({{"type", "text"}})).size(), 1u);
    // The type is matched by exact case, and one that fits no style gives an empty list, not an
    // error.
    EXPECT_EQ(run("style.list", args_of({{"type", "Paint"}})), Json::array());
}

}  // namespace
}  // namespace zelto
