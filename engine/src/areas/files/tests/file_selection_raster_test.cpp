// The selection drawn at 2 pixels per unit for the clipboard: sizes, refusals before any pixel is
// allocated, and the default-setting export bytes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine_test_support.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/file_selection_raster.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

using namespace test;

using test::kInf;
using test::kNaN;

TEST(FileSelectionRaster, SizeIsTwoPixelsPerUnitRoundedUpAndUnusableRegionsHaveNone) {
    using Size = std::optional<std::pair<std::uint64_t, std::uint64_t>>;
    struct Case {
        Rect region;
        Size want;
    };
    for (auto [region, want] : std::to_array<Case>({
             {{0, 0, 100, 50}, Size{{200, 100}}},
             {{10, 10, 10.2, 10.7}, Size{{1, 2}}},
             {{0, 0, 50000, 50000}, Size{{100000, 100000}}},
             {{0, 0, 0, 10}, std::nullopt},
             {{0, 0, -5, 10}, std::nullopt},
             {{0, 0, kInf, 10}, std::nullopt},
             {{0, 0, kNaN, 10}, std::nullopt},
             {{0, 0, 1e300, 1e300}, Size{{9007199254740992u, 9007199254740992u}}},
         })) {
        EXPECT_EQ(file_layers_2x_size(region), want) << region.x1 << " x " << region.y1;
    }
}

struct LayersRaster : ::testing::Test {
    Document doc = new_empty_document("Raster");
    NodeId painted(double x, double y, double w, double h) {
        NodeId id = add_rect(doc, x, y, w, h);
        doc_node_mut_opt(doc, id)->set_fills({doc_solid_paint(Color{1, 0, 0, 1})});
        return id;
    }
};

TEST_F(LayersRaster, DrawsTheSelectionAtTwoPixelsPerUnit) {
    const NodeId r = painted(0, 0, 100, 50);
    auto image = file_render_layers_2x(doc, {r});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 200u);
    EXPECT_EQ(image->height, 100u);
    EXPECT_EQ(image->pixel(100, 50)[0], 255);
    EXPECT_EQ(image->pixel(100, 50)[3], 255);
}

// A 50,000-unit frame asks for 10^10 pixels: refused from its bounds, far below the clipboard's cap
// and before any drawing, however large the cap the caller passes.
TEST_F(LayersRaster, RefusesAboveTheCapFromTheBoundsAlone) {
    const NodeId huge = painted(0, 0, 50000, 50000);
    auto image = file_render_layers_2x(doc, {huge});
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), LayersRasterError::too_large);

    // The cap itself is allowed; one pixel less is not.
    const NodeId small = painted(0, 0, 100, 50);
    EXPECT_TRUE(file_render_layers_2x(doc, {small}, 20000));
    EXPECT_EQ(file_render_layers_2x(doc, {small}, 19999).error(), LayersRasterError::too_large);
}

TEST_F(LayersRaster, NoBoxNoImage) {
    EXPECT_EQ(file_render_layers_2x(doc, {}).error(), LayersRasterError::no_bounds);
    EXPECT_EQ(file_render_layers_2x(doc, {NodeId{987654}}).error(), LayersRasterError::no_bounds);
}

TEST_F(LayersRaster, DefaultExportBytesArePng) {
    const NodeId r = painted(0, 0, 10, 10);
    const std::vector<NodeId> ids{r};
    auto bytes = file_export_bytes_default(doc, ids, ExportFormat::png, 3);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 8u);
    EXPECT_EQ((*bytes)[1], 'P');
    EXPECT_FALSE(file_export_bytes_default(doc, {}, ExportFormat::png, 1));
}

// A preview at scale 3 is, byte for byte, what the export command writes for that layer.
TEST_F(LayersRaster, DefaultExportBytesAreThoseOfTheExportCommand) {
    const NodeId r = painted(0, 0, 10, 10);
    Engine e = engine_new_with_document(doc);
    auto exported = e.execute("file.export", args_of({{"ids", test::ids({r})}, {"format", "png"}, {"scale", 3}}));
    ASSERT_TRUE(exported) << cmd_error_fmt(exported.error());
    auto decoded = base64_decode((*exported)["data"].get<std::string>());
    ASSERT_TRUE(decoded);
    const std::vector<NodeId> ids{r};
    auto bytes = file_export_bytes_default(*e.tabs()[0].document, ids, ExportFormat::png, 3);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, *decoded);
}

}  // namespace
}  // namespace zelto
