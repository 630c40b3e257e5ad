// Layer thumbnails: the scale rule (fit the longer side, at most twice as large), what gives none,
// the pixels of a nested layer, the Display P3 conversion and the texture's name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fixtures/widget_fixture.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"

namespace zelto {
namespace {

struct Thumbnails : ::testing::Test {
    Document doc = doc_new_document("thumbs");
    NodeId page = doc.pages.front();

    NodeId rect(NodeId parent, double x, double y, double w, double h, Color c) {
        auto id = doc_create_node(doc, parent, RectangleKind{}, "r", x, y, w, h);
        if (!id) throw std::runtime_error("rect");
        doc_node_mut_opt(doc, *id)->set_fills({doc_solid_paint(c)});
        return *id;
    }
    // The straight colour of the pixel at (x, y).
    static std::array<int, 4> pixel(const UiColorImage& im, std::uint32_t x, std::uint32_t y) {
        const std::size_t i = (std::size_t(y) * im.width + x) * 4;
        return {im.rgba[i], im.rgba[i + 1], im.rgba[i + 2], im.rgba[i + 3]};
    }
};

TEST_F(Thumbnails, TheLongerSideFitsTheSizeAndSmallLayersGrowAtMostTwice) {
    struct Case {
        double w, h;
        float size;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {200, 100, 64, 64, 32},   // shrunk to the size
        {100, 200, 64, 32, 64},   // the taller side counts
        {10, 10, 64, 20, 20},     // enlarged twice, not to 64
        {40, 40, 80, 80, 80},     // exactly twice
    };
    for (const Case& c : cases) {
        const NodeId id = rect(page, 0, 0, c.w, c.h, {1, 0, 0, 1});
        const auto image = ui_node_thumbnail_image(doc, id, c.size);
        ASSERT_TRUE(image) << c.w << "x" << c.h;
        EXPECT_EQ(image->width, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(image->height, c.height) << c.w << "x" << c.h;
        EXPECT_EQ(image->rgba.size(), std::size_t(c.width) * c.height * 4);
    }
}

TEST_F(Thumbnails, NoImageWithoutABoxOrASize) {
    const NodeId flat = rect(page, 0, 0, 0, 0, {1, 0, 0, 1});
    const NodeId fine = rect(page, 0, 0, 10, 10, {1, 0, 0, 1});
    EXPECT_FALSE(ui_node_thumbnail_image(doc, 9999, 64)) << "no such layer";
    EXPECT_FALSE(ui_node_thumbnail_image(doc, flat, 64)) << "a zero box";
    for (float size : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(ui_node_thumbnail_image(doc, fine, size)) << size;
}

TEST_F(Thumbnails, ANestedLayerIsDrawnAloneAtItsOwnPlace) {
    // A blue frame far from the origin holding a red square: the square's thumbnail is all red,
    // nothing of its parent or a sibling shows.
    auto frame = doc_create_node(doc, page, FrameKind{}, "F", 500, 300, 100, 100);
    ASSERT_TRUE(frame);
    doc_node_mut_opt(doc, *frame)->set_fills({doc_solid_paint({0, 0, 1, 1})});
    const NodeId red = rect(*frame, 10, 10, 20, 20, {1, 0, 0, 1});
    rect(*frame, 12, 12, 5, 5, {0, 1, 0, 1});  // above the square, but not part of it
    const auto image = ui_node_thumbnail_image(doc, red, 40);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 40u);
    for (auto [x, y] : {std::pair{1u, 1u}, {20u, 20u}, {38u, 38u}, {6u, 6u}})
        EXPECT_EQ(pixel(*image, x, y), (std::array<int, 4>{255, 0, 0, 255})) << x << "," << y;
}

TEST_F(Thumbnails, DisplayP3IsShownInSrgb) {
    const NodeId id = rect(page, 0, 0, 10, 10, {0.8f, 0.4f, 0.2f, 1});
    const auto srgb = ui_node_thumbnail_image(doc, id, 10);
    doc.color_profile = ColorProfile::displayP3;
    const auto p3 = ui_node_thumbnail_image(doc, id, 10);
    ASSERT_TRUE(srgb && p3);
    EXPECT_EQ(pixel(*srgb, 5, 5), (std::array<int, 4>{204, 102, 51, 255}));
    // The same numbers read as Display P3 are a more saturated orange: its sRGB red is higher.
    const auto converted = pixel(*p3, 5, 5);
    EXPECT_GT(converted[0], 204);
    EXPECT_EQ(converted[3], 255);
}

TEST_F(Thumbnails, TheTextureIsNamedAfterTheLayerAndAFailedUploadGivesNone) {
    test::WidgetHarness h;
    const NodeId id = rect(page, 0, 0, 30, 10, {1, 0, 0, 1});
    std::vector<std::string> names;
    bool fail = false;
    ui_node_thumbnail_upload(h.ctx) = [&](const std::string& name,
                                          const UiColorImage&) -> std::expected<std::shared_ptr<UiTexture>, std::string> {
        names.push_back(name);
        if (fail) return std::unexpected("no GPU");
        return std::shared_ptr<UiTexture>();
    };
    const auto made = ui_node_thumbnail_texture(h.ctx, doc, id, 60);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->width, 60u);
    EXPECT_EQ(made->height, 20u);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "asset-thumb-" + std::to_string(id));
    fail = true;
    EXPECT_FALSE(ui_node_thumbnail_texture(h.ctx, doc, id, 60));
    EXPECT_FALSE(ui_node_thumbnail_texture(h.ctx, doc, 9999, 60));
    EXPECT_EQ(names.size(), 2u) << "nothing is uploaded without an image";
}

}  // namespace
}  // namespace zelto
