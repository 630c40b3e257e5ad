// The gradient stop bar's pieces, and an image file chosen for an image paint going into the image store.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "fixtures/numbers.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "colorpicker/image_choice.hpp"
#include "colorpicker/paint_switch.hpp"
#include "colorpicker/stops.hpp"

namespace zelto {
namespace {

using zelto::test::kFloatNaN;

TEST(GradientStopBar, SelectionFractionsAndHandles) {
    // A stale index moves to the last stop: 5 in a list of 3 gives 2. An empty list also gives 0,
    // so a caller must check that the list has stops before indexing with the result.
    EXPECT_EQ(cp_stop_selection(5, 3), 2u);
    EXPECT_EQ(cp_stop_selection(std::nullopt, 3), 0u);
    EXPECT_EQ(cp_stop_selection(4, 0), 0u);
    const UiRect bar{16, 6, 224, 22};  // 208 x 16
    // This is the inverse of placing a handle: the distance from the left edge divided by the
    // width, here 52 / 208. The result stays in 0..1 even for a point beside the bar, a NaN or a
    // bar without width.
    EXPECT_EQ(cp_bar_fraction(bar, 16 + 208 * 0.25f), 0.25f);
    EXPECT_EQ(cp_bar_fraction(bar, 12), 0.0f);  // inside the margin left of the bar
    EXPECT_EQ(cp_bar_fraction(bar, 500), 1.0f);
    EXPECT_EQ(cp_bar_fraction(bar, kFloatNaN), 0.0f);
    EXPECT_EQ(cp_bar_fraction(UiRect{5, 0, 5, 10}, 5), 0.0f);  // no width
    // The handle is 12 wide, centred on the stop, and reaches 1 past the bar above and below: 16 +
    // 208 * 0.5 = 120, so 114..126. A NaN position is placed as 0, centred on x = 16.
    EXPECT_EQ(cp_stop_handle_rect(bar, 0.5f), (UiRect{114, 5, 126, 23}));
    EXPECT_EQ(cp_stop_handle_rect(bar, kFloatNaN), (UiRect{10, 5, 22, 23}));
    EXPECT_EQ(cp_stop_binding_path(true, 0, 1), "fills/0/stops/1/color");
    EXPECT_EQ(cp_stop_binding_path(false, 2, 10), "strokes/2/stops/10/color");
}

TEST(GradientStopBar, ThePointGoesToTheTopmostHandleElseToTheBar) {
    const UiRect bar{16, 6, 224, 22};
    Gradient g;
    g.stops = {{0.5f, {0, 0, 0, 1}}, {0.52f, {1, 1, 1, 1}}, {1, {1, 0, 0, 1}}};
    // The first two handles are centred at 120 and 124.16, so they cover 114..126 and
    // 118.16..130.16. The point at 122.08 lies in both, and the higher index wins.
    EXPECT_EQ(cp_stop_at(bar, g, {16 + 208 * 0.51f, 14}), 1u) << "overlapping handles: the later one is on top";
    // x = 115 is left of the second handle's edge at 118.16, so only the first one holds it.
    EXPECT_EQ(cp_stop_at(bar, g, {16 + 208 * 0.5f - 5, 14}), 0u);
    EXPECT_EQ(cp_stop_at(bar, g, {224 + 5, 14}), 2u) << "a handle sticks out past the bar's end";
    EXPECT_EQ(cp_stop_at(bar, g, {16 + 208 * 0.2f, 14}), std::nullopt);
    // The handle ends at y = 23 and the point is at 24.
    EXPECT_EQ(cp_stop_at(bar, g, {16 + 208 * 0.5f, 14 + 10}), std::nullopt) << "below the handle";
}

TEST(GradientStopBar, AClickAddsAStopOfTheColourThere) {
    Gradient g;
    g.stops = {{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}};
    // The new stop goes to the end of the list although 0.3 lies between the other two. Indices
    // held elsewhere, such as the selected stop, therefore keep pointing at the same stops.
    const std::size_t i = cp_add_stop(g, 0.3f);
    ASSERT_EQ(i, 2u);
    EXPECT_EQ(g.stops[2].position, 0.3f);
    EXPECT_NEAR(g.stops[2].color.r, 0.3f, 1e-5f);
    EXPECT_EQ(g.stops[0].position, 0.0f);  // the list is never sorted
    // An empty list draws and adds opaque black.
    Gradient empty;
    EXPECT_EQ(cp_stop_bar_color(empty, 0), (Color{0, 0, 0, 1}));
    // A position outside 0..1 is clamped before it is stored, so 2 becomes 1.
    cp_add_stop(empty, 2);
    EXPECT_EQ(empty.stops, (std::vector<ColorStop>{{1, {0, 0, 0, 1}}}));
    // The preview's last segment samples near the end.
    EXPECT_NEAR(cp_stop_bar_color(g, kStopBarSegments - 1).r, 23.5f / 24.0f, 1e-4f);
}

struct ImageChoice : ::testing::Test {
    std::filesystem::path dir;
    Document doc = new_empty_document("Images");
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Tests within one process share the path, which is why TearDown removes it.
        dir = std::filesystem::temp_directory_path() / ("zelto-cp-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const test::Bytes& bytes) {
        const auto p = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed to code that reads the file.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
};

TEST_F(ImageChoice, StoresUnderItsKeyWithThePixelSize) {
    const test::Bytes png = test::png_header(30, 20);
    // The second file has a .jpg name over the same PNG bytes, to show that the content counts and
    // not the extension.
    const std::string a = write("a.png", png), b = write("same bytes.jpg", png);
    const auto key = cp_store_chosen_image(doc, a);
    ASSERT_TRUE(key.has_value()) << key.error();
    // The key is worked out from the bytes alone, which is what lets equal files share one entry.
    EXPECT_EQ(*key, cp_image_key(png));
    const ImageEntry& e = doc.image_index->at(*key);
    EXPECT_EQ(*e.data, png);
    EXPECT_EQ(e.width, 30u);
    EXPECT_EQ(e.height, 20u);
    // Equal bytes under another name: the same key, one entry.
    EXPECT_EQ(cp_store_chosen_image(doc, b).value(), *key);
    EXPECT_EQ(doc.image_index->size(), 1u);
}

TEST_F(ImageChoice, RefusalsSayWhyAndLeaveTheStore) {
    const std::string text = write("text.png", test::text_bytes("hello, not an image"));
    // One byte is written first because resize_file needs a file that exists. That byte is no
    // image either, so the "too large" answer below shows that the size is what gets reported.
    const std::string big = (dir / "big.png").string();
    { std::ofstream(big, std::ios::binary).put('x'); }
    std::filesystem::resize_file(big, kChosenImageMaxBytes + 1);  // sparse: nothing is written
    struct Case {
        std::string path;
        std::string says;
    };
    // Each text is only a part of the expected message. For the folder and the missing file it is
    // taken from the path, so the message must name what could not be read.
    const Case cases[] = {
        {text, "not an image"},
        {big, "the file is too large"},
        {dir.string(), dir.string()},  // a folder is no regular file
        {(dir / "missing.png").string(), "missing.png"},
    };
    for (const Case& c : cases) {
        const auto got = cp_store_chosen_image(doc, c.path);
        ASSERT_FALSE(got.has_value()) << c.path;
        EXPECT_NE(got.error().find(c.says), std::string::npos) << got.error();
    }
    // All four refusals ran against the same document, so one check at the end covers them
    // together.
    EXPECT_TRUE(doc.image_index->empty());
}

TEST_F(ImageChoice, OtherBytesUnderTheKeyStay) {
    const test::Bytes png = test::png_header(4, 4);
    const std::string key = cp_image_key(png);
    const auto theirs = std::make_shared<const std::vector<std::uint8_t>>(test::png_header(9, 9));
    // Puts different bytes under the key that the 4 x 4 image would get, as if two images had the
    // same key.
    doc.image_index.mut()[key] = ImageEntry{theirs, 9, 9};
    const auto got = cp_store_chosen_image(doc, write("a.png", png));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, key + "-1");
    // This compares the pointers, not the bytes: the earlier entry must still hold the very same
    // data, while the new image is stored under the key with "-1" added.
    EXPECT_EQ(doc.image_index->at(key).data, theirs);
    EXPECT_EQ(doc.image_index->at(*got).width, 4u);
}

}  // namespace
}  // namespace zelto
