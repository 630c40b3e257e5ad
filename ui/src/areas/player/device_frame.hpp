#pragma once
// The picture of a device around the presented screen: its sizes worked out from the screen rectangle,
// and the two painting passes (the body before the prototype, the rounded screen corners and the camera
// island after it).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zelto/ui/player/layout.hpp"

struct ImDrawList;

namespace zelto::shell {

enum class DeviceClass : std::uint8_t { desktop, laptop, tablet, phone };

struct DeviceRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const DeviceRgb&, const DeviceRgb&) = default;
};

struct DevicePart {
    PresentRect rect;
    float radius = 0;  // a second radius for the bottom corners where they differ
    float radius_bottom = 0;
    DeviceRgb color;
};

struct DeviceGeometry {
    DeviceClass kind = DeviceClass::phone;
    double w = 0, bezel = 0, ring = 0, corner = 0;  // portrait width, bezel, ring, corner factor
    DevicePart body, well;
    bool outline = false;            // tablets and phones outline the body in the dark colour
    std::vector<DevicePart> extras;  // stand, deck and notch, or side buttons, drawn before the body
    std::vector<DevicePart> after;   // drawn over the body and well (stand parts)
    double screen_radius = 0;        // rounded screen corners, 0 for none
    std::optional<DevicePart> island;
    DeviceRgb base, dark, light;
};

DeviceClass present_device_class(std::string_view name);
// Sizes before truncation are kept in the doubles; radii of the parts are whole points.
DeviceGeometry present_device_geometry(std::string_view name, DeviceRgb body, PresentRect screen, bool landscape);

// Both draw nothing when the layout has no device frame.
void present_device_body(ImDrawList& painter, const PresentLayout& layout);
void present_device_screen_cover(ImDrawList& painter, const PresentLayout& layout);

}  // namespace zelto::shell
