/*
 * Checks how style words turn into keys and weights, how names, axes and instances are read from
 * font bytes, how a style plus explicit values become variation coordinates, and how a database
 * lists families and styles. Faces come from the machine's DejaVu and Inter files or from byte
 * copies edited in memory, and edits must be made before load() parses them. The family list test
 * fills a FontDb by scanning folders instead.
 */
#include "zelto/text/font_names.hpp"

#include <array>
#include <gtest/gtest.h>

#include "font_tables.hpp"
#include "font_test_util.hpp"

namespace zelto {
namespace {
namespace fs = std::filesystem;
using namespace zelto::test;

// With empty bytes the file at p is read; otherwise p only labels a failure. A failed load is
// recorded without ending the test, and a default face is returned so the caller can go on.
FontFace load(const fs::path& p, const std::string& style, std::vector<std::uint8_t> bytes = {}) {
    if (bytes.empty()) bytes = read_bytes(p);
    auto f = text_face_load(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), 0, style);
    EXPECT_TRUE(f) << p;
    return f ? std::move(*f) : FontFace{};
}

TEST(StyleNames, KeysAndWeights) {
    struct KeyCase {
        const char* style;
        const char* key;
    };
    // Spaces, hyphens and underscores drop out and letters go to lower case, even outside ASCII. A
    // tab or no-break space stays, so such a style does not match one written with a plain space.
    for (auto [style, key] : std::to_array<KeyCase>({{"Semi Bold", "semibold"},
                                                      {"SemiBold", "semibold"},
                                                      {"semi-bold", "semibold"},
                                                      {"Extra_Light", "extralight"},
                                                      {"Bold\tItalic", "bold\titalic"},
                                                      {"Bold\u00a0Italic", "bold\u00a0italic"},
                                                      {"\u00c9TROIT", "\u00e9troit"}}))
        EXPECT_EQ(text_style_key(style), key) << style;

    struct WeightCase {
        const char* style;
        std::uint16_t weight;
    };
    // A W with one digit, directly or past a separator, means the digit times 100, so W3 is 300
    // and W0 is 0. W10 has two digits and falls back to 400. Compound words must win over the
    // plain word inside them: Semi Bold Italic is 600, not the 700 of Bold.
    for (auto [style, weight] : std::to_array<WeightCase>({{"W3", 300},
                                                            {"W-3", 300},
                                                            {"W 3", 300},
                                                            {"w+6", 600},
                                                            {"W0", 0},
                                                            {"W10", 400},
                                                            {"Wide", 400},
                                                            {"", 400},
                                                            {"Bold", 700},
                                                            {"Semi Bold Italic", 600},
                                                            {"Extra-Bold", 800},
                                                            {"UltraLight", 200},
                                                            {"Heavy", 900},
                                                            {"Black Oblique", 900},
                                                            {"Book", 400}}))
        EXPECT_EQ(text_style_weight(style), weight) << style;
}

TEST(FaceNames, NameStringsOfARealFace) {
    FontFace f = load(kDejaVuSans, "Book");
    auto [family, style] = text_face_names(f);
    EXPECT_EQ(family, "DejaVu Sans");
    EXPECT_EQ(style, "Book");
    EXPECT_EQ(text_face_name_string(f, 1), "DejaVu Sans");
    EXPECT_FALSE(text_face_name_string(f, 25));

    // Without the typographic names the legacy ones are used; blank names count as none.
    auto bytes = read_bytes(kDejaVuSans);
    drop_name(bytes, 16);
    for_each_name(bytes, 17, [&](std::size_t r, std::size_t s, std::size_t len) {
        // Platform 1 strings have one byte per character, so each byte becomes a space. The others
        // are big-endian UTF-16, where a space is a zero byte and then 32, so only odd positions
        // get it.
        for (std::size_t i = 0; i < len; ++i)
            if (rd16(bytes, r) == 1 || i % 2 == 1) bytes[s + i] = ' ';
            else bytes[s + i] = 0;
    });
    FontFace g = load(kDejaVuSans, "Book", bytes);
    EXPECT_EQ(g.family, "DejaVu Sans");
    EXPECT_FALSE(text_face_name_string(g, 17));
    EXPECT_EQ(text_face_names(g).second, "Book");
}

TEST(FaceAxes, RecordRules) {
    auto rec = [](const char* tag, double mn, double df, double mx, std::uint16_t flags = 0) {
        detail::FvarAxisRecord r;
        for (int i = 0; i < 4; ++i) r.tag[i] = static_cast<std::uint8_t>(tag[i]);
        r.min = static_cast<std::int32_t>(mn * 65536);
        r.def = static_cast<std::int32_t>(df * 65536);
        r.max = static_cast<std::int32_t>(mx * 65536);
        r.flags = flags;
        r.name_id = 0xFFFF;
        return r;
    };
    // A default below the minimum is raised to it, here 50 to 100, while a minimum above the
    // maximum refuses the record. With no face to look names up in, the name comes from the tag.
    auto a = detail::face_axis(nullptr, rec("wght", 100, 50, 900));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->default_value, 100);
    EXPECT_EQ(a->name, "Weight");
    EXPECT_FALSE(a->hidden);
    EXPECT_FALSE(detail::face_axis(nullptr, rec("wght", 900, 400, 100)));
    // The range 1 to 1 is valid, so it is the control character in the tag that refuses this
    // record.
    EXPECT_FALSE(detail::face_axis(nullptr, rec("wg\x01t", 1, 1, 1)));
    auto grad = detail::face_axis(nullptr, rec("GRAD", -1, 0, 1, 1));
    ASSERT_TRUE(grad);
    EXPECT_EQ(grad->name, "GRAD");
    EXPECT_TRUE(grad->hidden);
    EXPECT_EQ(detail::face_axis(nullptr, rec("opsz", 8, 14, 32))->name, "Optical size");
}

TEST(FaceAxes, VariableFaceAxesAndInstances) {
    FontFace f = load(kInterVfDir / "Inter.var.ttf", "Regular");
    ASSERT_EQ(f.axes.size(), 2u);
    EXPECT_EQ(f.axes[0], (FontAxis{"wght", "Weight", 100, 400, 900, false}));
    EXPECT_EQ(f.axes[1].tag, "slnt");
    EXPECT_EQ(f.axes[1].min, -10);
    ASSERT_EQ(f.instances.size(), 18u);
    EXPECT_EQ(f.instances[0], (NamedInstance{"Thin", {100, 0}}));
    const NamedInstance* bi = text_face_named_instance(f, "bold-italic");
    ASSERT_TRUE(bi);
    EXPECT_EQ(bi->name, "Bold Italic");
    EXPECT_EQ(bi->coords, (std::vector<double>{700, -10}));
    EXPECT_FALSE(text_face_named_instance(f, "Hairline"));

    // One refused axis record leaves the face with no axes and no instances.
    auto bytes = read_bytes(kInterVfDir / "Inter.var.ttf");
    // The table offset is 8 bytes into a directory record, after tag and checksum. The axis array
    // starts at the offset stored 4 bytes into fvar, with 20 bytes per record, so axis1 is the
    // slnt record. The checksum is left as it was, and load() still expects a face.
    std::size_t fvar = rd32(bytes, table_record(bytes, "fvar") + 8);
    std::size_t axis1 = fvar + rd16(bytes, fvar + 4) + 20;
    wr32(bytes, axis1 + 4, 5 << 16);  // slnt min 5 > max 0
    FontFace broken = load(kInterVfDir / "Inter.var.ttf", "Regular", bytes);
    EXPECT_TRUE(broken.axes.empty());
    EXPECT_TRUE(broken.instances.empty());
}

TEST(FaceAxes, VariationAndNormalisedCoordinates) {
    FontFace f = load(kInterVfDir / "Inter.var.ttf", "Regular");
    using Vars = std::map<std::string, double>;
    struct Case {
        const char* style;
        double size;
        Vars vars;
        std::vector<double> want;
    };
    // Wanted values follow the axis order, weight then slant. Demibold gets its 600 from the word,
    // and Italic takes the slant minimum, -10. An explicit 2000 is clamped to 900, wdth is dropped
    // because the face has no such axis, and a NaN weight gives the axis default 400, not the 700
    // of Bold.
    for (const auto& [style, size, vars, want] : std::to_array<Case>({
             {"Regular", 12, {}, {400, 0}},
             {"Bold Italic", 12, {}, {700, -10}},               // named instance
             {"Demibold Italic", 12, {}, {600, -10}},           // words, synthetic slant
             {"Demibold Italic", 12, {{"wght", 2000}}, {900, -10}},
             {"Demibold", 12, {{"slnt", -5}, {"wdth", 50}}, {600, -5}},
             {"Bold", 12, {{"wght", std::nan("")}}, {400, 0}},
         }))
        EXPECT_EQ(text_face_variation_coords(f, style, size, vars), want) << style;

    // An empty list stands for the default instance; a list with fewer values than axes gives one
    // too.
    EXPECT_TRUE(text_face_normalized_coords(f, {400, 0})->empty());
    EXPECT_TRUE(text_face_normalized_coords(f, {900})->empty());
    auto heavy = text_face_normalized_coords(f, {900, -10});
    ASSERT_EQ(heavy->size(), 2u);
    // Values are 2.14 fixed point: (900 - 400) / (900 - 400) = 1 is stored as 16384, and the slant
    // minimum becomes -1.
    EXPECT_EQ((*heavy)[0], 16384);
    EXPECT_EQ((*heavy)[1], -16384);
    FontFace fixed = load(kDejaVuSans, "Book");
    EXPECT_TRUE(text_face_variation_coords(fixed, "Bold", 12, {{"wght", 700}}).empty());
    EXPECT_TRUE(text_face_normalized_coords(fixed, {})->empty());
}

TEST(FamilyLists, NamesAndStyleOrder) {
    FontDb empty;
    EXPECT_TRUE(text_family_names(empty).empty());
    EXPECT_TRUE(text_family_style_names(empty, "Inter").empty());

    auto dir = temp_folder("styles");
    for (const char* f : {"DejaVuSerif-BoldItalic.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf",
                          "DejaVuSerif-Italic.ttf", "DejaVuSans.ttf"})
        fs::copy_file(kDejaVuDir / f, dir / f);
    FontDb db;
    text_fonts_scan_folders(db, {dir});
    EXPECT_EQ(text_family_names(db), (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif"}));
    // The family is found whatever its case. Styles run by weight, then upright before italic, not
    // alphabetically.
    EXPECT_EQ(text_family_style_names(db, "dejavu serif"),
              (std::vector<std::string>{"Book", "Italic", "Bold", "Bold Italic"}));
    EXPECT_EQ(text_family_names(db), (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif"}));

    FontDb inter;
    text_fonts_scan_folders(inter, {kInterVfDir});
    auto styles = text_family_style_names(inter, "Inter");
    ASSERT_EQ(styles.size(), 18u);  // instances of all three files, duplicates dropped
    EXPECT_EQ(styles.front(), "Thin");
    EXPECT_EQ(styles[1], "Thin Italic");
    EXPECT_EQ(styles.back(), "Black Italic");
}

}  // namespace
}  // namespace zelto
