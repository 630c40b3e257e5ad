// The Options popup's rows.
#include "present/options_menu.hpp"

#include <imgui.h>

#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/player/layout.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {
namespace {

bool row(UiContext& ctx, bool checked, std::string_view label, std::string_view shortcut = {}) {
    if (!ui_menu_item_check(ctx, checked, ui_tr_text(label), shortcut)) return false;
    ui_popup_close(ctx);
    return true;
}

void separator() { ImGui::Separator(); }

}  // namespace

std::optional<bool> present_options_menu(PresentState& s, UiContext& ctx, const std::optional<DevicePreset>& device,
                                         bool responsive, double now) {
    std::optional<bool> out;
    const bool has_device = device.has_value();
    if (!has_device) {
        if (row(ctx, responsive, "Responsive")) out = true;
        for (std::uint8_t scale : present_scale_cycle(false))
            if (row(ctx, !responsive && s.scale_mode == scale, present_scale_label_en(scale, false))) {
                present_set_scale(s, scale);
                if (responsive) out = false;
            }
        if (!responsive && row(ctx, false, "Next size option", "Z")) present_set_scale(s, present_next_scale(s.scale_mode, false));
        separator();
    } else {
        for (std::uint8_t scale : present_scale_cycle(true))
            if (row(ctx, s.scale_mode == scale, present_scale_label_en(scale, true))) present_set_scale(s, scale);
        if (row(ctx, false, "Next size option", "Z")) present_set_scale(s, present_next_scale(s.scale_mode, true));
        separator();
        if (row(ctx, responsive, "Responsive") && !responsive) out = true;
        if (row(ctx, !responsive, "Fixed size") && responsive) out = false;
        separator();
        if (!device->colors.empty() && row(ctx, s.device_frame, "Show device frame")) s.device_frame = !s.device_frame;
    }
    if (row(ctx, s.hotspot_hints, "Show hotspot hints")) s.hotspot_hints = !s.hotspot_hints;
    if (row(ctx, false, "Restart", "R")) present_restart(s, s.start_frame, now);
    return out;
}

}  // namespace zelto::shell
