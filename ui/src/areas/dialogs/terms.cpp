// The terms dialog and the legal block it shares with the about window.
#include <imgui.h>

#include "dialogs/window.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr std::string_view kHeading = "Zelto End User License Agreement & Terms of Service";
constexpr std::string_view kSubtitle = "Tarnwick Studios · effective 1 June 2026";
// Drawn as written, like the heading and subtitle; the link labels and button texts go through
// translation.
constexpr std::string_view kTermsText =
    "1. ACCEPTANCE\n"
    "By installing or using Zelto you agree to these terms. If you do not agree, do not use the program.\n\n"
    "2. LICENCE\n"
    "Tarnwick Studios grants you a personal, non-exclusive licence to install and use Zelto on devices you "
    "control. You may not sell, sublicense or redistribute the program itself.\n\n"
    "3. YOUR WORK\n"
    "Files you make with Zelto are yours. Zelto keeps them on your computer unless you publish or share them; "
    "shared files go only to the server you choose.\n\n"
    "4. THIRD-PARTY COMPONENTS\n"
    "Zelto is built on libraries and fonts under their own licences, listed in the About window. Those "
    "licences govern those parts.\n\n"
    "5. NO WARRANTY\n"
    "Zelto is provided as is, without warranty of any kind. To the extent the law allows, Tarnwick Studios is "
    "not liable for lost work or other damages arising from its use. Save often.";

// The label is a translation key. The url is also the link's id text, so two entries must not
// share one.
struct LegalLink {
    std::string_view label;
    std::string_view url;
};
constexpr LegalLink kLinks[] = {
    {ui_tr_key("Terms and Conditions"), "https://zelto.app/legal/terms"},
    {ui_tr_key("EULA"), "https://zelto.app/legal/eula"},
    {ui_tr_key("Security Policy"), "https://zelto.app/legal/security"},
};

}  // namespace

// Draws at the current position in whichever window is open; the caller picks the subtitle colour
// to suit that window.
void legal_terms_block(UiState& ui, UiContext& ctx, const Tokens& t, UiColor subtitle) {
    const UiRect head = alloc(available_width(), 20);
    text_mid(head, head.x0, kHeading, 14, t.text);
    ui_label_small(ctx, kSubtitle, subtitle);
    ImGui::Dummy(ImVec2(0, 8));
    // A fixed height makes the long text scroll in its own region, so the links and whatever the
    // caller draws below stay in place.
    ImGui::BeginChild("legal_terms_text", ImVec2(available_width(), 220), false);
    ui_wrapped_label(kTermsText, t.text)(ctx);
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0, 8));
    // Puts the dot between links, with none before the first.
    bool first = true;
    for (const LegalLink& link : kLinks) {
        if (!first) {
            ImGui::SameLine();
            ui_label_small(ctx, "·", t.text_secondary);
            ImGui::SameLine();
        }
        first = false;
        const std::string_view label = ui_tr_text(link.label);
        // The box is as wide as the translated label and 2 points taller than the text size, so
        // the hover underline on its bottom edge sits below the letters.
        const UiRect r = alloc(text_width(label, kTextSize), kTextSize + 2);
        const UiResult res = interact(ctx, child_id("legal_link", 0, link.url), r, Sense{true, false, true});
        ui_a11y_link(ctx, res.id, r, label);
        text({r.x0, r.y0 + 1}, label, kTextSize, t.link);
        if (res.hovered) painter()->AddLine(ImVec2(r.x0, r.y1), ImVec2(r.x1, r.y1), col(t.link));
        if (res.clicked) ui.host->open_url(std::string(link.url));
    }
}

// The preference is set first and saved last, so the saved copy already records the acceptance.
// Clearing eula_open here closes the dialog without its close button.
void terms_accept(WindowFrame wf) {
    UiState& ui = wf.app;
    ui.engine.change_prefs([](Prefs& p) { p.eula_accepted = true; });
    wf.win.dialogs.eula_open = false;
    (void)shell_run_command(wf, "pref.eulaAccept", Json{{"accepted", true}});
    ui.host->save_prefs(ui.engine.prefs());
}

// Sets a request flag and closes nothing itself. One unsaved tab in any window is enough to ask
// for a normal close of the main window instead of confirming the quit outright.
void terms_decline(UiState& ui) {
    bool unsaved = false;
    for (const DocTab& tab : ui.engine.tabs()) unsaved = unsaved || engine_tab_unsaved(tab);
    if (unsaved) ui.main_close_requested = true;
    else ui.quit_confirmed = true;
}

// Until the box is ticked the fill is the caller's colour scaled by 0.3; terms_dialog_show passes
// the accent.
UiColor terms_accept_fill(bool agreed, UiColor dim_colour) { return agreed ? kMenuBlue : scaled(dim_colour, 0.3); }

void terms_buttons(UiContext& ctx, WindowFrame wf, UiColor dim_colour) {
    // Accepting waits for the box (faded and deaf until then); declining is always there.
    const bool agreed = wf.win.dialogs.terms_agreed;
    const std::string_view label = ui_tr_text("Accept & Continue");
    const UiRect rect = alloc(text_width(label, kTextSize) + 24, 24);
    // The agreed flag feeds the click and focus senses as well as the enabled state, so an
    // unticked box leaves the button without clicks.
    const UiResult res = interact(ctx, auto_id(ctx, "text_button"), rect, {agreed, false, agreed}, agreed);
    ui_a11y_button(ctx, res.id, rect, label);
    if (!agreed) ui_a11y_disabled(ctx, res.id, rect);
    fill(rect, terms_accept_fill(agreed, dim_colour), 5);
    text_centred(rect, label, kTextSize, agreed ? kWhite : dim(kWhite));
    // Both buttons are drawn before either click is acted on, so the row is complete even in the
    // frame that closes the dialog.
    const bool accept = res.clicked;
    ImGui::SameLine();
    const bool decline = ui_text_button(ctx, ui_tr_text("Decline & Exit"), false, true).clicked;
    // Accepting wins if both report a click in one frame, and agreement is tested again before
    // anything is stored.
    if (accept && agreed) terms_accept(wf);
    else if (decline) terms_decline(wf.app);
}

// The terms, checkbox and buttons share one body. This function does not test eula_open, so the
// caller decides when to show it.
void terms_dialog_show(WindowFrame wf, UiContext& ctx, const Tokens& t) {
    UiState& ui = wf.app;
    const bool open = dialog_window(
        ctx, t, {std::string(ui_tr_text("Zelto Terms of Service & EULA - Tarnwick Studios")), "terms", DialogAnchor::Centre, 540},
        [&] {
            legal_terms_block(ui, ctx, t, t.text_secondary);
            ImGui::Dummy(ImVec2(0, 12));
            // The checkbox reports a change and the flag is flipped here. This comes before
            // terms_buttons, which therefore sees the new value in the same frame.
            if (ui_checkbox(ctx, wf.win.dialogs.terms_agreed, ui_tr_text("I have read and agree to the Terms of Service and EULA")))
                wf.win.dialogs.terms_agreed = !wf.win.dialogs.terms_agreed;
            ImGui::Dummy(ImVec2(0, 10));
            terms_buttons(ctx, wf, t.accent);
        });
    // Before acceptance the close button does nothing: the dialog is back on the next frame.
    if (!open && ui.engine.prefs().eula_accepted) wf.win.dialogs.eula_open = false;
}

}  // namespace zelto::shell
