#pragma once
// Screenshots asked for through the control channel: the window's back buffer read at the end of the
// frame that took the request, handed to the next frame, written as a PNG file and answered.
#include <cstdint>
#include <expected>
#include <mutex>
#include <string>
#include <vector>

#include "zelto/app/control.hpp"
#include "zelto/base/json_fwd.hpp"

namespace zelto {

// A window's pixels: RGBA, top row first, colour premultiplied by alpha.
struct ScreenshotImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// The back buffer as read (bottom row first) becomes an image with the top row first. Every alpha is
// set to 255: the window is opaque whatever alpha the buffer holds where it was cleared, and keeping
// that alpha would brighten every pixel when it is divided out.
ScreenshotImage screenshot_from_back_buffer(std::vector<std::uint8_t> bottom_up, std::uint32_t width,
                                            std::uint32_t height);

// Writes the image to `path` (".png", any case); {"height", "path", "width"} or the reason.
[[nodiscard]] std::expected<Json, std::string> screenshot_write(const ScreenshotImage& image, const std::string& path);

inline constexpr double kScreenshotWaitSeconds = 60;
inline constexpr const char* kDefaultScreenshotPath = "zelto-screenshot.png";

struct PendingScreenshot {
    ControlRequest request;
    std::string path;
    double requested_at = 0;  // input time of the frame that took the request
    std::uint64_t window = 0;  // the window captured
};

// Shared with whoever delivers images; one lock for the list.
struct PendingShots {
    std::mutex mutex;
    std::vector<PendingScreenshot> list;
};

// The path a request names: its "path" text (an empty one too), else the default file name.
std::string screenshot_path(const Json& params);
// Writes the image for the entry and answers its request; the entry is done (false).
bool control_screenshot_complete(const ScreenshotImage& image, PendingScreenshot& entry);
// Keeps an entry younger than a minute (true); an older one is answered with the time-out error.
bool control_screenshot_expire(double now, PendingScreenshot& entry);

}  // namespace zelto
