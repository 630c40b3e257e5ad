/*
 * Checks how a requested family and style lead to one face. Each test copies a few installed fonts
 * into a folder and scans it into its own database, so the candidates are known exactly. Resolving
 * a style loads pending slots as needed, which means that earlier requests decide which faces
 * later ones find loaded. The scoring of slots is also tested directly, without files.
 */
#include "zelto/text/font_match.hpp"

#include <array>
#include <gtest/gtest.h>

#include "font_test_util.hpp"
#include "zelto/text/font_names.hpp"

namespace zelto {
namespace {
namespace fs = std::filesystem;
using namespace zelto::test;

fs::path folder_with(const std::string& name, const std::vector<fs::path>& files) {
    auto dir = temp_folder(name);
    // Files keep their own names, and copy_file throws when the target exists, so one list must
    // not contain two files of the same name.
    for (const auto& f : files) fs::copy_file(f, dir / f.filename());
    return dir;
}

TEST(FontMatch, StaticFamilyByKeyThenScore) {
    auto dir = folder_with("match4", {kDejaVuDir / "DejaVuSerif.ttf", kDejaVuDir / "DejaVuSerif-Italic.ttf",
                                      kDejaVuDir / "DejaVuSerif-Bold.ttf", kDejaVuDir / "DejaVuSerif-BoldItalic.ttf"});
    FontDb db;
    text_fonts_scan_folders(db, {dir});
    struct Case {
        const char* style;
        const char* want;
    };
    // Case and hyphens do not matter when styles are compared. Styles the family lacks go to the
    // nearest weight of the right slant: "Semibold" gives Bold, and "Light Italic" gives Italic.
    for (auto [style, want] : std::to_array<Case>({{"Bold Italic", "Bold Italic"},
                                                    {"bold-italic", "Bold Italic"},
                                                    {"Semibold", "Bold"},
                                                    {"Semibold Italic", "Bold Italic"},
                                                    {"Black", "Bold"},
                                                    {"Regular", "Book"},
                                                    {"Light Italic", "Italic"},
                                                    {"", "Book"}})) {
        auto f = text_font_resolve(db, "DejaVu Serif", style);
        ASSERT_TRUE(f) << style;
        EXPECT_EQ(f->style, want) << style;
    }
    std::size_t loaded = db.faces.size();
    EXPECT_EQ(loaded, 4u);
    text_font_resolve(db, "dejavu serif", "Bold");
    EXPECT_EQ(db.faces.size(), loaded);  // nothing loaded a second time
}

TEST(FontMatch, ItalicPenaltyWithoutItalicFaces) {
    auto dir = folder_with("match2", {kDejaVuDir / "DejaVuSerif.ttf", kDejaVuDir / "DejaVuSerif-Bold.ttf"});
    FontDb db;
    text_fonts_scan_folders(db, {dir});
    EXPECT_EQ(text_font_resolve(db, "DejaVu Serif", "Italic")->style, "Book");
    // Neither face is italic, so weight alone decides: "Heavy Italic" gets Bold and the plain
    // "Italic" above gets Book.
    EXPECT_EQ(text_font_resolve(db, "DejaVu Serif", "Heavy Italic")->style, "Bold");
}

TEST(FontMatch, VariableFacesInstancesAndAxes) {
    auto dir = folder_with("matchvf",
                           {kInterVfDir / "Inter.var.ttf", fs::path("/usr/share/fonts/opentype/inter/Inter-Italic.otf")});
    FontDb db;
    text_fonts_scan_folders(db, {dir});
    // A named instance of the variable face wins before any scoring.
    auto inst = text_font_resolve(db, "Inter", "Light Italic");
    ASSERT_TRUE(inst);
    // Axes tell the variable face from the static italic file, whose list is empty.
    EXPECT_FALSE(inst->axes.empty());
    // No instance: the slant axis costs 500, the static italic face costs nothing.
    auto scored = text_font_resolve(db, "Inter", "Hairline Italic");
    ASSERT_TRUE(scored);
    EXPECT_TRUE(scored->axes.empty());
    EXPECT_TRUE(scored->italic);
    // Upright: the variable face's weight follows the request (clamped into its axis).
    auto upright = text_font_resolve(db, "Inter", "Hairline");
    ASSERT_TRUE(upright);
    EXPECT_FALSE(upright->axes.empty());
}

TEST(FontMatch, PendingScore) {
    struct Case {
        const char* request;
        const char* slot;
        std::int32_t want;
    };
    // Lower is better, and 0 means equal style keys. Otherwise the cost is 1 plus the distance in
    // weight, plus 1000 for an italic slot nobody asked for. "Semibold" against "Bold" is 1 + 100,
    // and "Bold" against "Bold Italic" is 1 + 1000. A missing italic adds nothing, so "Bold
    // Italic" against "Bold" costs 1.
    for (auto [request, slot, want] : std::to_array<Case>({{"Bold", "Bold", 0},
                                                            {"Semi Bold", "SemiBold", 0},
                                                            {"Semibold", "Bold", 101},
                                                            {"Semibold", "Regular", 201},
                                                            {"Bold", "Bold Italic", 1001},
                                                            {"Bold Italic", "Bold", 1},
                                                            {"W3", "Light", 1}})) {
        FaceSlot s{"x.ttf", slot, 0};
        EXPECT_EQ(text_pending_face_score(text_style_key(request), text_style_weight(request), s), want)
            << request << " / " << slot;
    }
}

TEST(FontMatch, DefaultFaceFallbacksAndCoverage) {
    FontDb empty;
    EXPECT_FALSE(text_font_resolve(empty, "Anything", "Regular"));
    EXPECT_TRUE(text_fallback_faces(empty).empty());

    // No chain family installed: the first face ever loaded.
    FontDb only_mono;
    text_fonts_scan_folders(only_mono, {folder_with("mono", {kDejaVuDir / "DejaVuSansMono.ttf"})});
    EXPECT_FALSE(text_font_resolve(only_mono, "Missing", "Regular"));  // nothing loaded yet
    // This request loads the only file although it is not bold, and from then on that face also
    // answers for missing families.
    auto mono = text_font_resolve(only_mono, "DejaVu Sans Mono", "Bold");
    ASSERT_TRUE(mono);
    EXPECT_EQ(text_font_resolve(only_mono, "Missing", "Regular"), mono);

    FontDb db;
    text_fonts_scan_folders(db, {folder_with("chain", {kDejaVuSans, kDejaVuDir / "DejaVuSans-Bold.ttf",
                                                      kDejaVuDir / "DejaVuSerif.ttf"})});
    auto f = text_font_resolve(db, "Not Installed", "Bold");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->family, "DejaVu Sans");
    EXPECT_EQ(f->style, "Book");  // the default face is the chain family's Regular
    {
        // The block releases the lock before the coverage lookups that follow it.
        std::unique_lock lock(db.mutex);
        auto fb = text_fallback_faces(db);
        // Three files were scanned, but the chain gives one face: DejaVu Serif is not in it, and
        // the Bold file adds no second entry.
        ASSERT_EQ(fb.size(), 1u);
        EXPECT_EQ(fb[0]->family, "DejaVu Sans");
    }
    // The list is tried in order: the missing family is skipped, and the serif face wins because
    // it comes before the sans one.
    auto a = text_face_for_char(db, U'A', {"Missing", "DejaVu Serif", "DejaVu Sans"});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->family, "DejaVu Serif");
    // Neither family has this character, so the result is null and not a face that would draw a
    // placeholder.
    EXPECT_FALSE(text_face_for_char(db, 0x10FFFD, {"DejaVu Serif", "DejaVu Sans"}));
}

}  // namespace
}  // namespace zelto
