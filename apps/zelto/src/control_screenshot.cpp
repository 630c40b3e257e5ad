/*
 * Turns a frame's raw pixels into a PNG file and answers the screenshot requests that wait for
 * one. A pending entry ends in one of two ways: an image arrives and is written, or its wait runs
 * out. Both handlers return false once they have replied, which tells the caller to drop the entry
 * so it isn't answered twice.
 */
#include "zelto/app/control_screenshot.hpp"

#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/render/export_raster.hpp"

namespace zelto {

ScreenshotImage screenshot_from_back_buffer(std::vector<std::uint8_t> bottom_up, std::uint32_t width,
                                            std::uint32_t height) {
    ScreenshotImage out{width, height, {}};
    const std::size_t row = std::size_t(width) * 4;
    // A short buffer gives an image with its size set but no pixels, which screenshot_write then
    // refuses.
    if (bottom_up.size() < row * height) return out;
    out.pixels.resize(row * height);
    // Rows are flipped to top-down: with height 3, output row 0 comes from input row 2.
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * row, bottom_up.data() + std::size_t(height - 1 - y) * row, row);
    // Alpha is forced to opaque, whatever the buffer held there.
    for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return out;
}

std::expected<Json, std::string> screenshot_write(const ScreenshotImage& image, const std::string& path) {
    // The product can wrap at 64 bits, so it is divided back below: 2^31 by 2^31 wraps to 0, which
    // doesn't give the height again. The zero checks must precede that division.
    const std::uint64_t need = std::uint64_t{image.width} * image.height * 4;
    if (image.width == 0 || image.height == 0 || need / 4 / image.width != image.height ||
        image.pixels.size() < need)
        return std::unexpected("bad screenshot buffer");
    const std::string lower = ascii_lower(path);
    if (!lower.ends_with(".png"))
        return std::unexpected(fmt::format("{}: can't tell the image format from the name (use .png)", path));
    auto pix = Pixmap::create(image.width, image.height);
    if (!pix) return std::unexpected("bad screenshot buffer");
    std::memcpy(pix->data.data(), image.pixels.data(), static_cast<std::size_t>(need));
    auto png = render_encode_png(*pix);
    if (!png) return std::unexpected(png.error());
    if (auto w = file_write_atomic(path, *png); !w) return std::unexpected(w.error());
    return Json{{"path", path}, {"width", image.width}, {"height", image.height}};
}

std::string screenshot_path(const Json& params) {
    if (params.is_object()) {
        auto it = params.find("path");
        if (it != params.end() && it->is_string()) return it->get<std::string>();
    }
    return kDefaultScreenshotPath;
}

// A failed write is sent as the reply too, so the entry is finished either way.
bool control_screenshot_complete(const ScreenshotImage& image, PendingScreenshot& entry) {
    entry.request.reply.send(ControlReply{entry.request.id, screenshot_write(image, entry.path), nullptr});
    return false;
}

bool control_screenshot_expire(double now, PendingScreenshot& entry) {
    // Both times must come from the same clock, in seconds; a wait of exactly the limit has
    // expired.
    if (now - entry.requested_at < kScreenshotWaitSeconds) return true;
    entry.request.reply.send(
        ControlReply{entry.request.id, std::unexpected("the window didn't deliver a screenshot (is it visible?)"), nullptr});
    return false;
}

}  // namespace zelto
