#pragma once
// The fidelity tests' harness: small files drawn as SVG draws them, each imported, drawn by the renderer
// and read at a few probe pixels whose colours follow from the format's rules; where the independent
// reader is installed and draws the case by those rules, its drawing is read at the same pixels too.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "svg_import_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/image_decode.hpp"
#include "zelto/render/render.hpp"
#include "zelto/render/svg_export.hpp"
#include "zelto/text/font_db.hpp"

namespace zelto::svg_fidelity {

using Rgba = std::array<int, 4>;  // premultiplied, as the renderer keeps pixels
inline constexpr Rgba kNone{0, 0, 0, 0};
inline constexpr Rgba kGreen{0, 128, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};

struct Probe {
    int x, y;
    Rgba colour;
};

struct Fixture {
    const char* what;
    std::string body;  // inside a 100 × 100 svg element
    std::vector<Probe> probes;
    bool reference_follows = true;  // the independent reader draws this case as the format says
    bool whole = false;             // the body is the whole document
    double apart_at_most = 1;       // the share of pixels allowed apart from the reader's drawing
};

inline std::string document(const Fixture& f) {
    if (f.whole) return f.body;
    return fmt::format(R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">{}</svg>)~", f.body);
}

// A body inside the 100 × 100 drawing, as a fixture's is.
inline std::string in_drawing(std::string body) {
    Fixture f{};
    f.body = std::move(body);
    return document(f);
}

inline std::optional<Pixmap> ours(const std::string& text) {
    const auto imported = svg_test::import_ok(text);
    if (!imported.frame) return std::nullopt;
    const Affine at = imported.node(imported.frame).transform;  // where the fixture placed the frame
    return render_rasterize_nodes(imported.doc, {imported.frame}, Rect{at.e(), at.f(), at.e() + 100, at.f() + 100}, 1, 0);
}

// The independent reader's drawing, when it is installed.
inline std::optional<Pixmap> theirs(const std::string& text) {
    static const bool installed = std::system("rsvg-convert --version >/dev/null 2>&1") == 0;
    if (!installed) return std::nullopt;
    std::string dir_name = (std::filesystem::temp_directory_path() / "svg-fidelity-XXXXXX").string();
    if (!::mkdtemp(dir_name.data())) return std::nullopt;
    const std::filesystem::path dir(dir_name);
    std::ofstream(dir / "in.svg", std::ios::binary) << text;
    std::optional<Pixmap> out;
    if (std::system(fmt::format("rsvg-convert -o '{}' '{}'", (dir / "out.png").string(), (dir / "in.svg").string()).c_str()) == 0) {
        std::ifstream in(dir / "out.png", std::ios::binary);
        const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (auto decoded = render_decode_image(png, ColorProfile::srgb)) out = std::move(decoded->pixmap);
    }
    std::filesystem::remove_all(dir);
    return out;
}

inline Rgba pixel(const Pixmap& p, int x, int y) {
    const std::uint8_t* px = p.pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return {px[0], px[1], px[2], px[3]};
}

inline bool near(const Rgba& a, const Rgba& b, int tolerance = 12) {
    for (std::size_t i = 0; i < 4; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// The share of pixels off by more than 10 % where both drew.
inline double share_apart(const Pixmap& a, const Pixmap& b) {
    const std::uint32_t w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    std::size_t apart = 0;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if (!near(pixel(a, int(x), int(y)), pixel(b, int(x), int(y)), 26)) ++apart;
    return double(apart) / std::max(1.0, double(w) * h);
}

// Both drawings of a case kept side by side, when a folder is named.
inline void keep_for_a_look(std::string what, const Pixmap& mine, const Pixmap& reference) {
    const char* keep = std::getenv("ZELTO_SVG_REFERENCE_KEEP");
    if (!keep) return;
    std::replace_if(what.begin(), what.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '-');
    const std::string base = std::string(keep) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + what;
    // Ours, the reader's and in red where they are apart, four times enlarged on white.
    constexpr std::uint32_t k = 4;
    const std::uint32_t w = std::min(mine.width, reference.width), h = std::min(mine.height, reference.height);
    auto side = Pixmap::create(3 * w * k, h * k);
    if (!side) return;
    for (std::uint32_t y = 0; y < h * k; ++y)
        for (std::uint32_t x = 0; x < 3 * w * k; ++x) {
            const std::uint32_t px = (x / k) % w, py = y / k;
            const Rgba a = pixel(mine, int(px), int(py)), b = pixel(reference, int(px), int(py));
            Rgba c = x < w * k ? a : b;
            if (x >= 2 * w * k) c = near(a, b, 26) ? Rgba{200, 200, 200, 255} : Rgba{255, 0, 0, 255};
            std::uint8_t* out = side->pixel(x, y);
            for (std::size_t i = 0; i < 3; ++i) out[i] = std::uint8_t(c[i] + 255 - c[3]);
            out[3] = 255;
        }
    if (const auto enc = render_encode_png(*side))
        std::ofstream(base + ".png", std::ios::binary).write(reinterpret_cast<const char*>(enc->data()), static_cast<std::streamsize>(enc->size()));
}

inline void expect_drawn(const std::vector<Fixture>& table) {
    for (const Fixture& f : table) {
        const std::string text = document(f);
        const auto mine = ours(text);
        ASSERT_TRUE(mine) << f.what;
        const auto reference = f.reference_follows ? theirs(text) : std::nullopt;
        if (reference) {
            // How far the drawings are apart, for the record.
            const double share = share_apart(*mine, *reference);
            std::cout << f.what << ": " << fmt::format("{:.2f}", 100 * share) << " % of pixels apart from the reader\n";
            if (share > 0.01) keep_for_a_look(f.what, *mine, *reference);
            EXPECT_LE(share, f.apart_at_most) << f.what;
        } else if (!f.reference_follows) {
            std::cout << f.what << ": read at its probes only (the reader draws it otherwise)\n";
        }
        for (const Probe& p : f.probes) {
            const Rgba got = pixel(*mine, p.x, p.y);
            EXPECT_TRUE(near(got, p.colour)) << f.what << " at (" << p.x << ", " << p.y << "): "
                                             << fmt::format("{}", fmt::join(got, " ")) << ", wanted "
                                             << fmt::format("{}", fmt::join(p.colour, " "));
            if (reference && std::uint32_t(p.x) < reference->width && std::uint32_t(p.y) < reference->height) {
                EXPECT_TRUE(near(pixel(*reference, p.x, p.y), p.colour))
                    << f.what << ": the reader draws (" << p.x << ", " << p.y << ") otherwise";
            }
        }
    }
}

// A PNG data URL of w × h pixels, green on the left half and blue on the right.
inline std::string png_url(std::uint32_t w, std::uint32_t h) {
    auto pix = Pixmap::create(w, h);
    EXPECT_TRUE(pix);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const Rgba c = 2 * x < w ? kGreen : kBlue;
            std::copy(c.begin(), c.end(), pix->pixel(x, y));
        }
    const auto bytes = render_encode_png(*pix);
    EXPECT_TRUE(bytes);
    return "data:image/png;base64," + base64_encode(*bytes);
}

// The text cases draw in DejaVu: its folder is read once a process.
inline void scan_fonts() {
    static std::once_flag fonts;
    std::call_once(fonts, [] { text_fonts_scan_folders(text_font_db(), {"/usr/share/fonts/truetype/dejavu"}); });
}

}  // namespace zelto::svg_fidelity
