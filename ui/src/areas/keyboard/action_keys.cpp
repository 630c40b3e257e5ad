/*
 * Walks the frame's key presses in order, looks each one up in the action table and returns the
 * first whose action the caller listed, passing over presses bound to anything else.
 */
#include "keyboard/action_keys.hpp"

#include "zelto/engine/app_actions.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/input.hpp"

namespace zelto {

std::optional<UiActionPress> ui_action_key_pressed(UiContext& ctx, std::span<const std::string_view> actions) {
    const std::vector<UiEvent> presses = ui_key_presses(ctx);
    const bool not_mac = ui_shortcut_style() == ShortcutStyle::word;
    for (const UiEvent& e : presses) {
        static constexpr std::string_view kShiftCarried[] = {",", "\\", "/", "[", "]", "`", "-", ".", "=", ";", "'"};
        bool shift = e.mods.shift;
        // Shift is dropped where it only served to type the character: key "/" with physical "7"
        // looks up as a plain "/". With an empty physical, or one equal to the key, Shift stays in
        // the chord.
        if (shift && !e.physical.empty() && e.physical != e.key)
            for (auto k : kShiftCarried)
                if (e.key == k) shift = false;
        PressedMods mods{shift, e.mods.alt, e.mods.mac_cmd, e.mods.ctrl};
        const AppAction* a = engine_action_for_key(not_mac, false, e.key, mods);
        if (!a) continue;
        for (auto id : actions)
            if (a->id == id) return UiActionPress{std::string(a->id), e.key, e.mods};
    }
    return std::nullopt;
}

}  // namespace zelto
