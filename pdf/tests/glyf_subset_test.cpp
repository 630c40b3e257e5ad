/*
 * Subsets the DejaVu Sans font with pdf_glyf_subset() and compares the result with the whole font
 * through HarfBuzz, which reads both independently of the code under test. Tables holds editable
 * copies of the font's tables and hands them to the subsetter through view(), while Font opens
 * finished font bytes for questions about glyphs. One test checks that used glyphs keep their
 * shape and advance under their new ids; the other damages one table at a time and expects a
 * refusal before any output.
 */
#include <gtest/gtest.h>

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <string>

#include "font_test_util.hpp"
#include "glyf_subset.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// A face's tables as copies, so a case can edit them before subsetting.
struct Tables {
    // Keyed by the four-character tag, padding included ("cvt "). A table that yields no data gets
    // no entry, which view() reports just like one a case has erased.
    std::map<std::string, std::string> bytes;

    explicit Tables(const std::vector<std::uint8_t>& file) {
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(file.data()), static_cast<unsigned>(file.size()),
                                         HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, 0);
        for (const char* tag : {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "post", "prep"}) {
            hb_blob_t* t = hb_face_reference_table(face, HB_TAG(tag[0], tag[1], tag[2], tag[3]));
            unsigned len = 0;
            const char* data = hb_blob_get_data(t, &len);
            // The pointer belongs to the blob released on the next line, so the bytes are copied
            // out first.
            if (data) bytes[tag] = std::string(data, len);
            hb_blob_destroy(t);
        }
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    // The returned function keeps `this` and hands out views into the map's strings. The Tables
    // object must outlive it, and editing a table ends the views already given out.
    PdfFaceTables view() const {
        return [this](std::string_view tag) -> std::string_view {
            auto it = bytes.find(std::string(tag));
            return it == bytes.end() ? std::string_view() : std::string_view(it->second);
        };
    }
    // Points the start of glyph `id`, which is also the end of glyph `id - 1`, at `offset` in the
    // glyph table. Byte 51 of "head" tells the entry size: zero means two bytes holding half the
    // offset, so an odd offset would lose its last bit. Bytes go high first: 0x1234 is written as
    // 00 00 12 34 in the long form and, halved to 0x091A, as 09 1A in the short one.
    void set_loca(std::uint32_t id, std::uint32_t offset) {
        std::string& l = bytes.at("loca");
        const bool long_loca = static_cast<std::uint8_t>(bytes.at("head")[51]) != 0;
        const std::uint32_t v = long_loca ? offset : offset / 2;
        const std::size_t at = long_loca ? 4 * std::size_t{id} : 2 * std::size_t{id};
        for (std::size_t k = 0, n = long_loca ? 4 : 2; k < n; ++k) l[at + k] = static_cast<char>(v >> (8 * (n - 1 - k)) & 0xFF);
    }
    // The inverse of set_loca(). Bytes pass through uint8_t because a plain char may be signed,
    // and one of 0x80 or more would then spoil the sum.
    std::uint32_t loca(std::uint32_t id) const {
        const std::string& l = bytes.at("loca");
        const bool long_loca = static_cast<std::uint8_t>(bytes.at("head")[51]) != 0;
        const auto at = [&](std::size_t i) { return std::uint32_t{static_cast<std::uint8_t>(l[i])}; };
        return long_loca ? (at(4 * id) << 24 | at(4 * id + 1) << 16 | at(4 * id + 2) << 8 | at(4 * id + 3))
                         : 2 * (at(2 * id) << 8 | at(2 * id + 1));
    }
};

struct Font {
    // Declaration order is the order of construction: the face is made from the blob and the font
    // from the face, so these three must stay in this order.
    hb_blob_t* blob;
    hb_face_t* face;
    hb_font_t* font;
    explicit Font(const std::string& bytes)
        : blob(hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr)),
          face(hb_face_create(blob, 0)),
          font(hb_font_create(face)) {}
    ~Font() {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    // A copy would release the same three HarfBuzz references a second time.
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    // Gives 0, the font's missing-glyph entry, for a character the font does not map.
    std::uint16_t glyph(char32_t c) const {
        hb_codepoint_t g = 0;
        hb_font_get_nominal_glyph(font, c, &g);
        return static_cast<std::uint16_t>(g);
    }
    // Reads the sign bit of the contour count that opens a glyph's data; a negative count marks a
    // composite. Ask only about glyphs with an outline: an empty one has no header, and the byte
    // read would belong to the data after it.
    bool composite(std::uint16_t g) const {
        hb_blob_t* glyf = hb_face_reference_table(face, HB_TAG('g', 'l', 'y', 'f'));
        hb_blob_t* head = hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd'));
        hb_blob_t* loca = hb_face_reference_table(face, HB_TAG('l', 'o', 'c', 'a'));
        unsigned n = 0;
        const auto* h = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(head, &n));
        const auto* l = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(loca, &n));
        const auto* d = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(glyf, &n));
        const std::size_t at = h[51] ? (std::size_t{l[4 * g]} << 24 | std::size_t{l[4 * g + 1]} << 16 |
                                        std::size_t{l[4 * g + 2]} << 8 | l[4 * g + 3])
                                     : 2 * (std::size_t{l[2 * g]} << 8 | l[2 * g + 1]);
        const bool yes = (d[at] & 0x80) != 0;
        // The blobs are released last, since h, l and d point into them.
        hb_blob_destroy(glyf);
        hb_blob_destroy(head);
        hb_blob_destroy(loca);
        return yes;
    }
};

TEST(PdfGlyfSubset, KeepsEveryUsedGlyphAndTheComponentsOfComposites) {
    const std::vector<std::uint8_t> file = read_bytes(kDejaVuSans);
    const std::string bytes(file.begin(), file.end());
    const Font whole(bytes);
    // Plain letters, accented ones that DejaVu builds from components, a space (no outline) and Arabic.
    std::vector<std::uint16_t> used;
    // The text repeats the l and the space, so `used` holds duplicates and is not sorted, and the
    // subsetter has to cope with both.
    for (char32_t c : std::u32string(U"Hello é Ä ŵ ǻ مرحبا")) used.push_back(whole.glyph(c));
    ASSERT_TRUE(whole.composite(whole.glyph(U'é')));
    ASSERT_TRUE(whole.composite(whole.glyph(U'ǻ')));

    const Tables tables(file);
    std::string made;
    // The font arrives in pieces through the callback; joined in order they must add up to the
    // reported size.
    const auto subset = pdf_glyf_subset(tables.view(), used, [&](std::string_view b) { made += b; });
    ASSERT_TRUE(subset);
    EXPECT_EQ(made.size(), subset->size);
    // A glyph's position in this list is its new id, and the binary search below needs it sorted.
    // With {0, 5, 9}, old glyph 9 becomes glyph 2.
    ASSERT_TRUE(std::ranges::is_sorted(subset->glyphs));
    EXPECT_EQ(subset->glyphs.front(), 0);
    const Font part(made);
    EXPECT_EQ(hb_face_get_glyph_count(part.face), subset->glyphs.size());
    // More glyphs than the used ones: the composites' components came along.
    std::vector<std::uint16_t> distinct = used;
    std::ranges::sort(distinct);
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // The + 1 stands for glyph 0, which is kept whether used or not.
    EXPECT_GT(subset->glyphs.size(), distinct.size() + 1);
    for (std::uint16_t old : used) {
        const auto found = std::ranges::lower_bound(subset->glyphs, old);
        ASSERT_TRUE(found != subset->glyphs.end() && *found == old) << old;
        const auto now = static_cast<hb_codepoint_t>(found - subset->glyphs.begin());
        // The same outline (a composite's comes from its renumbered components) and the same advance.
        hb_glyph_extents_t a{}, b{};
        // The return values are compared too, so a glyph without extents in one font must have
        // none in the other.
        EXPECT_EQ(hb_font_get_glyph_extents(whole.font, old, &a), hb_font_get_glyph_extents(part.font, now, &b)) << old;
        EXPECT_EQ(a.x_bearing, b.x_bearing) << old;
        EXPECT_EQ(a.y_bearing, b.y_bearing) << old;
        EXPECT_EQ(a.width, b.width) << old;
        EXPECT_EQ(a.height, b.height) << old;
        EXPECT_EQ(hb_font_get_glyph_h_advance(whole.font, old), hb_font_get_glyph_h_advance(part.font, now)) << old;
    }
}

TEST(PdfGlyfSubset, RefusesTablesThatDoNotParse) {
    const std::vector<std::uint8_t> file = read_bytes(kDejaVuSans);
    const Font whole(std::string(file.begin(), file.end()));
    const std::uint16_t accented = whole.glyph(U'é');
    const std::uint16_t letter = whole.glyph(U'e');
    const auto set16 = [](std::string& t, std::size_t at, std::uint32_t v) {
        t[at] = static_cast<char>(v >> 8);
        t[at + 1] = static_cast<char>(v & 0xFF);
    };
    struct Case {
        const char* what;
        std::function<void(Tables&)> edit;
        std::vector<std::uint16_t> used;
    };
    // Offsets in the edits follow the TrueType layout. Byte 34 of "hhea" is the count of full
    // metrics. A composite has a 10-byte header, then two bytes of flags, then the component's
    // glyph number at byte 12, where 0xFFFF names a glyph the font lacks.
    const std::vector<Case> cases = {
        {"no glyph table", [](Tables& t) { t.bytes.erase("glyf"); }, {letter}},
        {"a header cut short", [](Tables& t) { t.bytes["head"].resize(40); }, {letter}},
        {"names cut short", [](Tables& t) { t.bytes["post"].resize(4); }, {letter}},
        {"loca past the glyph table", [&](Tables& t) { t.bytes["glyf"].resize(t.loca(letter) + 4); }, {letter}},
        {"loca shorter than the glyph count", [](Tables& t) { t.bytes["loca"].resize(8); }, {letter}},
        {"no metrics", [&](Tables& t) { set16(t.bytes["hhea"], 34, 0); }, {letter}},
        {"a component past the last glyph",
         [&](Tables& t) { set16(t.bytes["glyf"], t.loca(accented) + 12, 0xFFFF); }, {accented}},
        // The glyph ends two bytes into its first component.
        {"a composite cut short", [&](Tables& t) { t.set_loca(accented + 1u, t.loca(accented) + 12); }, {accented}},
    };
    for (const Case& c : cases) {
        Tables tables(file);
        c.edit(tables);
        std::string made;
        // `made` must stay empty: tables are checked before the first piece is written, so a
        // caller never holds half a font.
        EXPECT_FALSE(pdf_glyf_subset(tables.view(), c.used, [&](std::string_view b) { made += b; })) << c.what;
        EXPECT_EQ(made, "") << c.what;
    }
    // Unedited, each case's glyphs subset.
    EXPECT_TRUE(pdf_glyf_subset(Tables(file).view(), {letter, accented}, [](std::string_view) {}));
}

}  // namespace
}  // namespace zelto
