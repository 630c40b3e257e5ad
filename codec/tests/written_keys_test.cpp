// Records in their written form: a key the table expects next is matched where it stands in the
// text. The same texts with a line break after every brace and comma take no key that way, so both
// roads must give the same value, or the same refusal at the same place.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_codec.hpp"

namespace zelto {
namespace {

// A line break after every `{` and `,` outside strings: each key then stands after a blank.
std::string spread(std::string_view text) {
    std::string out;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out += c;
        if (in_string) {
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == ',') {
            out += '\n';
        }
    }
    return out;
}

// The place of a refusal as a byte offset of its text, and the message before it.
struct Place {
    std::string message;
    std::size_t offset = 0;
};
Place place_of(const std::string& error, std::string_view text) {
    const std::size_t at = error.rfind(" at line ");
    if (at == std::string::npos) return {error, 0};
    std::size_t line = 0, column = 0;
    EXPECT_EQ(std::sscanf(error.c_str() + at, " at line %zu column %zu", &line, &column), 2) << error;
    std::size_t start = 0;
    for (std::size_t l = 1; l < line; ++l) start = text.find('\n', start) + 1;
    return {error.substr(0, at), start + column - 1};
}

// Reads `text` and its spread form by `read`; the values must be equal, or the refusals the same
// with the same place (the spread text has one more byte per line break before the place).
template <class Read>
void same_both_ways(const std::vector<std::string>& texts, Read read) {
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const std::string slow_text = spread(text);
        auto quick = read(text);
        auto slow = read(slow_text);
        ASSERT_EQ(quick.has_value(), slow.has_value()) << (quick ? slow.error() : quick.error());
        if (quick) {
            EXPECT_EQ(*quick, *slow);
            continue;
        }
        const Place q = place_of(quick.error().text, text);
        const Place s = place_of(slow.error().text, slow_text);
        EXPECT_EQ(q.message, s.message);
        const auto breaks = static_cast<std::size_t>(std::count(slow_text.begin(), slow_text.begin() + s.offset, '\n'));
        EXPECT_EQ(q.offset, s.offset - breaks) << quick.error() << " / " << slow.error();
    }
}

template <class T>
CodecResult<T> read_whole(std::string_view text) {
    JsonReader r(text);
    auto v = codec_text_read<ValueCodec<T>>(r, ReadCtx{});
    if (!v) return v;
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return v;
}

TEST(WrittenKeys, TakenAsTheReaderTakesThem) {
    struct Case {
        const char* text;
        const char* key;
        bool first;
        bool taken;
    };
    for (const auto& c : std::to_array<Case>({
             {R"({"a":1})", "a", true, true},
             {R"({"ab":1})", "a", true, false},
             {R"({"a":1})", "ab", true, false},
             {R"({ "a":1})", "a", true, false},
             {R"({"a\u0062":1})", "ab", true, false},
             {R"({})", "a", true, false},
             {R"({"a)", "a", true, false},
             {R"({"a")", "a", true, true},
             {R"({"x":1,"a":2})", "a", false, true},
             {R"({"x":1, "a":2})", "a", false, false},
             {R"({"x":1,"a" :2})", "a", false, true},
             {R"({"x":1})", "a", false, false},
         })) {
        SCOPED_TRACE(c.text);
        JsonReader quick(c.text), general(c.text);
        ASSERT_EQ(quick.peek(), '{');
        ASSERT_TRUE(quick.begin_object());
        ASSERT_TRUE(general.begin_object());
        bool quick_first = true, general_first = true;
        std::string_view key;
        if (!c.first) {
            for (JsonReader* r : {&quick, &general}) {
                bool& f = r == &quick ? quick_first : general_first;
                ASSERT_TRUE(r->next_key(f, key));
                ASSERT_TRUE(r->colon());
                ASSERT_TRUE(r->token());
            }
        }
        const std::size_t before = quick.offset();
        EXPECT_EQ(quick.take_key(quick_first, c.key), c.taken);
        if (!c.taken) {
            EXPECT_EQ(quick.offset(), before);
            continue;
        }
        // Where it is taken, the reader's own walk takes the same key to the same place.
        auto more = general.next_key(general_first, key);
        ASSERT_TRUE(more && *more);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(quick.offset(), general.offset());
        EXPECT_EQ(quick_first, general_first);
    }
}

// Text styles, style runs and text bodies: written forms, members left out, out of order, twice,
// unknown, and faults of every member's value.
TEST(WrittenKeys, TextBodiesReadTheSameBothWays) {
    const std::string style =
        R"({"font_family":"Inter","font_style":"Regular","font_size":14.0,"line_height":{"unit":"auto"},)"
        R"("letter_spacing":{"unit":"percent","value":0.0},"decoration":"none","case":"original","fills":null,"link":null})";
    auto with = [&](std::string_view from, std::string_view to) {
        std::string s = style;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::vector<std::string> styles = {
        style,
        with(R"("font_size":14.0)", R"("font_size":"14")"),
        with(R"("font_size":14.0)", R"("font_size":1e999)"),
        with(R"("decoration":"none")", R"("decoration":"wavy")"),
        with(R"("case":"original")", R"("case":{"upper":null})"),
        with(R"("fills":null)", R"("fills":[{"type":"solid","color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}}])"),
        with(R"("fills":null)", R"("fills":[{"type":"solid","color":7}])"),
        with(R"("link":null)", R"("link":"https://example.com","style_id":"S:1")"),
        with(R"("link":null)", R"("link":null,"link":null)"),
        with(R"("link":null)", R"("link":null,"font_family":"Inter")"),
        with(R"("link":null)", R"("link":null,"extra":[1,{"a":2}])"),
        with(R"("font_family":"Inter","font_style":"Regular")", R"("font_style":"Bold","font_family":"Mono")"),
        with(R"("font_family":"Inter",)", ""),
        with(R"("font_family":"Inter")", R"("font_family":"In\"ter")"),
        with(R"("font_family":"Inter")", R"("font_family":"Inter",)"),
        with(R"("link":null})", R"("link":null)"),
        with(R"("link":null})", R"("link":null,})"),
        with(R"("font_family")", R"("font_family":)"),
    };
    same_both_ways(styles, read_whole<TextStyle>);

    std::vector<std::string> runs;
    for (const auto& s : styles) runs.push_back(R"([{"start":0,"end":3,"style":)" + s + "}]");
    runs.push_back(R"([{"start":0,"end":3},{"start":3,"end":4,"style":)" + style + "}]");
    runs.push_back(R"([{"end":3,"start":0,"style":)" + style + "}]");
    runs.push_back(R"([{"start":-1,"end":3,"style":)" + style + "}]");
    runs.push_back(R"([{"start":0,"end":3,"style":)" + style + R"(,"start":1}])");
    same_both_ways(runs, read_whole<std::vector<StyleRun>>);

    std::vector<std::string> bodies;
    for (const auto& r : runs) bodies.push_back(R"({"characters":"abcd","style":)" + style + R"(,"runs":)" + r + "}");
    bodies.push_back(R"({"characters":"abcd","style":)" + style + R"(,"runs":[],"auto_resize":"height","max_lines":2})");
    bodies.push_back(R"({"characters":7,"style":)" + style + "}");
    same_both_ways(bodies, read_whole<TextData>);

    // Whole layers: a fault in the body sends the layer down the general rule, whichever the road.
    std::vector<std::string> layers;
    for (const auto& b : bodies)
        layers.push_back(R"({"id":1,"name":"T","type":"text",)" + b.substr(1, b.size() - 2) + R"(,"width":1.0,"height":1.0})");
    same_both_ways(layers, read_whole<Node>);
}

// Records of other shapes: a flat union with its own members around the kind's, and a plain table.
TEST(WrittenKeys, OtherRecordsReadTheSameBothWays) {
    same_both_ways(
        {
            R"({"type":"solid","color":{"r":1.0,"g":0.5,"b":0.0,"a":1.0},"opacity":0.5,"visible":false,"blend":"multiply"})",
            R"({"type":"solid","opacity":0.5,"color":{"r":1.0,"g":0.5,"b":0.0,"a":1.0}})",
            R"({"type":"solid","color":{"r":1.0,"g":0.5,"b":0.0,"a":1.0},"opacity":"x"})",
            R"({"type":"solid","color":{"r":1.0,"g":0.5,"b":0.0,"a":1.0},"opacity":0.5,"opacity":0.5})",
        },
        read_whole<Paint>);
    same_both_ways(
        {
            R"({"exposure":0.5,"contrast":0.0,"saturation":0.0,"temperature":0.0,"tint":0.0,"highlights":0.0,"shadows":0.0})",
            R"({"contrast":0.25,"exposure":0.5})",
            R"({"exposure":0.5,"contrast":1e40})",
            R"({"exposure":0.5,"exposure":0.5})",
        },
        [](std::string_view text) -> CodecResult<ImageFilters> {
            JsonReader r(text);
            return json_de_image_filters_f(r);
        });
}

}  // namespace
}  // namespace zelto
