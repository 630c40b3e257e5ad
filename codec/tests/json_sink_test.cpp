/*
 * Pins down the exact bytes the JSON writers produce for numbers, strings, keys, containers,
 * records and enumerations, and how a streaming sink behaves when its output fails. Small helpers
 * turn one value into text, either through the number formatters or through a codec, and the tests
 * compare that text with literals, with `std::to_chars`, or with what a second writing path gives.
 * A sink built on a string appends to it as it goes, so those tests read the string directly. A
 * sink built on a callback holds bytes back in a buffer, so `finish()` has to run before the
 * collected output is compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "zelto/codec/enum_codec.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/codec/paint_codec.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/document/enum_names.hpp"

namespace zelto {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string f64_text(double v) {
    // The formatter returns the number of characters it wrote, and the string is built from that
    // count, so the buffer needs no terminating null. kJsonNumberPlaces has to cover the longest
    // number text.
    char b[kJsonNumberPlaces];
    return std::string(b, json_format_f64(b, v));
}
std::string f32_text(float v) {
    char b[kJsonNumberPlaces];
    return std::string(b, json_format_f32(b, v));
}

template <class Codec, class V>
std::string text(const V& v, JsonTextForm form = {}) {
    return codec_text_of<Codec>(v, form);
}

TEST(JsonSink, FloatTextTable) {
    struct Case {
        double v;
        const char* f64;
        const char* f32;  // null: not a 32-bit case
    };
    for (const auto& c : std::to_array<Case>({
             {1, "1.0", "1.0"},
             {100, "100.0", "100.0"},
             {12.5, "12.5", "12.5"},
             {0.25, "0.25", "0.25"},
             {0.1, "0.1", "0.1"},
             {0.00001, "0.00001", "0.00001"},
             {0.000001, "1e-6", "0.000001"},
             {0.0000001, "1e-7", "1e-7"},
             {1e12, "1000000000000.0", "1000000000000.0"},
             {1e13, "10000000000000.0", "1e+13"},
             {1e15, "1000000000000000.0", "1e+15"},
             {1e16, "1e+16", "1e+16"},
             {1.5e300, "1.5e+300", nullptr},
             {5e-324, "5e-324", nullptr},
             {1.7976931348623157e308, "1.7976931348623157e+308", nullptr},
             {-2.5, "-2.5", "-2.5"},
             {0.0, "0.0", "0.0"},
             {-0.0, "-0.0", "-0.0"},
             {123456.789, "123456.789", nullptr},
             {1.25e-5, "0.0000125", "0.0000125"},
             {kNaN, "null", "null"},
             {kInf, "null", "null"},
             {-kInf, "null", "null"},
         })) {
        // Comparing text rather than values is what tells -0.0 from 0.0 here, since the two are
        // equal as numbers.
        EXPECT_EQ(f64_text(c.v), c.f64) << c.v;
        if (c.f32) {
            // The layouts differ by width: 1e13 is still written out in full as a double but
            // becomes 1e+13 as a float, while 0.000001 becomes 1e-6 as a double and stays
            // positional as a float.
            EXPECT_EQ(f32_text(static_cast<float>(c.v)), c.f32) << c.v;
        }
    }
    // The largest and smallest 32-bit values, from their own digits.
    EXPECT_EQ(f32_text(std::numeric_limits<float>::max()), "3.4028235e+38");
    // The smallest float is about 1.4e-45, yet the single digit 1 already reads back to it, so the
    // shortest text is 1e-45.
    EXPECT_EQ(f32_text(std::numeric_limits<float>::denorm_min()), "1e-45");
}

// Significant digits without trailing zeros and the decimal exponent of the first, of any number text.
std::pair<std::string, int> digits_of(std::string_view t) {
    // The sign is dropped here, so comparing digits says nothing about it; for nonzero values the
    // read-back in expect_to_chars_digits covers it.
    if (!t.empty() && t[0] == '-') t.remove_prefix(1);
    int e = 0;
    if (auto p = t.find_first_of("eE"); p != std::string_view::npos) {
        auto x = t.substr(p + 1);
        // `std::from_chars` accepts no leading plus. Without this step the exponent of 1e+16 would
        // stay 0.
        if (!x.empty() && x[0] == '+') x.remove_prefix(1);
        std::from_chars(x.data(), x.data() + x.size(), e);
        t = t.substr(0, p);
    }
    // With no point in the text, find gives npos and the minimum becomes the text's length, which
    // places the point after the last digit.
    auto point = std::min(t.find('.'), t.size());
    std::string d;
    for (char c : t)
        if (c != '.') d += c;
    auto first = d.find_first_not_of('0');
    if (first == std::string::npos) return {"0", 0};
    // For 0.0000125 the point is at 1 and the first nonzero digit at index 5 of 00000125, so the
    // exponent is 1 - 1 - 5 + 0 = -5. The reference 1.25e-05 gives 1 - 1 - 0 - 5 = -5 as well, and
    // both reduce to the digits 125.
    int exp = static_cast<int>(point) - 1 - static_cast<int>(first) + e;
    d = d.substr(first);
    while (d.size() > 1 && d.back() == '0') d.pop_back();
    return {d, exp};
}

// Our digits come from another algorithm than std::to_chars; across the whole range they must be
// the digits it gives, and read back to the same value.
template <class F>
void expect_to_chars_digits(F v) {
    std::string ours = sizeof(F) == 4 ? f32_text(static_cast<float>(v)) : f64_text(static_cast<double>(v));
    char b[64];
    // `v` keeps its own type here. Widened to double, a float such as 0.1f would give the digits
    // of 0.10000000149011612 instead of its shortest ones.
    std::string_view ref(b, static_cast<std::size_t>(std::to_chars(b, b + sizeof b, v, std::chars_format::scientific).ptr - b));
    ASSERT_EQ(digits_of(ours), digits_of(ref)) << ours << " " << ref;
    F back = 0;
    std::from_chars(ours.data(), ours.data() + ours.size(), back);
    ASSERT_EQ(back, v) << ours;
}

TEST(JsonSink, F32DigitsAreThoseOfToChars) {
    auto check = [](float v) { expect_to_chars_digits(v); };
    auto sweep = [&](std::uint32_t from, std::uint32_t to, std::uint32_t step) {
        // For positive floats a larger bit pattern means a larger magnitude, so stepping through
        // the bits walks the range in order. 0x7f800000 is infinity and is excluded by the
        // half-open bound; adding either step to it cannot wrap 32 bits.
        for (std::uint32_t bits = from; bits < to; bits += step) {
            float v;
            std::memcpy(&v, &bits, sizeof v);
            check(v);
            check(-v);
        }
    };
    sweep(1, 0x7f800000u, 65521);             // every magnitude
    sweep(0x358637bdu, 0x4b800000u, 701);     // 1e-6 to 2^24, where most document values lie
    for (int i = -50000; i <= 50000; ++i) {
        check(static_cast<float>(i) / 1000.0f);
        check(static_cast<float>(i) * 0.01f);
        // Most thirds have no finite decimal form, so they call for more digits than the
        // thousandths and hundredths above.
        check(static_cast<float>(i) / 3.0f);
    }
}

TEST(JsonSink, F64DigitsAreThoseOfToChars) {
    auto check = [](double v) { expect_to_chars_digits(v); };
    // The fixed seed makes each run draw the same values, so a failure can be repeated.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 200000; ++i) {
        double v;
        // The mask clears the sign and the lowest exponent bit. The exponent field can then reach
        // 0x7fe at most, never the 0x7ff that marks infinity and NaN.
        const std::uint64_t bits = rng() & 0x7fefffffffffffffull;  // finite
        std::memcpy(&v, &bits, sizeof v);
        if (v != 0) check(v);
        // Gives thousandths from -1000 to 1000 shifted by 1e-9, which makes the digit strings
        // long: a draw of 0 becomes about -999.999999999.
        check(static_cast<double>(rng() % 2000001) / 1000.0 - 1000.0 + 1e-9);
    }
    for (double v : {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.1, 1e15, 1e16, 123456789012345680.0})
        check(v);
}

TEST(JsonSink, FormFlagsWidenF32AndDropThePlusSign) {
    EXPECT_EQ(text<ValueCodec<float>>(0.3f), "0.3");
    // Without the shortest form, the float is written with the digits of the double it widens to.
    EXPECT_EQ(text<ValueCodec<float>>(0.3f, {.f32_shortest = false}), "0.30000001192092896");
    EXPECT_EQ(text<ValueCodec<double>>(1e16, {.exponent_plus = false}), "1e16");
    EXPECT_EQ(text<ValueCodec<double>>(1e-7, {.exponent_plus = false}), "1e-7");
}

TEST(JsonSink, EscapesOnlyQuoteBackslashAndControlBytes) {
    std::string out;
    JsonSink s(out);
    // The bytes 0x7f, 0xff and 0xfe must pass through unchanged, even though the last two are not
    // valid UTF-8.
    s.string(std::string("a\tb\nc\"d\\e\x01 \b\f\r\x1b\x1f/\x7f\xc3\xa9\xff\xfe end"));
    EXPECT_EQ(out, "\"a\\tb\\nc\\\"d\\\\e\\u0001 \\b\\f\\r\\u001b\\u001f/\x7f\xc3\xa9\xff\xfe end\"");
    out.clear();
    s.string("");
    // The explicit length keeps the null byte, which a plain C string would end at. The sink puts
    // no comma between the two strings, so the expected text is an empty string directly followed
    // by the escaped one.
    s.string(std::string_view("\0", 1));
    EXPECT_EQ(out, R"("""\u0000")");
}

TEST(JsonSink, IntegersAndDigest) {
    EXPECT_EQ(text<ValueCodec<std::uint8_t>>(std::uint8_t{255}), "255");
    EXPECT_EQ(text<ValueCodec<std::uint32_t>>(0u), "0");
    EXPECT_EQ(text<ValueCodec<std::uint64_t>>(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(text<ValueCodec<std::int32_t>>(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0};
    // Each byte takes two lower-case digits, so leading zeros survive: 0x00, 0x0f, 0xa0 becomes
    // 000fa0.
    EXPECT_EQ(json_hex_text(bytes), "000fa0");
    EXPECT_EQ(json_hex_text({}), "");
}

TEST(JsonSink, FramingAbsentValuesAndNonFiniteGroups) {
    // Empty containers, absent optionals, non-finite members of groups and of 32-bit fields.
    EXPECT_EQ(text<ValueCodec<std::vector<std::uint64_t>>>(std::vector<std::uint64_t>{}), "[]");
    EXPECT_EQ(text<ValueCodec<std::vector<std::uint64_t>>>(std::vector<std::uint64_t>{3, 1}), "[3,1]");
    using TextMap = std::map<std::string, double>;
    EXPECT_EQ(text<ValueCodec<TextMap>>(TextMap{}), "{}");
    EXPECT_EQ(text<ValueCodec<std::optional<double>>>(std::optional<double>{}), "null");
    // A present NaN and an absent value give the same text, so a reader cannot tell them apart.
    EXPECT_EQ(text<ValueCodec<std::optional<double>>>(std::optional<double>{kNaN}), "null");
    EXPECT_EQ(text<ValueCodec<Point>>(Point{kNaN, -kInf}), "[null,null]");
    using Four = std::array<double, 4>;
    EXPECT_EQ(text<ValueCodec<Four>>(Four{1, kInf, -0.0, 100}), "[1.0,null,-0.0,100.0]");
    Color c{0.1f, std::numeric_limits<float>::quiet_NaN(), 1, std::numeric_limits<float>::infinity()};
    EXPECT_EQ(text<ValueCodec<Color>>(c), R"({"r":0.1,"g":null,"b":1.0,"a":null})");

    // A record: its first field follows the brace, the rest a comma; skipped fields leave no trace.
    ExportSetting e;
    e.suffix = "@2x";
    e.contentsOnly = false;
    EXPECT_EQ(text<ValueCodec<ExportSetting>>(e),
              R"({"size":{"by":"scale","value":1.0},"suffix":"@2x","format":"png","contentsOnly":false})");

    // Frames: known-empty closes at once; elements and keys take commas after the first.
    std::string out;
    JsonSink s(out);
    auto o = JsonFrame::object(s);
    JsonFrame::array(o.key("a"), true).close();
    // Both frames write to one sink, so the inner one must close before the next key or its brace
    // would land too late.
    auto inner = JsonFrame::object(o.key("b"));
    inner.close();
    o.key("c").null();
    o.close();
    EXPECT_EQ(out, R"({"a":[],"b":{},"c":null})");
}

// The stream writes plain keys by a quicker road than the string rule; every key, whatever its
// length and wherever a byte that needs escaping sits, must come out as the string rule writes it.
TEST(JsonSink, StreamedKeysMatchTheStringRule) {
    auto both = [](const std::string& k) {
        std::string slow;
        JsonSink mem(slow);
        mem.key(k, true);
        std::string fast;
        JsonSink stream([&](std::string_view b) -> std::expected<void, std::string> {
            fast.append(b);
            return {};
        });
        stream.key(k, true);
        // Bytes still in the stream's buffer reach `fast` only through `finish()`, so it must come
        // before the comparison.
        EXPECT_TRUE(stream.finish());
        EXPECT_EQ(fast, slow) << k;
    };
    // Lengths 0 to 24 have 300 byte positions between them; five bad bytes at each make 1500 keys,
    // besides the two plain ones per length.
    for (std::size_t len = 0; len <= 24; ++len) {
        const std::string plain(len, 'k');
        both(plain);
        // Edge bytes that need no escape: the space sits just above the control range, and 0xff is
        // negative where char is signed, so a signed comparison with 0x20 would mistake it for a
        // control byte.
        both(std::string(len, ' ') + "\x7f\xff");
        for (std::size_t at = 0; at < len; ++at)
            for (char bad : {'"', '\\', '\x01', '\x1f', '\0'}) {
                std::string k = plain;
                k[at] = bad;
                both(k);
            }
    }
}

TEST(JsonSink, MapsAndSetsInKeyOrder) {
    // Ids in numeric order (not the text order "10" < "9"), quoted as keys.
    std::unordered_map<std::uint64_t, std::uint64_t> ids{{10, 1}, {9, 2}, {18446744073709551615u, 3}};
    std::string out;
    JsonSink s(out);
    codec_write_id_map_text(s, ids);
    s.raw(' ');
    codec_write_id_map_text(s, std::map<std::uint64_t, std::string>{});
    s.raw(' ');
    // Order is by unsigned byte: the empty text, then B (0x42), a (0x61), b (0x62), and é last
    // because it starts with 0xc3.
    codec_write_text_set_text(s, std::vector<std::string>{"b", "\xc3\xa9", "B", "a", ""});
    s.raw(' ');
    codec_write_text_set_text(s, std::set<std::string>{});
    EXPECT_EQ(out, "{\"9\":2,\"10\":1,\"18446744073709551615\":3} {} [\"\",\"B\",\"a\",\"b\",\"\xc3\xa9\"] []");

    // Free values: objects in byte order of keys, numbers in their own kind.
    Json v = Json::object();
    v["b"] = Json::array({json_int(-3), 2.0, nullptr, true});
    v["B"] = Json::object();
    v["a"] = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(text<ValueCodec<Json>>(v), R"({"B":{},"a":18446744073709551615,"b":[-3,2.0,null,true]})");
}

TEST(JsonSink, FailedOutputStopsTheWriteWithItsFirstError) {
    // A list long enough to fill the stream's buffer several times over.
    std::vector<std::string> names(40000, "name-of-a-layer");
    std::string whole;
    {
        JsonSink s(whole);
        codec_write_list_text<std::string>(s, names);
    }
    // The later checks rest on this: with over four buffers of text, the callback is called at
    // least four times and a second, failing piece is certain to come. 40000 quoted names of 15
    // letters with commas make about 720,000 bytes.
    ASSERT_GT(whole.size(), 4 * kJsonStreamBuffer);

    // A working output sees the same bytes in 64 KiB pieces.
    std::string got;
    int calls = 0;
    JsonSink ok_sink([&](std::string_view b) -> std::expected<void, std::string> {
        ++calls;
        EXPECT_LE(b.size(), kJsonStreamBuffer + kJsonNumberPlaces);
        got.append(b);
        return {};
    });
    codec_write_list_text<std::string>(ok_sink, names);
    ASSERT_TRUE(ok_sink.finish().has_value());
    EXPECT_EQ(got, whole);
    EXPECT_GE(calls, 4);

    // An output that fails on its second piece: nothing more reaches it, the first error is kept.
    std::string taken;
    calls = 0;
    JsonSink bad([&](std::string_view b) -> std::expected<void, std::string> {
        // A third call would show twice, in the count and, if it replaced the first error, in the
        // message.
        if (++calls == 2) return std::unexpected(std::string("disk full"));
        if (calls > 2) return std::unexpected(std::string("written after the failure"));
        taken.append(b);
        return {};
    });
    codec_write_list_text<std::string>(bad, names);
    // The failure shows before `finish()`, because full buffers are handed out while the list is
    // being written.
    EXPECT_FALSE(bad.ok());
    bad.string("more");
    bad.fail("a later error");
    auto r = bad.finish();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "disk full");
    EXPECT_EQ(calls, 2);
    // What was accepted must be an unbroken start of the full text.
    EXPECT_EQ(taken, whole.substr(0, taken.size()));
    EXPECT_LT(taken.size(), whole.size());
}

// The unit enumerations spelled by the field writers, by variant number; each must be the model's
// own name of that variant.
template <class E>
void expect_spellings(std::initializer_list<std::string_view> want) {
    // Stops before the loop when the counts differ, so no number beyond the enumeration is cast to
    // it.
    ASSERT_EQ(EnumNames<E>::count, want.size()) << EnumNames<E>::all[0];
    std::size_t i = 0;
    for (auto w : want) {
        EXPECT_EQ(doc_enum_name(static_cast<E>(i)), w);
        // The codec and the model's name table are checked separately against the same word, so a
        // change to either one alone fails.
        EXPECT_EQ(text<ValueCodec<E>>(static_cast<E>(i)), "\"" + std::string(w) + "\"");
        ++i;
    }
}

TEST(JsonSink, EnumerationSpellings) {
    // Position in the list is the variant number, so reordering an enumeration fails here even
    // when its names stay the same: bevel must remain 1.
    expect_spellings<StrokeJoin>({"miter", "bevel", "round"});
    expect_spellings<HandleMirroring>({"none", "angle", "angleAndLength"});
    expect_spellings<CellAlign>({"min", "center", "max"});
    expect_spellings<Sizing>({"fixed", "hug", "fill"});
    expect_spellings<StrokeAlign>({"inside", "center", "outside"});
    expect_spellings<LayoutMode>({"horizontal", "vertical", "grid"});
    expect_spellings<ContentAlign>({"auto", "spaceBetween"});
    expect_spellings<GridKind>({"grid", "columns", "rows"});
    expect_spellings<PatternTile>({"grid", "horizontalHex", "verticalHex"});
    expect_spellings<PatternAlign>({"start", "center", "end"});
    expect_spellings<MaskType>({"alpha", "vector", "luminance"});
    expect_spellings<DevStatus>({"none", "readyForDev", "completed"});
    expect_spellings<ScrollPosition>({"scrolls", "fixed", "sticky"});
    expect_spellings<TextAlignV>({"top", "middle", "bottom"});
    expect_spellings<LeadingTrim>({"none", "capHeight"});
    expect_spellings<ListKind>({"none", "bulleted", "numbered"});
    expect_spellings<TextDecoration>({"none", "underline", "strikethrough"});
    expect_spellings<DecorationStyle>({"solid", "dotted", "wavy"});
    expect_spellings<BlurType>({"uniform", "progressive"});
    expect_spellings<NoiseMode>({"mono", "duo", "multi"});
    expect_spellings<DeviceRotation>({"portrait", "landscape"});
    expect_spellings<WindingRule>({"nonZero", "evenOdd"});
    expect_spellings<ColorProfile>({"srgb", "displayP3"});
    // The optional ones are null when absent.
    EXPECT_EQ(text<ValueCodec<std::optional<StrokeJoin>>>(std::optional<StrokeJoin>{}), "null");
    EXPECT_EQ(text<ValueCodec<std::optional<CellAlign>>>(std::optional<CellAlign>{CellAlign::max}), "\"max\"");
}

}  // namespace
}  // namespace zelto
