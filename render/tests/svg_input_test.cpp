// SVG input checks: clipboard sniffing, capped gzip inflation, the nesting scan and the XML stage
// (encoding, syntax errors with their place, entities, the element budget with `use` expanded).
#include <gtest/gtest.h>
#include <zlib.h>

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "svg_import_fixture.hpp"
#include "svg_parse_xml.hpp"
#include "zelto/render/svg_import.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using svg_test::as_bytes;

// Gzip of `head`, `repeat` copies of `piece` and `tail`, streamed so that large outputs never sit in memory.
std::vector<std::uint8_t> gzip(std::string_view piece, std::size_t repeat = 1, std::string_view head = {},
                               std::string_view tail = {}) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, 1 << 16> buf{};
    for (std::size_t i = 0; i <= repeat + 2; ++i) {
        const bool last = i == repeat + 2;
        const std::string_view in = i == 0 ? head : i == repeat + 1 ? tail : last ? std::string_view{} : piece;
        z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

std::string fixture(const char* name) {
    std::ifstream in(std::string(ZELTO_SOURCE_DIR) + "/render/tests/svg/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SvgInput, ClipboardTextIsSvgOnlyWhenItsFirstTagIsSvg) {
    std::string many_comments;
    for (int i = 0; i < 63; ++i) many_comments += "<!-- c -->";
    struct Case {
        std::string text;
        bool want;
    };
    for (const auto& [text, want] : std::vector<Case>{
             {"<svg", true},  // nothing is required after the name
             {"<svgx/>", true},
             {"\xEF\xBB\xBF\xEF\xBB\xBF \t\n<svg/>", true},  // repeated byte-order marks, then white space
             {"\xC2\xA0\xE3\x80\x80<svg/>", true},           // no-break and ideographic spaces
             {"<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg>\n<svg/>", true},
             {many_comments + "<svg/>", true},          // the 64th round still looks
             {many_comments + "<!---->" "<svg/>", false},  // no 65th round
             {"<SVG/>", false},
             {"<!DOCTYPE html><html><svg/></html>", false},
             {"text with <svg> inside", false},
             {"<?xml version=\"1.0\"", false},
             {"<!-- never closed <svg/>", false},
             {"", false},
         })
        EXPECT_EQ(svg_is_svg_text(text), want) << text;
}

TEST(SvgInput, GzipIsInflatedUpToItsLimitAndFaultsAreNamed) {
    const std::string body = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    auto plain = svg_decompress(gzip(body), 1024);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(std::string(plain->begin(), plain->end()), body);

    std::vector<std::uint8_t> two_members = gzip("<svg/>");
    const auto second = gzip("<!---->");
    two_members.insert(two_members.end(), second.begin(), second.end());
    auto both = svg_decompress(two_members, 1024);
    ASSERT_TRUE(both) << both.error();
    EXPECT_EQ(std::string(both->begin(), both->end()), "<svg/><!---->");

    auto truncated = gzip(body);
    truncated.resize(truncated.size() - 6);
    auto bad_crc = gzip(body);
    bad_crc[bad_crc.size() - 6] ^= 0xFF;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t limit;
        std::string error;  // empty: succeeds
    };
    const std::string exact(2 << 20, 'x');
    for (const auto& c : std::vector<Case>{
             {"exactly the limit", gzip(exact), exact.size(), ""},
             {"one byte past the limit", gzip(exact + "x"), exact.size(), "compressed SVG expands past 2 MiB"},
             {"truncated", truncated, 1024, "malformed compressed SVG"},
             {"bad checksum", bad_crc, 1024, "malformed compressed SVG"},
             {"only the magic", {0x1F, 0x8B}, 1024, "malformed compressed SVG"},
             {"plain data over the limit", std::vector<std::uint8_t>(2000, 'a'), 1024,
              "compressed SVG expands past 0 MiB"},
         }) {
        auto got = svg_decompress(c.bytes, c.limit);
        if (c.error.empty())
            EXPECT_TRUE(got) << c.what << ": " << got.error();
        else
            EXPECT_EQ(got ? std::string("success") : got.error(), c.error) << c.what;
    }
}

TEST(SvgInput, AGzipBombStopsAtTheImportLimit) {
    // 256 MiB of zeros in about 256 KiB: inflating stops at 64 MiB + 1 byte.
    const std::string zeros(1 << 20, '\0');
    const auto bomb = gzip(zeros, 256);
    auto got = svg_decompress(bomb, kSvgMaxDecompressed);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "compressed SVG expands past 64 MiB");
    // Generous even under the sanitizers: reading all 256 MiB would take far longer.
}

TEST(SvgInput, ACompressedFileOfPathDataPastTheMemoryAllowedIsRefused) {
    // 60 MB of line segments in one path, in about 60 KB: its vertices alone would need gigabytes.
    std::string segments;
    for (int i = 0; i < 200000; ++i) segments += " L1 2";
    const auto file = gzip(segments, 60, R"~(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><path d="M0 0)~",
                           R"~("/></svg>)~");
    Document doc = doc_new_document("svg");
    const auto got = svg_import(doc, file, doc.pages.front(), 0, 0, "big");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), "the file needs more memory than this import allows (512 MB)");
    EXPECT_TRUE(doc_node(doc, doc.pages.front())->children.empty());
}

TEST(SvgInput, NestingScanCountsOnlyOpenStartTags) {
    const auto nested = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += "<g>";
        for (std::size_t i = 0; i < n; ++i) s += "</g>";
        return s;
    };
    struct Case {
        std::string text;
        std::size_t want;
    };
    for (const auto& [text, want] : std::vector<Case>{
             {nested(512), 512},
             {nested(513), 513},
             {nested(5000), 513},  // the scan stops once past the limit
             {"<svg><g title=\"a > b\" x='<g>'><rect/></g></svg>", 2},
             {"<svg><rect/><rect /><g></g><g></g></svg>", 2},
             {"<svg><!-- <g><g><g> --><![CDATA[<g><g><g>]]><?pi <g>?><!DOCTYPE <g>></svg>", 1},
             {"</g></g><svg>", 1},  // an end tag never takes the depth below 0
             {"<svg><g><g", 2},     // an unfinished tag ends the scan
             {"<svg><!-- <g><g><g>", 1},
         })
        EXPECT_EQ(svg_nesting_depth(text), want) << text.substr(0, 80);
}

TEST(SvgInput, XmlStageRefusesEachKindOfBadDataWithItsOwnMessage) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    };
    for (const auto& c : std::vector<Case>{
             {"gzip inside gzip", std::string("\x1F\x8B\x08\x00", 4), "the SVG data is still compressed"},
             {"Latin-1 text", "<svg><text>caf\xE9</text></svg>", "the SVG data is not UTF-8 text"},
             {"an overlong form", "<svg>\xC0\xAF</svg>", "the SVG data is not UTF-8 text"},
             {"mismatched tags", "<svg>\n  <g>\n  </rect>\n</svg>", "XML error at line 3 column 5: Start-end tags mismatch"},
             {"column counts characters, not bytes", "<svg>\xC3\xA9\xC3\xA9<</svg>", "XML error at line 1 column 9: Could not determine tag type"},
             {"empty", "", "XML error at line 1 column 1: No document element found"},
             {"another root", "<html/>", "the document's root element is not svg"},
         }) {
        auto got = svg_parse_xml(as_bytes(c.bytes));
        EXPECT_EQ(got ? std::string("success") : got.error(), c.error) << c.what;
    }
    // A byte-order mark and a prefixed root are fine.
    for (const char* ok : {"\xEF\xBB\xBF<svg/>", "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"/>"})
        EXPECT_TRUE(svg_parse_xml(as_bytes(ok))) << ok;
}

TEST(SvgInput, InternalEntitiesExpandWithinBoundsExternalOnesNever) {
    const std::string text = fixture("entities.svg");
    auto xml = svg_parse_xml(as_bytes(text));
    ASSERT_TRUE(xml) << xml.error();
    // The internal entities expand, four levels deep; the external one stays as written.
    EXPECT_EQ(std::string((*xml)->ids.at("t").child_value()), std::string(10'000, 'a') + "&outside;<&A");

    const auto doc = [](std::string_view declarations, std::string_view body) {
        return fmt::format("<!DOCTYPE svg [{}]><svg xmlns=\"http://www.w3.org/2000/svg\">{}</svg>", declarations, body);
    };
    // Forty groups deep at each of fifteen levels: 600 deep in all.
    std::string deep_open, deep_close, deep_declarations = "<!ENTITY e0 \"\">";
    for (int i = 0; i < 40; ++i) deep_open += "<g>", deep_close += "</g>";
    for (int k = 1; k <= 15; ++k)
        deep_declarations += fmt::format("<!ENTITY e{} \"{}&e{};{}\">", k, deep_open, k - 1, deep_close);
    std::string chain = "<!ENTITY c0 \"x\">";
    for (int k = 1; k <= 17; ++k) chain += fmt::format("<!ENTITY c{} \"&c{};\">", k, k - 1);
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // empty: parses
    };
    for (const Case& c : std::vector<Case>{
             {"a billion laughs", fixture("billion_laughs.svg"), "entities expand past 4 MiB"},
             {"an entity of itself", doc("<!ENTITY a \"x&a;\">", "&a;"), "entity a refers to itself"},
             {"two of each other", doc("<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">", "&a;"), "entity a refers to itself"},
             {"seventeen deep", doc(chain, "&c17;"), "entities nested more than 16 deep"},
             {"sixteen deep", doc(chain, "&c16;"), ""},
             {"markup nested past the limit", doc(deep_declarations, "&e15;"), "elements nested more than 512 deep"},
             {"an unused self reference is never expanded", doc("<!ENTITY a \"&a;\">", "<g/>"), ""},
         }) {
        auto got = svg_parse_xml(as_bytes(c.text));
        EXPECT_EQ(got ? std::string() : got.error(), c.error) << c.what;
    }
    // Markup and attribute values expand; comments, CDATA and parameter entities are left alone; the
    // first declaration of a name counts.
    const std::string mixed = doc("<!ENTITY % p \"<g id='p'/>\"><!ENTITY r \"<rect id='r' fill='&c;'/>\">"
                                  "<!ENTITY c \"green\"><!ENTITY c \"red\"><!-- <!ENTITY x \"no\"> -->",
                                  "&r;<text id='t'>&c;<![CDATA[&c;]]><!-- &c; -->&x;</text>");
    auto parsed = svg_parse_xml(as_bytes(mixed));
    ASSERT_TRUE(parsed) << parsed.error();
    ASSERT_TRUE((*parsed)->ids.contains("r"));
    EXPECT_STREQ((*parsed)->ids.at("r").attribute("fill").value(), "green");
    EXPECT_FALSE((*parsed)->ids.contains("p"));
    std::string all;
    for (pugi::xml_node n = (*parsed)->ids.at("t").first_child(); n; n = n.next_sibling()) all += n.value();
    EXPECT_EQ(all, "green&c;&x;");
}

TEST(SvgInput, ElementBudgetCountsUseExpansionsAndCutsCycles) {
    const std::string twice =
        "<svg><defs><g id=\"a\"><rect/></g></defs><use href=\"#a\"/><use xlink:href=\"#a\"/></svg>";
    // Six elements as written, two more for each use.
    EXPECT_TRUE(svg_parse_xml(as_bytes(twice), 10));
    auto over = svg_parse_xml(as_bytes(twice), 9);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "the SVG has more than 9 elements");

    // Ten levels of ten uses would draw 10^10 rectangles: the budget ends the count early.
    auto fanout = svg_parse_xml(as_bytes(fixture("use_fanout.svg")));
    ASSERT_FALSE(fanout);
    EXPECT_EQ(fanout.error(), "the SVG has more than 1000000 elements");

    // A use of itself, two uses of each other, a use inside its own target and an outside file:
    // each is counted once, nothing expands forever.
    auto cycles = svg_parse_xml(as_bytes(fixture("use_cycles.svg")), 12);
    EXPECT_TRUE(cycles) << cycles.error();
}

}  // namespace
}  // namespace zelto
