/*
 * Works out how much room a device picture takes around the screen, and which way along one axis a
 * movement goes.
 */
#include <algorithm>
#include <cmath>

#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {

DeviceInsets ui_device_frame_insets(const std::optional<DevicePreset>& device, DeviceInsets fallback, float screen_w,
                                    float screen_h, bool rotated) {
    if (!device) return fallback;
    const float w = rotated ? screen_h : screen_w;
    const std::string& name = device->name;
    if (name == "Desktop") {
        // The values are side, top and bottom. They match the stand in present_device_geometry: at
        // a width of 1440 the bezel is 28.8 and the bottom is 115.2 + 28.8 + 6 = 150.
        const float c = std::max(0.02f * w, 6.0f);
        return {c, c, 0.08f * w + c + 6};
    }
    if (name == "MacBook Air") {
        const float c = std::max(0.025f * w, 6.0f);
        return {0.08f * w + c, c, std::max(0.022f * w, 6.0f) + c};
    }
    const float c = name.size() >= 4 && name.starts_with("iPad") ? std::max(0.05f * w, 8.0f) : std::max(0.06f * w, 6.0f);
    // The extra 3 leaves room for side buttons, which sit at the top and bottom once rotated.
    return rotated ? DeviceInsets{c, c + 3, c + 3} : DeviceInsets{c + 3, c, c};
}

std::pair<float, float> ui_axis_unit(std::uint8_t direction, float x, float y) {
    switch (direction) {
        case 0: return {-1, 0};
        case 1: return {1, 0};
        case 2: return {0, -1};
        case 3: return {0, 1};
        default: break;
    }
    const auto sign = [](float v) { return std::signbit(v) ? -1.0f : 1.0f; };
    // A tie goes to the horizontal axis, so (0, 0) gives (1, 0), while (3, -4) gives (0, -1).
    if (std::abs(x) >= std::abs(y)) return {sign(x), 0};
    return {0, sign(y)};
}

}  // namespace zelto::shell
