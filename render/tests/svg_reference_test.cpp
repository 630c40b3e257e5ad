// Imported fixtures drawn by the renderer against the same files drawn by an independent SVG reader,
// within anti-aliasing tolerance: shapes, structure, painting, paint servers, clips and masks, text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <mutex>

#include "zelto/document/document.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/svg_import.hpp"
#include "svg_fidelity_fixture.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

// Draws each fixture twice, once by running rsvg-convert into a PNG that is decoded again, and
// once by importing the SVG into a new document and rasterizing the frame that came of it. The two
// pixmaps are then compared channel by channel, and a fixture passes when the share of differing
// pixels stays within its own allowance. Fonts are scanned before the first import. The PNGs go
// into a temporary folder that is removed once the loop has gone through the fixtures.
std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SvgReference, ImportedFixturesDrawAsTheIndependentReaderDrawsThem) {
    ZELTO_REQUIRE_INSTALLED(std::system("rsvg-convert --version >/dev/null 2>&1") == 0, "rsvg-convert is not installed");
    static std::once_flag fonts;
    std::call_once(fonts, [] {
        text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/opentype/inter", "/usr/share/fonts/truetype/dejavu"});
    });
    // The process id keeps test processes that run at the same time from writing over each other's
    // PNGs.
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("svg-reference-{}", ::getpid());
    std::filesystem::create_directories(dir);
    struct Case {
        const char* file;
        double allowed;  // fraction of pixels apart by more than 10 %
    };
    for (const Case& c : std::to_array<Case>({{"shapes.svg", 0.02},
                                              {"structure.svg", 0.02},
                                              {"painting.svg", 0.02},
                                              {"servers.svg", 0.02},
                                              {"masking.svg", 0.02},
                                              {"text.svg", 0.04}})) {
        const auto source = std::filesystem::path(ZELTO_SOURCE_DIR) / "render/tests/svg/reference" / c.file;
        const auto png = dir / (std::string(c.file) + ".png");
        ASSERT_EQ(std::system(fmt::format("rsvg-convert -o '{}' '{}'", png.string(), source.string()).c_str()), 0) << c.file;
        const auto theirs = render_decode_image(read_file(png), ColorProfile::srgb);
        ASSERT_TRUE(theirs) << c.file;
        Document doc = doc_new_document("reference");
        const auto bytes = read_file(source);
        auto imported = svg_import(doc, bytes, doc.pages.front(), 0, 0, c.file);
        ASSERT_TRUE(imported) << c.file << ": " << imported.error();
        const Node& frame = *doc_node(doc, imported->frame);
        const auto ours = render_rasterize_nodes(doc, {imported->frame}, Rect{0, 0, frame.width, frame.height}, 1, 0);
        ASSERT_TRUE(ours) << c.file;
        // Equal sizes must hold before the loop below, which reads both buffers at the same
        // offsets.
        ASSERT_EQ(theirs->pixmap.width, ours->width) << c.file;
        ASSERT_EQ(theirs->pixmap.height, ours->height) << c.file;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < ours->data.size(); i += 4)
            for (std::size_t k = 0; k < 4; ++k)
                if (std::abs(int(ours->data[i + k]) - int(theirs->pixmap.data[i + k])) > 26) {
                    // One channel, alpha included, has to differ by 27 or more out of 255 for its
                    // pixel to count. The break keeps a pixel with several differing channels from
                    // being counted more than once.
                    ++differing;
                    break;
                }
        // Four bytes make a pixel, so the size divided by 4 is the pixel count: 200 of 10000
        // pixels apart gives 0.02, which still passes a limit of 0.02.
        const double fraction = static_cast<double>(differing) / static_cast<double>(ours->data.size() / 4);
        EXPECT_LE(fraction, c.allowed) << c.file << ": " << differing << " pixels apart, warnings: "
                                       << fmt::format("{}", fmt::join(imported->warnings, "; "));
        svg_fidelity::keep_for_a_look(c.file, *ours, theirs->pixmap);
        std::cout << c.file << ": " << fmt::format("{:.2f}", fraction * 100) << " % of pixels apart\n";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zelto
