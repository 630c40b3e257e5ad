// The text reader's quick paths against its plain rules: strings scanned a word at a time, short
// byte comparisons, numbers, keys seen where they stand, the field guess looking past members a
// writer may leave out, and records with a union in their own object read in one pass; and the
// record tables the reader walks lie together in the lasting area, whichever thread made them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "zelto/base/lasting_alloc.hpp"
#include "zelto/codec/branch_review_codec.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/effect_codec.hpp"
#include "zelto/codec/node_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/stroke_codec.hpp"
#include "zelto/codec/text_codec.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

// A byte that ends a plain run at every offset of a string: the string reads to the same text, or
// fails at the same column, whether the stop falls in a full word or in the last few bytes.
TEST(ReaderQuickPaths, StringsStopAtTheFirstBytePlainRulesStopAt) {
    struct Stop {
        const char* written;
        const char* decoded;  // null: refused
    };
    for (auto [written, decoded] : std::to_array<Stop>({{"", ""},
                                                        {"\\n", "\n"},
                                                        {"\\\"", "\""},
                                                        {"\xc3\xa9", "\xc3\xa9"},
                                                        {"\x7f", "\x7f"},
                                                        {"\x01", nullptr},
                                                        {"\xff", nullptr}})) {
        for (std::size_t k = 0; k < 20; ++k) {
            for (std::size_t tail : {0, 1, 9}) {
                const std::string text = "\"" + std::string(k, 'a') + written + std::string(tail, 'b') + "\"";
                SCOPED_TRACE(text);
                JsonReader r(text);
                auto tok = r.token();
                JsonReader q(text);
                std::string_view taken;
                const bool took = q.take_string(taken);
                if (!decoded) {
                    ASSERT_FALSE(tok);
                    EXPECT_NE(tok.error().text.find(" column " + std::to_string(k + 2)), std::string::npos) << tok.error();
                    EXPECT_FALSE(took);
                    EXPECT_EQ(q.offset(), 0u);
                    continue;
                }
                const std::string want = std::string(k, 'a') + decoded + std::string(tail, 'b');
                ASSERT_TRUE(tok) << tok.error();
                EXPECT_EQ(tok->s, want);
                ASSERT_TRUE(took);
                EXPECT_EQ(taken, want);
                EXPECT_EQ(q.offset(), text.size());
            }
        }
    }
}

TEST(ReaderQuickPaths, ShortBytesCompareInFull) {
    const std::string base = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t n = 0; n <= base.size(); ++n) {
        std::string other = base;
        EXPECT_TRUE(json_same_bytes(base.data(), other.data(), n)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            other = base;
            other[at] = '_';
            EXPECT_FALSE(json_same_bytes(base.data(), other.data(), n)) << n << " " << at;
        }
    }
}

// What a number reads to, worked out apart from the reader: a whole number in u64 or i64 where it
// fits, else the correctly rounded double.
FoundValue reference_number(const std::string& text) {
    FoundValue v;
    const bool whole = text.find_first_of(".eE") == std::string::npos;
    if (whole && text[0] != '-') {
        std::uint64_t u = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), u).ec == std::errc{}) {
            v.kind = FoundValue::Kind::u64;
            v.u = u;
            return v;
        }
    }
    if (whole && text != "-0") {
        std::int64_t i = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), i).ec == std::errc{}) {
            v.kind = FoundValue::Kind::i64;
            v.i = i;
            return v;
        }
    }
    if (text == "-0") {
        v.kind = FoundValue::Kind::u64;
        return v;
    }
    v.kind = FoundValue::Kind::f64;
    std::from_chars(text.data(), text.data() + text.size(), v.f);
    return v;
}

// Numbers of every length of whole and fraction digits around the short forms' limits, signed or
// not, read by token() and take_number(): the reference value, the whole number taken.
TEST(ReaderQuickPaths, NumbersReadToTheirValues) {
    std::vector<std::string> texts = {"0", "-0", "0.0", "-0.0", "0.5", "1e3", "-2.5E-3", "12.5e1", "9007199254740993.0",
                                      "0.000000000000000000001", "123456789012345678.9", "18446744073709551615",
                                      "18446744073709551616", "-9223372036854775808", "-9223372036854775809"};
    const std::string digits = "31415926535897932384626433";
    for (std::size_t whole = 1; whole <= 21; ++whole)
        for (std::size_t fraction = 0; fraction <= 21; fraction += 1)
            for (const char* sign : {"", "-"}) {
                std::string t = sign + digits.substr(0, whole);
                if (fraction) t += "." + digits.substr(whole, fraction);
                texts.push_back(t);
                if (fraction) texts.push_back(std::string(sign) + "0." + std::string(fraction - 1, '0') + "7");
            }
    for (const auto& text : texts) {
        for (const std::string& after : {std::string(), std::string(",1]"), std::string("}")}) {
            const std::string written = text + after;
            SCOPED_TRACE(written);
            const FoundValue want = reference_number(text);
            JsonReader r(written), q(written);
            auto tok = r.token();
            ASSERT_TRUE(tok) << tok.error();
            FoundValue got;
            ASSERT_TRUE(q.take_number(got));
            for (const FoundValue& v : {*tok, got}) {
                EXPECT_EQ(v.kind, want.kind);
                EXPECT_EQ(v.u, want.u);
                EXPECT_EQ(v.i, want.i);
                EXPECT_EQ(std::bit_cast<std::uint64_t>(v.f), std::bit_cast<std::uint64_t>(want.f)) << v.f << " " << want.f;
            }
            EXPECT_EQ(r.offset(), text.size());
            EXPECT_EQ(q.offset(), text.size());
        }
    }
    // Not a number, or a faulty one: nothing taken, and the token's refusal.
    for (const char* text : {"01", "-", "1.", "1e", "-x", "x", "\"1\"", "1e999"}) {
        SCOPED_TRACE(text);
        JsonReader q(text);
        FoundValue v;
        EXPECT_FALSE(q.take_number(v));
        EXPECT_EQ(q.offset(), 0u);
    }
}

TEST(ReaderQuickPaths, KeysSeenWhereTheyStand) {
    struct Case {
        const char* text;  // the reader stands at its start
        bool first;
        const char* key;  // null: none here
    };
    for (auto [text, first, key] : std::to_array<Case>({{R"("a":1)", true, "a"},
                                                        {R"(,"ab":1)", false, "ab"},
                                                        {R"("a":1)", false, nullptr},
                                                        {R"(, "a":1)", false, nullptr},
                                                        {R"(,"a)", false, nullptr},
                                                        {R"(,"a\"b":1)", false, nullptr},
                                                        {",\"\xc3\xa9\":1", false, nullptr},
                                                        {"}", false, nullptr}})) {
        SCOPED_TRACE(text);
        JsonReader r(text);
        std::string_view got;
        const bool here = r.key_here(first, got);
        EXPECT_EQ(here, key != nullptr);
        if (key) {
            EXPECT_EQ(got, key);
        }
        EXPECT_EQ(r.offset(), 0u);
    }
}

// The keys as members of one text style object, each worth 0: the finder takes each member in turn as
// the table search names it, and then the object's end.
void expect_members_found(const std::vector<std::string_view>& keys) {
    const auto& d = RecordTraits<TextStyle>::def();
    std::string text = "{";
    for (std::size_t k = 0; k < keys.size(); ++k) text += (k ? ",\"" : "\"") + std::string(keys[k]) + "\":0";
    text += "}";
    SCOPED_TRACE(text);
    JsonReader r(text);
    ASSERT_TRUE(r.begin_object());
    codec_detail::FieldFinder<TextStyle> fields(d);
    bool first = true;
    for (auto want : keys) {
        std::string_view key;
        std::size_t index = 0;
        auto more = fields.next(r, first, key, index);
        ASSERT_TRUE(more && *more);
        EXPECT_EQ(key, want);
        EXPECT_EQ(index, codec_detail::field_index(d, want));
        ASSERT_TRUE(r.colon());
        ASSERT_TRUE(r.token());
    }
    std::string_view key;
    std::size_t index = 0;
    auto more = fields.next(r, first, key, index);
    ASSERT_TRUE(more);
    EXPECT_FALSE(*more);
}

// The guess finds what a search of the table finds, for keys in table order with members left
// out, out of order, unknown and repeated.
TEST(ReaderQuickPaths, FieldGuessLooksPastLeftOutMembers) {
    const auto& d = RecordTraits<TextStyle>::def();
    for (const std::vector<std::string_view>& keys :
         {std::vector<std::string_view>{"font_family", "font_style", "decoration", "case", "fills", "link", "style_id"},
          {"decoration", "variations", "style_id"},
          {"case", "decoration_look", "case", "weight", "font_size", "font_family"},
          {"link", "fills", "link"}}) {
        codec_detail::FieldFinder<TextStyle> guess(d);
        for (auto key : keys) EXPECT_EQ(guess.find(key), codec_detail::field_index(d, key)) << key;

        // The same keys in a text: each member taken by the guess is the one the search names.
        expect_members_found(keys);
    }
}

// The finder's index names the field the table search names, for every key and alias of a table,
// near misses (one byte changed, cut short, made longer, the same length and end bytes) and keys of
// no field, one at a time and in one read whatever their order: the table's, bytes', or reversed.
template <class T>
void expect_index_finds_as_the_search() {
    const auto& d = RecordTraits<T>::def();
    std::vector<std::string> keys = {"", "\"", "type", "zz", std::string(40, 'a')};
    for (const auto& f : d.fields)
        for (std::string_view k : {f.key, f.alias}) {
            if (k.empty()) continue;
            const std::string key(k);
            keys.push_back(key);
            keys.push_back(key + "x");
            keys.push_back(key.substr(0, key.size() - 1));
            std::string changed = key;
            changed[changed.size() / 2] ^= 0x20;
            keys.push_back(changed);
            std::string ends = key;
            if (ends.size() > 2) std::reverse(ends.begin() + 1, ends.end() - 1);
            keys.push_back(ends);
        }
    for (const auto& k : keys) {
        codec_detail::FieldFinder<T> one(d);
        EXPECT_EQ(one.find(k), codec_detail::field_index(d, k)) << d.name << " " << k;
    }
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> reversed(keys.rbegin(), keys.rend());
    for (const auto* order : {&keys, &sorted, &reversed}) {
        codec_detail::FieldFinder<T> walk(d);
        for (const auto& k : *order) EXPECT_EQ(walk.find(k), codec_detail::field_index(d, k)) << d.name << " " << k;
    }
}

TEST(ReaderQuickPaths, FieldIndexFindsWhatTheTableSearchFinds) {
    expect_index_finds_as_the_search<TextStyle>();
    expect_index_finds_as_the_search<TextData>();
    expect_index_finds_as_the_search<StyleRun>();
    expect_index_finds_as_the_search<Paint>();
    expect_index_finds_as_the_search<SolidPaint>();
    expect_index_finds_as_the_search<Gradient>();
    expect_index_finds_as_the_search<ImagePaint>();
    expect_index_finds_as_the_search<Effect>();
    expect_index_finds_as_the_search<DropShadow>();
    expect_index_finds_as_the_search<LayerBlur>();
    expect_index_finds_as_the_search<StrokeProps>();
    expect_index_finds_as_the_search<Vertex>();
    expect_index_finds_as_the_search<Segment>();
    expect_index_finds_as_the_search<VectorNetwork>();
}

// A text out of table order (keys in byte order, as a peer's snapshot gives them) stops the guess
// for the rest of its object; every member is still taken as the search names it, also a key the
// guess would have taken had the order held, and a repeated one.
TEST(ReaderQuickPaths, KeysOutOfTableOrderAreFoundWithoutTheGuess) {
    for (const std::vector<std::string_view>& keys :
         {std::vector<std::string_view>{"case", "decoration", "fills", "font_family", "font_size", "font_style",
                                        "letter_spacing", "line_height", "link"},
          {"font_style", "font_family", "font_size", "font_style"},
          {"link", "font_family", "font_style", "decoration", "case"}}) {
        expect_members_found(keys);
    }
}

// Records that carry a union in their own object (paints, effects, layers): the one-pass road takes
// the record's own members before and after `type`; the same text behind an unlisted first member
// goes down the general rule. Both give the same value (the buffered road's too), or the same refusal.
template <class T>
void expect_flat_roads_agree(const std::vector<std::string>& texts) {
    auto read = [](std::string_view text) -> CodecResult<T> {
        JsonReader r(text);
        auto v = codec_text_read<ValueCodec<T>>(r, ReadCtx{});
        if (!v) return v;
        if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
        return v;
    };
    // The general road's text is 13 bytes longer on its first line.
    auto shifted = [](const std::string& e) {
        const std::size_t at = e.rfind(" column ");
        if (at == std::string::npos || e.find(" at line 1 column ") == std::string::npos) return e;
        return e.substr(0, at) + " column " + std::to_string(std::stoul(e.substr(at + 8)) + 13);
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto one_pass = read(text);
        auto general = read(R"({"unlisted":0,)" + text.substr(1));
        ASSERT_EQ(one_pass.has_value(), general.has_value()) << (one_pass ? general.error() : one_pass.error());
        if (!one_pass) {
            EXPECT_EQ(shifted(one_pass.error().text), general.error().text);
            continue;
        }
        EXPECT_TRUE(*one_pass == *general);
        JsonReader r(text);
        auto content = r.buffer();
        ASSERT_TRUE(content) << content.error();
        auto buffered = codec_content_read<ValueCodec<T>>(*content, ReadCtx{});
        ASSERT_TRUE(buffered) << buffered.error();
        EXPECT_TRUE(*one_pass == *buffered);
    }
}

TEST(ReaderQuickPaths, FlatRecordsReadInOnePassAsTheGeneralRule) {
    const std::string red = R"({"r":1.0,"g":0.0,"b":0.0,"a":1.0})";
    expect_flat_roads_agree<Paint>({
        R"({"type":"solid","color":)" + red + R"(,"opacity":0.5,"visible":false,"blend":"multiply"})",
        R"({"opacity":0.5,"visible":false,"type":"solid","color":)" + red + "}",
        R"({"blend":"multiply","type":"solid","opacity":0.25,"color":)" + red + "}",
        R"({"opacity":0.5,"type":"image","image":"ab12","scale_mode":"tile"})",
        R"({"opacity":0.5,"type":"pattern"})",
        R"({"opacity":"x","type":"solid","color":)" + red + "}",
        R"({"opacity":0.5,"opacity":0.5,"type":"solid","color":)" + red + "}",
        R"({"opacity":0.5,"type":"solid","color":)" + red + R"(,"opacity":0.5})",
        R"({"opacity":0.5,"type":"hexagon"})",
        R"({"opacity":0.5,"type":0,"color":)" + red + "}",
        R"({"opacity":0.5,"type":"solid","color":7})",
        R"({"opacity":0.5,"type":"solid","color":)" + red + R"(,"type":"solid"})",
        R"({"opacity":0.5,"visible":true})",
    });
    expect_flat_roads_agree<Effect>({
        R"({"type":"layerBlur","radius":4.0,"visible":false})",
        R"({"visible":false,"type":"layerBlur","radius":4.0})",
        R"({"visible":false,"type":"dropShadow","radius":"4"})",
        R"({"visible":0,"type":"layerBlur"})",
    });
    expect_flat_roads_agree<Node>({
        R"({"id":1,"name":"a","type":"polygon","count":5,"width":1.0,"height":1.0})",
        R"({"id":1,"name":"a","width":1.0,"type":"polygon","count":5,"opacity":0.5,"height":1.0})",
        R"({"id":1,"name":"a","type":"polygon","width":1.0,"height":1.0})",
        R"({"id":1,"type":"polygon","name":"a","count":5,"name":"b"})",
    });
}

// A table made on another thread (as a server's reading threads make them) is in the area all the same:
// one made in place, one from a list of fields, one built field by field.
TEST(LastingTables, RecordTablesLieInTheAreaWhicheverThreadMadeThem) {
    const void* made[3] = {};
    std::thread([&] {
        made[0] = RecordTraits<Effect>::def().fields.data();
        made[1] = RecordTraits<ReviewSide>::def().fields.data();
        made[2] = RecordTraits<TextStyle>::def().fields.data();
    }).join();
    const char* names[3] = {"Effect", "ReviewSide", "TextStyle"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_NE(made[i], nullptr);
        EXPECT_TRUE(lasting_in_area(made[i]));
    }
}

// A table's key index, made once for the first table of its record on whichever thread first reads one,
// takes its slots from the area too (between two blocks asked of it there), and finds every field.
template <class T>
void expect_index_in_area(const char* name) {
    SCOPED_TRACE(name);
    const RecordDef<T>& d = RecordTraits<T>::def();
    std::thread([&] {
        const auto* before = static_cast<const unsigned char*>(lasting_allocate(1, 1));
        const codec_detail::FieldIndex<T> index(d);
        const auto* after = static_cast<const unsigned char*>(lasting_allocate(1, 1));
        ASSERT_TRUE(lasting_in_area(before));
        ASSERT_TRUE(lasting_in_area(after));
        // At least the eight slots of the smallest index, each a key and a field number.
        EXPECT_GE(after - before, static_cast<std::ptrdiff_t>(8 * (sizeof(std::string_view) + sizeof(std::size_t))));
        // Only a table of distinct keys is looked up by its index.
        ASSERT_TRUE(codec_detail::keys_distinct_and_plain(d));
        for (std::size_t i = 0; i < d.fields.size(); ++i) EXPECT_EQ(index.find(d.fields[i].key), i) << d.fields[i].key;
        EXPECT_EQ(index.find("no such key"), d.fields.size());
    }).join();
}

TEST(LastingTables, KeyIndexesLieInTheArea) {
    expect_index_in_area<Effect>("Effect");
    expect_index_in_area<ReviewSide>("ReviewSide");
    expect_index_in_area<TextStyle>("TextStyle");
}

}  // namespace
}  // namespace zelto
