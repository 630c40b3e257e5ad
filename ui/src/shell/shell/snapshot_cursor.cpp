/*
 * Gives a packed canvas cursor code a readable name. The low byte says what kind of cursor it is,
 * and the bytes above it hold details whose meaning depends on that kind. Codes without a name of
 * their own read as "other" or, for pens, as "pen".
 */
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "zelto/ui/shell/snapshot.hpp"

namespace zelto::shell {

std::string canvas_cursor_name(std::uint64_t code) {
    const auto kind = static_cast<std::uint8_t>(code & 0xFF);
    const auto byte1 = static_cast<std::uint8_t>((code >> 8) & 0xFF);
    switch (kind) {
        case 0: {
            // The upper 32 bits are the angle's float bits, not a whole number. For 90 degrees
            // they are 0x42B40000, so the code 0x42B4000000000000 reads "rotate 90".
            const float angle = std::bit_cast<float>(static_cast<std::uint32_t>(code >> 32));
            // std::round takes halves away from zero; "-0" would read oddly.
            double whole = std::isfinite(angle) ? std::round(static_cast<double>(angle)) : 0.0;
            if (whole == 0) whole = 0;
            return fmt::format("rotate {}", whole);
        }
        case 1:
            switch (byte1) {
                case 1: return "pen-close";
                case 2: return "pen-add";
                case 3: return "pen-bend";
                default: return "pen";
            }
        case 2: return "eyedropper";
        case 3: return "comment";
        // Kind 255 is a plain system cursor, named by the second byte below: 0x04FF gives
        // "pointer".
        case 255: break;
        default: return "other";
    }
    switch (byte1) {
        case 0: return "default";
        case 4: return "pointer";
        case 8: return "crosshair";
        case 9: return "text";
        case 12: return "copy";
        case 13: return "move";
        case 15: return "not-allowed";
        case 16: return "grab";
        case 17: return "grabbing";
        case 19: return "ew-resize";
        case 20: return "nesw-resize";
        case 21: return "nwse-resize";
        case 22: return "ns-resize";
        case 33: return "zoom-in";
        case 34: return "zoom-out";
        default: return "other";
    }
}

}  // namespace zelto::shell
