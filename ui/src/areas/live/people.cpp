/*
 * Draws the live session's people as a strip from left to right: the own avatar, as many peers as
 * fit, a "+n" chip for the rest and a chevron that opens the full list. One running `x` places the
 * parts after the own avatar, so a changed step moves what comes after it. Clicks on avatars and
 * popup rows don't act at once. They are noted in `chosen` and `spotlight_chosen`, and the
 * matching commands run at the end, when the session has been read and the group drawn.
 */
#include "live/people.hpp"

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "live/popups.hpp"
#include "live/session.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/regions.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr UiColor kDarkText{0x1E, 0x1E, 0x1E, 255};

// Zero segments lets ImGui pick the count from the radius.
void ring(ImDrawList* draw, UiVec2 c, float r, UiColor color) { draw->AddCircle(iv(c), r, col(color), 0, 2); }

}  // namespace

UiRect ui_paint_avatar(UiContext& ctx, ImDrawList* draw, UiVec2 centre, float radius, std::string_view name, UiColor color) {
    draw->AddCircleFilled(iv(centre), radius, col(color));
    const std::string initials = zelto::live_user_initials(name);
    // The choice between dark and white initials leaves alpha out, so a faded avatar keeps the
    // text colour it had at full strength.
    const bool dark = live_dark_text_on(LiveRgb{color.r, color.g, color.b});
    ImFont* font = ui_font_or_current(ctx, "semibold");
    // The text scales with the circle: radius 12 gives 9.6, the popup rows' radius 8 gives 6.4.
    const float size = 0.8f * radius;
    // The huge width limit and zero wrap width measure the initials on one line, uncut.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, initials.c_str());
    const UiRect box{centre.x - extent.x / 2, centre.y - extent.y / 2, centre.x + extent.x / 2, centre.y + extent.y / 2};
    draw->AddText(font, size, ImVec2(box.x0, box.y0), col(dark ? kDarkText : UiColor{255, 255, 255, 255}), initials.c_str());
    return box;
}

void live_people_group(WindowFrame wf, UiContext& ctx, UiRect R) {
    UiState& ui = wf.app;
    if (!ImGui::GetCurrentContext() || R.width() <= 0) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    ImDrawList* draw = painter();
    const float cy = (R.y0 + R.y1) / 2;
    const std::string own_name = s.participant && !s.participant->name.empty() ? live_outside_text(s.participant->name, 64)
                                                                                 : live_prefs_of(ui).user_name;
    const UiColor own_color = s.participant ? live_person_color(s.participant->color) : t.success;
    // Only the avatars that fit are looked at: a session with thousands of peers costs no more.
    const AvatarStrip strip = live_avatar_strip(s.peers.size(), R.width());
    std::vector<LivePerson> shown;
    shown.reserve(strip.shown);
    for (const auto& [id, peer] : s.peers) {
        // Tested before adding, so a strip with no room for peers shows none.
        if (shown.size() >= strip.shown) break;
        // A quiet peer's alpha is then lowered on this copy, not in the session: 255 / 5 * 2 =
        // 102.
        shown.push_back(LivePerson{id, live_outside_text(peer.name, 64), live_person_color(peer.color)});
        // Not heard from for a while: faded, and its label says so.
        if (s.quiet_peers.contains(id)) shown.back().color.a = static_cast<std::uint8_t>(shown.back().color.a / 5 * 2);
    }
    // Set by a click on an avatar or on a row of the people popup, which comes later and so wins
    // if both happen in a frame.
    std::optional<std::uint32_t> chosen;
    bool spotlight_chosen = false;
    const bool live = live_is_live(s.status);
    const bool spotlighting = s.spotlighting;
    const std::optional<std::uint32_t> follow = s.follow;

    // The own avatar.
    const UiVec2 own{R.x0 + 14, cy};
    ui_paint_avatar(ctx, draw, own, 12, own_name, own_color);
    // Outside a live session the own avatar is just a picture, with no label, ring or menu.
    if (live) {
        const UiResult me = interact(ctx, child_id("live_me"), square_at(own.x, own.y, 24), Sense{true, false, true});
        ui_hover_text_labelled(ctx, me, ui_tr_text("You"));
        if (spotlighting || me.hovered) ring(draw, own, 14.5f, own_color);
        if (ui_popup_below(ctx, me, 200)) {
            ui_live_me_menu(ctx, spotlighting, spotlight_chosen);
            ui_popup_end(ctx);
        }
    }
    // The peers, the chip and the people button.
    float x = own.x;
    for (const LivePerson& p : shown) {
        // Avatars are 24 wide but 20 apart, so neighbours overlap by 4 and the later one lies on
        // top.
        x += 20;
        const UiVec2 c{x, cy};
        // The client number in the id ties hover and click state to the person, not to the place
        // in the strip, which shifts as peers come and go.
        const UiResult avatar = interact(ctx, child_id("live_avatar", p.client), square_at(c.x, c.y, 24), Sense{true, false, true});
        const std::string shown_name = live_peer_shown_name(s, p.client, p.name);
        ui_hover_text_labelled(ctx, avatar, ui_tr_fmt(follow == p.client ? ui_tr_key("Stop following {name}") : ui_tr_key("Follow {name}"),
                                                      {{"name", shown_name}}));
        // Painted before the avatar: a rim in the panel's colour that parts it from the neighbour
        // it overlaps.
        ring(draw, c, 13, t.panel_bg);
        ui_paint_avatar(ctx, draw, c, 12, p.name, p.color);
        if (follow == p.client || avatar.hovered) ring(draw, c, 14.5f, p.color);
        if (avatar.clicked) chosen = p.client;
    }
    if (strip.more > 0) {
        x += 20;
        ring(draw, {x, cy}, 13, t.panel_bg);
        draw->AddCircleFilled(ImVec2(x, cy), 12, col(t.pressed_bg));
        const std::string more = "+" + std::to_string(strip.more);
        ImFont* font = ui_font_or_current(ctx, "semibold");
        const ImVec2 e = font->CalcTextSizeA(10, 1e9f, 0, more.c_str());
        draw->AddText(font, 10, ImVec2(x - e.x / 2, cy - e.y / 2), col(t.text), more.c_str());
    }
    // The button starts 22 - 8 = 14 past the last centre, which leaves 2 clear of a circle of
    // radius 12.
    x += 22;
    const UiRect button{x - 8, cy - 12, x + 8, cy + 12};
    const UiResult people = interact(ctx, child_id("live_people"), button, Sense{true, false, true});
    ui_hover_text_labelled(ctx, people, ui_tr_text("People in this file"));
    if (people.hovered) fill(button, t.hover_bg, 4);
    icon(square_at(x, cy, 10), Icon::Chevron, t.icon);
    // Built afresh from the session while the popup is open, so it also has the peers the strip
    // left out, and quiet ones at full colour.
    if (ui_popup_below(ctx, people, 220)) {
        // Everyone, the user first; a row follows that person (the list is as long as the session).
        std::vector<LivePerson> everyone;
        everyone.reserve(s.peers.size());
        for (const auto& [id, peer] : s.peers) everyone.push_back(LivePerson{id, live_outside_text(peer.name, 64), live_person_color(peer.color)});
        ui_live_people_menu(ctx, own_name, own_color, everyone, follow, chosen, s.status, t.text_secondary);
        ui_popup_end(ctx);
    }
    if (chosen) {
        // An empty `follow` differs from any client, so a first choice starts following. With 3
        // followed, choosing 3 again sends no client, which stops it.
        const bool starts = follow != *chosen;
        (void)shell_run_command(wf, "collab.follow", starts ? Json{{"client", *chosen}} : Json::object());
        // The keyboard goes back to the canvas, where Escape stops following.
        if (starts) a11y_enter_region(wf, ctx, A11yRegion::Canvas);
    }
    // Asks for the opposite of the state read before drawing, the one the menu's label was chosen
    // from.
    if (spotlight_chosen) (void)shell_run_command(wf, "collab.spotlight", Json{{"on", !spotlighting}});
}

}  // namespace zelto::shell
