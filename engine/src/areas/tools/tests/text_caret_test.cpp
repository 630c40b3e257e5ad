// Text on the canvas: the caret a click places, the fill of new text on a dark page, and the text
// arguments with their defaults.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "areas/tools/draw/text_defaults.hpp"
#include "zelto/text/text_layout.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::args_of;

// Two lines "ab" and "cd" in a box 100 high; the text itself is much lower.
struct CaretFixture : test::PageFixture {
    NodeId text_in_box(TextAlignV align, AutoResize resize) {
        TextData t = text_data_default();
        t.characters = "ab\ncd";
        t.align_v = align;
        t.auto_resize = resize;
        return add_node(doc_mut(tab()), t, "T", 200, 300, 80, 100);
    }
};

TEST_F(CaretFixture, ClickShiftedByTheVerticalAlignment) {
    const NodeId probe = text_in_box(TextAlignV::top, AutoResize::none);
    const double h = text_layout_in_box(node(probe))->first->height;
    ASSERT_GT(h, 0);
    ASSERT_LT(h, 50);  // so a point 3/4 of a text height above the bottom lies below top-aligned text
    struct Case {
        TextAlignV align;
        AutoResize resize;
        double local_y;
        std::uint64_t want;  // caret at the start of line 1 (0) or line 2 (3)
    };
    const double in_first_if_bottom = 100 - 0.75 * h;
    const double in_first_if_middle = 50 - 0.25 * h;
    for (const Case& c : std::vector<Case>{
             {TextAlignV::bottom, AutoResize::none, in_first_if_bottom, 0},
             {TextAlignV::top, AutoResize::none, in_first_if_bottom, 3},
             {TextAlignV::bottom, AutoResize::truncate, in_first_if_bottom, 0},
             {TextAlignV::middle, AutoResize::none, in_first_if_middle, 0},
             {TextAlignV::top, AutoResize::none, in_first_if_middle, 3},
             // A text that sizes itself has no offset of its own, whatever its alignment says.
             {TextAlignV::bottom, AutoResize::height, in_first_if_bottom, 3},
             {TextAlignV::bottom, AutoResize::widthAndHeight, in_first_if_bottom, 3},
         }) {
        const NodeId id = text_in_box(c.align, c.resize);
        // Resizing modes leave the stored box as set: the offset depends on the mode alone.
        auto caret = tool_text_caret_at(e, e.tabs()[0].id, id, 200 - 5, 300 + c.local_y);
        ASSERT_TRUE(caret.has_value());
        EXPECT_EQ(*caret, c.want) << static_cast<int>(c.align) << " " << static_cast<int>(c.resize);
    }
}

TEST_F(CaretFixture, OtherLayersAndErrors) {
    const NodeId box = rect(0, 0, 50, 50);
    EXPECT_EQ(tool_text_caret_at(e, e.tabs()[0].id, box, 10, 10), std::uint64_t{0});
    EXPECT_EQ(tool_text_caret_at(e, e.tabs()[0].id, 999999, 10, 10).error(), CmdError::no_such_node(999999));
    // A text scaled to nothing cannot take a point: the caret goes to its start.
    const NodeId flat = text_in_box(TextAlignV::top, AutoResize::none);
    edit(flat).transform = Affine{{0, 0, 0, 0, 10, 10}};
    EXPECT_EQ(tool_text_caret_at(e, e.tabs()[0].id, flat, 10, 10), std::uint64_t{0});
    const NodeId t = text_in_box(TextAlignV::top, AutoResize::none);
    EXPECT_EQ(tool_text_caret_at(e, e.tabs()[0].id, t, std::nan(""), 310), std::uint64_t{0});
    EXPECT_EQ(tool_text_caret_at(Engine{}, 0, t, 0, 0).error(), CmdError::no_document());
}

TEST(TextDefaults, WhiteTextOnlyOnDarkPages) {
    struct Case {
        Color background;
        bool white;
    };
    auto grey = [](float v) { return Color{v / 255.0f, v / 255.0f, v / 255.0f, 1}; };
    for (const Case& c : std::vector<Case>{{grey(0x75), true},
                                           {grey(0x76), false},
                                           {grey(0xFF), false},
                                           {grey(0x00), true},
                                           {Color{0, 0, 0, 0}, true}}) {  // alpha is ignored
        Document doc = new_empty_document("d");
        const NodeId page = doc.pages.front();
        doc_node_mut_opt(doc, page)->as_mut<PageKind>()->background = c.background;
        const NodeId frame = add_node(doc, FrameKind{}, "F", 0, 0, 100, 100);
        const auto fills = tool_default_text_fills(doc, page);
        EXPECT_EQ(fills.has_value(), c.white) << doc_color_hex(c.background);
        if (fills) {
            EXPECT_EQ(*fills, std::vector<Paint>{doc_solid_paint(Color{1, 1, 1, 1})});
        }
        // Inside a frame the default stays, whatever the page.
        EXPECT_EQ(tool_default_text_fills(doc, frame), std::nullopt);
        EXPECT_EQ(tool_default_text_fills(doc, 987654), std::nullopt);
    }
}

TEST(TextDefaults, OptionalTextArguments) {
    struct Trim {
        std::optional<std::string> text;
        std::string want;
    };
    for (const Trim& c : std::vector<Trim>{{"  ./Button  ", "./Button"},
                                           {"   ", ""},
                                           {"", ""},
                                           {"\u00a0x\u2003", "x"},
                                           {std::nullopt, "default"}})
        EXPECT_EQ(cmd_trimmed_or_default(c.text, "default"), c.want) << c.text.value_or("(none)");

    struct Chars {
        std::optional<std::string> text;
        const char* args;
        std::optional<std::string> want;
    };
    for (const Chars& c : std::vector<Chars>{{std::nullopt, R"({"characters": "Hi"})", "Hi"},
                                             {"Text", R"({"characters": "Hi"})", "Text"},
                                             {std::nullopt, R"({"characters": "12"})", "12"},
                                             {std::nullopt, R"({"characters": 12})", std::nullopt},
                                             {std::nullopt, R"({"characters": true})", std::nullopt},
                                             {std::nullopt, R"({"characters": null})", std::nullopt},
                                             {std::nullopt, R"({"characters": ["a"]})", std::nullopt},
                                             {std::nullopt, "{}", std::nullopt}})
        EXPECT_EQ(cmd_text_or_characters(c.text, json_parse(c.args)), c.want) << c.args;
}

// `node.create` takes `characters` for `text`, and gives white text on a dark page but not inside a
// frame there.
TEST_F(CaretFixture, NodeCreateUsesTheDefaults) {
    e.set_dark_theme(1);
    edit(page).as_mut<PageKind>()->background = Color{0.1f, 0.1f, 0.1f, 1};
    const Json on_page = run("node.create", args_of({{"type", "text"}, {"characters", "Hi"}}));
    const Node& t = node(on_page["id"].get<NodeId>());
    EXPECT_EQ(t.as<TextData>()->characters, "Hi");
    EXPECT_EQ(t.fills(), std::vector<Paint>{doc_solid_paint(Color{1, 1, 1, 1})});

    const Json f = run("node.create", args_of({{"type", "frame"}, {"width", 100}, {"height", 100}}));
    const Json inside = run("node.create", args_of({{"type", "text"}, {"text", "A"}, {"characters", "B"},
                                                    {"parent", f["id"]}}));
    const Node& ti = node(inside["id"].get<NodeId>());
    EXPECT_EQ(ti.as<TextData>()->characters, "A");
    EXPECT_NE(ti.fills(), std::vector<Paint>{doc_solid_paint(Color{1, 1, 1, 1})});
}

}  // namespace
}  // namespace zelto
