/*
 * Checks how text is mapped: the style of a layer, its character overrides and line types, and the
 * text layer made inside a frame that carries text. The style tests call the style mapper with a
 * chain of records, where the last record that has a field decides. The tests of `map_fig_text`
 * fill an existing Json layer in place and look up shared styles through the record index of the
 * context. The frame tests go through the whole mapping, because size, inset and the layer limit
 * come together only there.
 */
#include <gtest/gtest.h>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {
namespace {

using namespace figtest;

// A number with its unit, the form in which letter spacing and line height are stored.
KiwiValue measure(float value, std::string_view units) { return obj({{"value", f(value)}, {"units", en(units)}}); }

// Maps a chain of one record. `fallback` is the font size that relative letter spacing is worked
// out from when the record has no size of its own.
Json style_of(std::vector<KiwiEntry> fields, std::optional<double> fallback = {}) {
    const KiwiValue r = KiwiValue::object(std::move(fields));
    const KiwiValue* const chain[] = {&r};
    return fig_map_text_style(chain, fallback);
}

TEST(FigMapText, TextStylesWithTheirWorkedValues) {
    struct Case {
        std::vector<KiwiEntry> fields;
        std::optional<double> fallback;
        const char* json;
    };
    // Letter spacing comes out as an absolute number: 5% of size 20 is 1.0, and a raw 0.5 of size
    // 16 is 8.0. Without a size, 25% gives 3.0, so 12 is the base; with a fallback of 24 it gives
    // 6.0. Line height stays relative: a raw 1.5 becomes 150%, and exactly 100% means the font's
    // own height and carries no number.
    const std::vector<Case> cases{
        {{{"letterSpacing", measure(5, "PERCENT")}, {"fontSize", f(20)}}, {}, R"({"fontSize": 20.0, "letterSpacing": 1.0})"},
        {{{"letterSpacing", measure(2, "PIXELS")}}, {}, R"({"letterSpacing": 2.0})"},
        {{{"letterSpacing", measure(25, "PERCENT")}}, {}, R"({"letterSpacing": 3.0})"},
        {{{"letterSpacing", measure(25, "PERCENT")}}, 24.0, R"({"letterSpacing": 6.0})"},
        {{{"letterSpacing", measure(0.5f, "RAW")}, {"fontSize", f(16)}}, {}, R"({"fontSize": 16.0, "letterSpacing": 8.0})"},
        {{{"lineHeight", measure(100, "PERCENT")}}, {}, R"({"lineHeightUnit": "INTRINSIC_%"})"},
        {{{"lineHeight", measure(150, "PERCENT")}}, {}, R"({"lineHeightUnit": "FONT_SIZE_%", "lineHeightPercentFontSize": 150.0})"},
        {{{"lineHeight", measure(1.5f, "RAW")}}, {}, R"({"lineHeightUnit": "FONT_SIZE_%", "lineHeightPercentFontSize": 150.0})"},
        {{{"lineHeight", measure(24, "PIXELS")}}, {}, R"({"lineHeightUnit": "PIXELS", "lineHeightPx": 24.0})"},
        {{{"lineHeight", obj({{"units", en("PERCENT")}})}}, {}, R"({"lineHeightUnit": "INTRINSIC_%"})"},
        {{{"lineHeight", f(3)}}, {}, R"({"lineHeightUnit": "FONT_SIZE_%", "lineHeightPercentFontSize": 10000.0})"},
        {{{"fontName", obj({{"family", s("")}, {"style", s("SemiBold Italic")}, {"postscript", s("Inter-SBI")}})}}, {},
         R"({"fontStyle": "Semi Bold Italic", "fontPostScriptName": "Inter-SBI"})"},
        {{{"hyperlink", obj({{"url", s("")}})}, {"textCase", en("UPPER")}}, {}, R"({"textCase": "UPPER"})"},
        {{{"hyperlink", obj({{"url", s("https://example.com")}})}, {"textDecoration", en("UNDERLINE")}}, {},
         R"({"textDecoration": "UNDERLINE", "hyperlink": {"type": "URL", "url": "https://example.com"}})"},
    };
    // A line height without a value counts as 100. With no unit either it is taken as raw, so the
    // plain number 3 ends as 100 * 100 = 10000 percent. Empty family names and empty links are
    // left out, and the joined "SemiBold" is split into two words.
    for (const auto& c : cases) EXPECT_EQ(style_of(c.fields, c.fallback), Json::parse(c.json)) << c.json;

    // The font name is taken whole from the last record that has one. The family of the earlier
    // record isn't merged in, as it may not belong to the later style.
    const KiwiValue family = obj({{"fontName", obj({{"family", s("Inter")}})}});
    const KiwiValue bold = obj({{"fontName", obj({{"style", s("Bold")}})}});
    const KiwiValue* const chain[] = {&family, &bold};
    EXPECT_EQ(fig_map_text_style(chain, {}), Json::parse(R"({"fontStyle": "Bold"})"));
}

TEST(FigMapText, CharactersStyleOverridesAndLines) {
    const KiwiValue style_node = node(50, "TEXT", kNoParent, "", {{"styleType", en("TEXT")}, {"fontSize", f(24)}});
    const KiwiValue fill_style = node(51, "RECTANGLE", kNoParent, "", {{"styleType", en("FILL")}, {"fontSize", f(30)}});
    FigMapContext ctx;
    // Shared styles are found by their id text, so the index must be filled before the mapping
    // runs. It holds pointers, and both style nodes have to outlive the calls below.
    ctx.records_index.nodes["1:50"] = &style_node;
    ctx.records_index.nodes["1:51"] = &fill_style;
    // `styleIdForText` holds the null id, so the lookup goes on to `inheritTextStyleID` and finds
    // 1:50. That style's size of 24 replaces the layer's own 12, while the fields the style lacks,
    // such as the alignment, stay as the layer has them.
    const KiwiValue text = obj({
        {"styleIdForText", obj({{"guid", guid(4294967295u, 4294967295u)}})},
        {"inheritTextStyleID", guid(1, 50)},
        {"fontSize", f(12)},
        {"textAlignHorizontal", en("CENTER")},
        {"maxLines", f(3)},
        {"textData", obj({{"characters", s("Hi you")},
                          {"characterStyleIDs", arr({u(0), u(2), f(2.5f), s("x")})},
                          {"styleOverrideTable", arr({obj({{"styleID", u(2)}, {"letterSpacing", measure(25, "PERCENT")},
                                                           {"fillPaints", arr({})}}),
                                                      obj({{"styleID", s("3")}}), obj({{"fontSize", f(9)}})})},
                          {"lines", arr({obj({{"lineType", en("PLAIN")}}), obj({{"lineType", en("ORDERED_LIST")}}), u(1)})}})},
    });
    const KiwiValue* const stack[] = {&text};
    // Bindings may already be in `style` when the text is mapped, so the mapper has to add to that
    // object and not replace it.
    Json n = Json{{"style", {{"boundVariables", {{"fontSize", "x"}}}}}};
    map_fig_text(ctx, n, stack);
    EXPECT_EQ(n["characters"], "Hi you");
    EXPECT_EQ(n["style"], Json::parse(R"({"fontSize": 24.0, "textAlignHorizontal": "CENTER", "maxLines": 3.0,
                                          "boundVariables": {"fontSize": "x"}})"))
        << "the style node's size wins";
    // The id 2.5 is cut to 2, and the text entry gives no element.
    EXPECT_EQ(n["characterStyleOverrides"], Json::parse("[0, 2, 2]"));
    // Override records need a numeric `styleID`; the one with "3" as text and the one without an
    // id are dropped. The 25% spacing is measured against the style's 24 and gives 6.0; the
    // layer's own 12 would give 3.0.
    EXPECT_EQ(n["styleOverrideTable"], Json::parse(R"({"2": {"letterSpacing": 6.0, "fills": []}})"));
    // The entry that is no record still yields "NONE". Leaving it out would shift the types of the
    // lines behind it.
    EXPECT_EQ(n["lineTypes"], Json::parse(R"(["NONE", "ORDERED", "NONE"])"));

    // Values that say nothing are left out: a line limit of 0, character ids that are all 0, and
    // lines that are all plain. The size stays 12 because 1:51 is a fill style, whose 30 must not
    // reach the text.
    const KiwiValue plain = obj({{"styleIdForText", obj({{"guid", guid(1, 51)}})}, {"fontSize", f(12)}, {"maxLines", f(0)},
                                 {"textData", obj({{"characterStyleIDs", arr({u(0), u(0)})},
                                                   {"lines", arr({obj({{"lineType", en("PLAIN")}})})}})}});
    const KiwiValue* const plain_stack[] = {&plain};
    Json p = Json::object();
    map_fig_text(ctx, p, plain_stack);
    EXPECT_EQ(p, Json::parse(R"({"characters": "", "style": {"fontSize": 12.0}})")) << "a fill style is no text style";

    // Even with no text data at all, the layer gets `characters` and `style`, so readers of the
    // JSON can count on both keys.
    const KiwiValue none = obj({});
    const KiwiValue* const none_stack[] = {&none};
    Json e = Json::object();
    map_fig_text(ctx, e, none_stack);
    EXPECT_EQ(e, Json::parse(R"({"characters": "", "style": {}})"));
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

using namespace figtest;

// A node under the page with text data, and with a size only when one is given. The id doubles as
// the position text, and since the ids used here have two digits, text order equals number order.
KiwiValue sized(std::uint64_t id, std::string_view type, std::optional<std::pair<float, float>> size, std::string text,
                std::vector<KiwiEntry> more = {}) {
    if (size) more.push_back({"size", obj({{"x", f(size->first)}, {"y", f(size->second)}})});
    more.push_back({"textData", obj({{"characters", s(std::move(text))}})});
    return node(id, type, 1, std::to_string(id), std::move(more));
}

TEST(FigMapText, FramesWithTheirTextGetAnInsetTextLayer) {
    // Longer than the 40 characters that a layer name may take from its text.
    const std::string hundred(100, 'x');
    const auto r = map_fig_json(one_page({sized(10, "STICKY", std::pair{200.f, 100.f}, " Note"),
                                             sized(11, "TABLE_CELL", std::pair{40.f, 20.f}, "cell", {{"textAlignVertical", en("BOTTOM")}}),
                                             sized(12, "TABLE", std::pair{2.f, 2.f}, hundred), sized(13, "STAMP", {}, "s"),
                                             sized(14, "WIDGET", std::pair{50.f, 50.f}, " \n ")}),
                                   "D");
    const Json& l = r.file["document"]["children"][0]["children"];
    ASSERT_EQ(l.size(), 5u);
    const Json& sticky = l[0]["children"][0];
    EXPECT_EQ(sticky["id"], "1:10;text");
    EXPECT_EQ(sticky["name"], " Note");
    EXPECT_EQ(sticky["characters"], " Note");
    // The sticky's inset is 16 on each side: 200 - 2 * 16 = 168 and 100 - 2 * 16 = 68. The
    // transform moves the text by the same 16.
    EXPECT_EQ(sticky["size"], Json::parse(R"({"x": 168.0, "y": 68.0})"));
    EXPECT_EQ(sticky["relativeTransform"], Json::parse("[[1.0, 0.0, 16.0], [0.0, 1.0, 16.0]]"));
    EXPECT_EQ(sticky["style"], Json::parse(R"({"textAlignHorizontal": "LEFT", "textAlignVertical": "TOP", "textAutoResize": "NONE"})"));
    const Json& cell = l[1]["children"][0];
    // A table cell uses an inset of 5, so 40 by 20 becomes 30 by 10. Its own BOTTOM alignment is
    // kept, and the horizontal one, which the record lacks, is filled in as CENTER.
    EXPECT_EQ(cell["size"], Json::parse(R"({"x": 30.0, "y": 10.0})"));
    EXPECT_EQ(cell["relativeTransform"], Json::parse("[[1.0, 0.0, 5.0], [0.0, 1.0, 5.0]]"));
    EXPECT_EQ(cell["style"], Json::parse(R"({"textAlignHorizontal": "CENTER", "textAlignVertical": "BOTTOM", "textAutoResize": "NONE"})"));
    const Json& table = l[2]["children"][0];
    // On a small frame the inset gives way so that the text keeps a size of at least 1: with a
    // side of 2, (2 - 1) / 2 = 0.5 is left as the inset.
    EXPECT_EQ(table["size"], Json::parse(R"({"x": 1.0, "y": 1.0})"));
    EXPECT_EQ(table["relativeTransform"][0][2], 0.5);
    EXPECT_EQ(table["name"], hundred.substr(0, 40));
    // A frame without a size still gets a text layer, at the smallest size of 1 by 1.
    EXPECT_EQ(l[3]["children"][0]["size"], Json::parse(R"({"x": 1.0, "y": 1.0})"));
    EXPECT_FALSE(l[4].contains("children")) << "blank text gives no text layer";

    FigLimits limits;
    // Made text layers count toward the same limit as layers from the file. With room for one, the
    // sticky itself is kept and its text is dropped.
    limits.layers = 1;
    const auto cut = map_fig_json_limited(one_page({sized(10, "STICKY", std::pair{200.f, 100.f}, "Note")}), "D", limits);
    const Json& only = cut.file["document"]["children"][0]["children"];
    ASSERT_EQ(only.size(), 1u);
    EXPECT_FALSE(only[0].contains("children")) << "the frame takes the last layer";
}

}  // namespace
}  // namespace zelto
