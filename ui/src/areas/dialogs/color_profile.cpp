// The colour profile dialog: switch the document between sRGB and Display P3, converting or not.
#include <imgui.h>

#include "dialogs/window.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto::shell {

namespace {

// Two-way choice: whatever isn't sRGB is named Display P3, so a third profile would need a case
// here and in `color_profile_args`.
std::string_view profile_name(ColorProfile p) { return p == ColorProfile::srgb ? "sRGB" : "Display P3"; }

std::string radio_label(ColorProfile p, ColorProfile current) {
    if (p != current) return std::string(profile_name(p));
    return ui_tr_fmt("{profile} (current)", {{"profile", profile_name(p)}});
}

}  // namespace

// The profile strings are identifiers for the command and differ from the names shown to the user.
Json color_profile_args(ColorProfile choice, bool convert) {
    return Json{{"profile", choice == ColorProfile::srgb ? "srgb" : "displayP3"}, {"convert", convert}};
}

// `choice` is left as it was when neither button is clicked, so an empty value means undecided.
void profile_choice_buttons(UiContext& ctx, std::optional<ProfileChoice>& choice) {
    if (ui_text_button(ctx, ui_tr_text("Keep appearance"), true, true).clicked) choice = ProfileChoice::KeepAppearance;
    ImGui::SameLine();
    if (ui_text_button(ctx, ui_tr_text("Keep values"), false, true).clicked) choice = ProfileChoice::KeepValues;
}

// `color_profile_dialog` holds both the pending choice and whether the dialog is open: 1 is
// Display P3 and 2 is closed. The choice is written back as its enum value, so `displayP3` has to
// be 1 for the selection to survive into the next frame.
void color_profile_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    const DocTab* tab = wf.tab();
    // Without a document there is nothing to change, so the dialog closes itself.
    if (!tab || !tab->document) {
        wf.win.dialogs.color_profile_dialog = 2;
        return;
    }
    const ColorProfile current = tab->document->color_profile;
    ColorProfile choice = wf.win.dialogs.color_profile_dialog == 1 ? ColorProfile::displayP3 : ColorProfile::srgb;
    std::optional<ProfileChoice> decided;
    const bool open = dialog_window(ctx, t, {std::string(ui_tr_text("Color profile")), "color_profile", DialogAnchor::Centre, 340},
                                    [&] {
        ui_label_small(ctx, ui_tr_text("Color values in this file are in this color space."), t.text_secondary);
        ImGui::Dummy(ImVec2(0, 8));
        for (ColorProfile p : {ColorProfile::srgb, ColorProfile::displayP3})
            if (ui_radio(ctx, choice == p, radio_label(p, current))) choice = p;
        ImGui::Dummy(ImVec2(0, 8));
        // This return leaves just the dialog body. The buttons aren't drawn for the current
        // profile, so `decided` stays empty and no command runs.
        if (choice == current) {
            ui_label_small(ctx, ui_tr_text("Choose another profile to change it."), t.text_secondary);
            return;
        }
        ui_wrapped_label(ui_tr_fmt("Keep appearance converts every color value to {profile} so colors look the same. "
                                   "Keep values leaves the numbers as they are, so colors shift.",
                                   {{"profile", profile_name(choice)}}),
                         t.text)(ctx);
        if (choice == ColorProfile::displayP3) {
            ImGui::Dummy(ImVec2(0, 4));
            ui_wrapped_label(ui_tr_text("The canvas previews colors in sRGB; exported PNG, JPG and WebP files are tagged "
                                        "Display P3."),
                             t.text_secondary)(ctx);
        }
        ImGui::Dummy(ImVec2(0, 12));
        profile_choice_buttons(ctx, decided);
    });
    wf.win.dialogs.color_profile_dialog = open ? static_cast<std::uint8_t>(choice) : 2;
    // The command runs after the window is finished, and the dialog is marked closed first,
    // overriding the value stored above. Keep appearance passes `convert` as true, Keep values as
    // false.
    if (decided) {
        wf.win.dialogs.color_profile_dialog = 2;
        (void)shell_run_command(wf, "file.colorProfile", color_profile_args(choice, *decided == ProfileChoice::KeepAppearance));
    }
}

}  // namespace zelto::shell
