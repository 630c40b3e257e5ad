// A picture placed through the engine draws through the renderer, as the canvas and exports draw it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_dir.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/document/icc.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/render.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/engine/engine_context_wiring.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

// The stream is a temporary, so it is closed at the end of the statement and the bytes are on disk
// before the engine or the runner opens the file.
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

TEST(ImageFill, PlacedPngDrawsItsPixels) {
    // Left half red, right half blue, 8 x 4.
    Pixmap pic = *Pixmap::create(8, 4);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) {
            std::uint8_t* q = pic.pixel(x, y);
            // Alpha is 255 throughout, so straight and premultiplied readings of these bytes give
            // the same colour.
            q[0] = x < 4 ? 255 : 0, q[1] = 0, q[2] = x < 4 ? 0 : 255, q[3] = 255;
        }
    test::TempDir d;
    const auto file = d.path / "two.png";
    {
        auto png = render_encode_png(pic);
        ASSERT_TRUE(png);
        write_file(file, *png);
    }
    Engine e = engine_new_with_document(new_empty_document("Pictures"));
    // Handed over before the command runs, since the command's answer is checked for the profile
    // name.
    engine_set_image_profile_reader(e, render_read_image_profile_name);
    Json args = Json::object();
    args["path"] = file.string();
    // Ten times the picture's 8 x 4 in both directions, so nothing is stretched and the red and
    // blue meet at x = 40.
    args["width"] = 80;
    args["height"] = 40;
    auto placed = e.execute("image.place", args);
    ASSERT_TRUE(placed);
    EXPECT_TRUE((*placed)["imageProfile"].is_null());  // an untagged PNG

    const DocTab& tab = *e.active_tab();
    auto out = render_page(*tab.document, tab.page, {0, 0, 1, 80, 40}, {});
    ASSERT_TRUE(out);
    // Columns 10 and 70 each lie 30 pixels from the edge at x = 40, clear of any blending the
    // enlargement does there.
    const std::uint8_t* left = out->pixel(10, 20);
    const std::uint8_t* right = out->pixel(70, 20);
    // The bounds leave some room for rounding in scaling and colour conversion, yet still tell red
    // from blue.
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[2], 15);
    EXPECT_LT(right[0], 15);
    EXPECT_GT(right[2], 240);

    // The same picture survives a PNG export of the page.
    auto png = render_export_raster(*out, ExportFormat::png, false);
    ASSERT_TRUE(png);
    auto back = render_decode_image(*png, ColorProfile::srgb);
    ASSERT_TRUE(back);
    EXPECT_GT(back->pixmap.pixel(10, 20)[0], 240);
    EXPECT_LT(back->pixmap.pixel(10, 20)[2], 15);
    EXPECT_LT(back->pixmap.pixel(70, 20)[0], 15);
    EXPECT_GT(back->pixmap.pixel(70, 20)[2], 240);
}

#ifdef ZELTO_RUN_PATH
// The headless runner reads an image's embedded profile as the program does.
TEST(ImageFill, RunnerReportsTheEmbeddedProfile) {
    Pixmap pic = *Pixmap::create(2, 2);
    // Only the embedded profile matters here, so the pixels are never filled in or checked.
    auto png = render_encode_png(pic, build_icc_profile(ColorProfile::displayP3));
    ASSERT_TRUE(png);
    test::TempDir d;
    const auto file = d.path / "p3.png";
    write_file(file, *png);
    const auto in = d.path / "in.txt";
    {
        Json request = Json::object();
        request["id"] = 1;
        request["method"] = "engine.execute";
        // The outer params belong to engine.execute and carry the command's name; the inner ones
        // are the arguments of image.place itself.
        request["params"] = Json::object();
        request["params"]["command"] = "image.place";
        request["params"]["params"] = Json::object();
        request["params"]["params"]["path"] = file.string();
        std::ofstream(in, std::ios::binary) << json_write(request) << "\n";
    }
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    // This searches the raw output, so it also relies on the runner writing no space after the
    // colon.
    EXPECT_NE(run.out.find(R"("imageProfile":"Display P3")"), std::string::npos) << run.out;
}
#endif

}  // namespace
}  // namespace zelto
