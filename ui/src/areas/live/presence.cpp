// Peers on the canvas, the user's pointer and chat, the follow frame and the spotlight banner.
#include "zelto/ui/live/presence.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "live/peer_outlines.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/shortcut_text.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/collab_net/wire/store_away.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/canvas/draw/overlay_map.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "live/session.hpp"
#include "live/popups.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/repaint_ask.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr float kPi = 3.14159265358979f;
// The frames a peer's gliding arrow asks for: fifteen a second.
constexpr double kPeerGlideFrameSeconds = 1.0 / 15;

// Takes only the three colour channels; alpha plays no part in choosing dark or light text.
bool dark_on(UiColor c) { return live_dark_text_on(LiveRgb{c.r, c.g, c.b}); }

// Either the person's own preference or the system's setting is enough. A missing host counts as
// no system setting.
bool reduce_motion(const UiState& ui) {
    return live_prefs_of(ui).reduce_motion || (ui.host && ui.host->system_reduce_motion());
}

// Seconds on ImGui's clock, or 0 when there is no context. Values are good for differences between
// frames, not for wall-clock times.
double frame_clock() { return ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0; }

UiId outline_cache_id() { return ui_id("live_peer_outlines"); }

// When the peers' arrows last got a new point and how far apart new points came lately.
struct ArrowPace {
    // Page coordinates by client id. The overlay swaps in a new map on each frame it draws peers,
    // so someone who left drops out by themselves.
    std::map<std::uint32_t, Point> points;
    // The negative start marks that no point has come yet, which keeps the first one from being
    // measured against a made-up time.
    double last = -1;      // frame time of the last new point
    double interval = 0;   // 0: not known
};
UiId arrow_pace_id() { return ui_id("live_arrow_pace"); }

// One peer's arrow as gathered for a single frame, with its name already cleaned for display. The
// gather loop fills these before anything is drawn.
struct ShownCursor {
    std::uint32_t client = 0;
    std::string name;
    UiColor color;
    // In page coordinates: where the peer's pointer is now, not where the gliding arrow is drawn.
    Point target;
};

// Draws into the caller's list, which the overlay has already clipped to the canvas. A followed
// peer who is no longer among the peers gives no frame, even while the follow id is still set.
void follow_frame(UiContext& ctx, ImDrawList* draw, const zelto::LiveSession& s, UiRect canvas) {
    if (!s.follow) return;
    const auto peer = s.peers.find(*s.follow);
    if (peer == s.peers.end()) return;
    const UiColor c = live_person_color(peer->second.color);
    // Set 2 in from the canvas edge so that the stroke, itself 2 thick, isn't cut by the clip
    // rectangle.
    draw->AddRect(ImVec2(canvas.x0 + 2, canvas.y0 + 2), ImVec2(canvas.x1 - 2, canvas.y1 - 2), col(c), 0, 0, 2);
    const std::string key = format_shortcut("Escape", ui_shortcut_style() == ShortcutStyle::word);
    const std::string text = ui_tr_fmt("Following {name} · {key} to stop",
                                       {{"name", live_outside_text(peer->second.name, 64)}, {"key", key}});
    ImFont* font = ui_font_or_current(ctx, "semibold");
    const ImVec2 e = font->CalcTextSizeA(11, 1e9f, 0, text.c_str());
    // The tab has 8 of padding on either side of the text and hangs centred from the frame's top
    // edge. On a canvas from 0 to 1000, text 184 wide gives w = 200 and left = 400.
    const float w = e.x + 16, h = e.y + 6, left = (canvas.x0 + canvas.x1 - w) / 2, top = canvas.y0 + 2;
    draw->AddRectFilled(ImVec2(left, top), ImVec2(left + w, top + h), col(c), 6, ImDrawFlags_RoundCornersBottom);
    draw->AddText(font, 11, ImVec2(left + 8, top + 3), col(dark_on(c) ? UiColor{0x1E, 0x1E, 0x1E, 255} : UiColor{255, 255, 255, 255}),
                  text.c_str());
}

// A top banner over the canvas with a message and one button; true when the button was clicked.
bool top_banner(UiContext& ctx, const char* id, UiRect canvas, std::string_view message, const Tokens& t,
                std::string_view button) {
    // The pivot of 0.5 centres the window on this point whatever its width, which the auto-resize
    // flag leaves to the content.
    ImGui::SetNextWindowPos(ImVec2((canvas.x0 + canvas.x1) / 2, canvas.y0 + 12), ImGuiCond_Always, ImVec2(0.5f, 0));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoFocusOnAppearing;
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(t.panel_bg));
    bool clicked = false;
    if (ImGui::Begin(id, nullptr, flags)) {
        // Taken before the row is laid out, since drawing moves the cursor; the rectangle given to
        // the screen reader starts here.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // With no button text the message is a plain 24-high label, and the function can then only
        // return false.
        if (button.empty()) {
            const UiRect r = alloc(text_width(message, 11), 24);
            text_mid(r, r.x0, message, 11, t.text);
        } else {
            clicked = ui_banner_row([&] { return ui_live_banner_row(ctx, message, t.text, button); });
        }
        // Read out as it changes, as the screen shows it.
        ui_a11y_status(ctx, ui_id(id), UiRect{at.x, at.y, at.x + text_width(message, 11), at.y + 24}, message, {});
    }
    // ImGui wants End after Begin even when Begin returned false, so this and the colour pop stay
    // outside the if.
    ImGui::End();
    ImGui::PopStyleColor();
    return clicked;
}

// The user's own spotlight comes first and ends the function, so one of the two banners shows at a
// time. Both can therefore share the window id "live_spotlight".
void live_spotlight_banner(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    if (s.spotlighting) {
        if (top_banner(ctx, "live_spotlight", canvas, ui_tr_text("You're spotlighting: everyone follows your view"), t, ui_tr_text("Stop")))
            (void)shell_run_command(wf, "collab.spotlight", Json{{"on", false}});
        return;
    }
    // Compares two optionals: following nobody differs from a set spotlight_from, so the banner
    // shows, while following the spotlighting peer already hides it.
    if (!s.spotlight_from || s.follow == s.spotlight_from) return;
    const auto peer = s.peers.find(*s.spotlight_from);
    if (peer == s.peers.end()) return;
    const std::uint32_t client = peer->first;
    if (top_banner(ctx, "live_spotlight", canvas,
                   ui_tr_fmt("{name} is spotlighting", {{"name", live_outside_text(peer->second.name, 64)}}), t, ui_tr_text("Follow")))
        (void)shell_run_command(wf, "collab.follow", Json{{"client", client}});
}

// The open file's connection to its host when it isn't there: the attempts while reconnecting, and
// after the session ended the changes of this user that never reached the host, with a rejoin.
void live_connection_banner(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // The attempt banners carry no button, so their result is dropped. The store-away check has to
    // come before the plain unavailable one, or the more exact message would not be reached when
    // both hold.
    if (const auto* r = std::get_if<live_status::Reconnecting>(&s.status)) {
        // Its database away, the server itself answers: a person is told which.
        const std::string said =
            wire_store_away(r->unavailable, r->reason)
                ? ui_tr_fmt("The server is up, but its storage is unavailable for now: reconnecting (attempt {attempt}). "
                            "Your changes are kept and sent once it is back",
                            {{"attempt", r->attempt}})
            : r->unavailable ? ui_tr_fmt("The server is unavailable for now: reconnecting (attempt {attempt}). "
                                         "Your changes are kept and sent once it is back",
                                         {{"attempt", r->attempt}})
                             : ui_tr_fmt("The host can't be reached: reconnecting (attempt {attempt})…", {{"attempt", r->attempt}});
        (void)top_banner(ctx, "live_connection", canvas, said, t, {});
        return;
    }
    const auto* failed = std::get_if<live_status::Failed>(&s.status);
    // A failed session with nothing carried over gets no banner here.
    if (!failed || !s.carried) return;
    // Counts batches rather than single edits, leaving out follow-ups: three pending batches of
    // which one is a follow-up are told as 2.
    std::size_t waiting = 0;
    for (const PendingBatch& b : s.carried->pending)
        if (b.origin != BatchOrigin::follow_up) ++waiting;
    const std::string reason = live_outside_text(failed->reason, 200);
    // Refused or ended by the host, the same link would only be refused again: the banner says what does work.
    if (s.rejoin_refused || s.carried_link.empty()) {
        (void)top_banner(ctx, "live_connection", canvas,
                         ui_tr_fmt("{reason}. {count} of your changes didn't reach the host: they stay only here. "
                                   "Join the file from this tab by a new link or code to bring them in",
                                   {{"reason", reason}, {"count", waiting}}),
                         t, {});
        return;
    }
    const std::string message =
        ui_tr_fmt("{reason}. {count} of your changes didn't reach the host: they stay here", {{"reason", reason}, {"count", waiting}});
    if (top_banner(ctx, "live_connection", canvas, message, t, ui_tr_text("Join again")))
        (void)shell_run_command(wf, "collab.join", Json{{"link", s.carried_link}});
}

// Clears the user's line for everyone; a failure has nothing left to tell.
void chat_clear(WindowFrame wf) { (void)live_execute(wf.app, wf.window, "collab.cursorChat", Json{{"text", ""}}); }

// The box is taken out of the state at the start and put back just on the paths that keep it. Any
// plain return therefore closes it, so a new path that should leave it open must move it back into
// ui.live.chat_box.
void live_cursor_chat_box(WindowFrame wf, UiContext& ctx, UiRect canvas, const CanvasMap& map) {
    UiState& ui = wf.app;
    std::optional<CursorChatBox> box = std::exchange(ui.live.chat_box, std::nullopt);
    if (!box) return;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    // Away from a live session the box closes without sending a clear.
    if (!live_is_live(s.status)) return;
    const double now = frame_clock();
    // A box without changed_at was opened since the last frame. Its age starts now, and further
    // down this also asks for the keyboard focus.
    const bool first = !box->changed_at;
    if (first) box->changed_at = now;
    const UiColor color = s.participant ? live_person_color(s.participant->color) : live_person_color("");
    // The box hangs from the user's pointer as the session holds it, turned from page to screen so
    // it follows panning and zooming. With no pointer it sits in the middle of the canvas.
    const UiVec2 anchor = s.cursor ? map.to_screen(s.cursor->first, s.cursor->second)
                                   : UiVec2{(canvas.x0 + canvas.x1) / 2, (canvas.y0 + canvas.y1) / 2};
    const double age = now - *box->changed_at;
    const bool reduce = reduce_motion(ui);
    if (box->editing) {
        // A box left untouched while typing runs out like a finished bubble: it closes and the
        // line is cleared for the others too.
        if (age >= kBubbleGoneAt) return chat_clear(wf);
        // Asks for a frame at the moment the time runs out; without it an idle window might not
        // draw again to close the box.
        ui_repaint_after_secs(ui.repaint, kBubbleGoneAt - age);
        // The same offset from the pointer as ui_paint_chat_bubble uses, so the line stays in
        // place when the field turns into a bubble.
        ImGui::SetNextWindowPos(ImVec2(anchor.x + 12, anchor.y + 16), ImGuiCond_Always);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(color));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 6));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 14);
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
        UiResult field;
        // Kept to tell an edit from a mere redraw, since the field writes straight into box->text.
        const std::string before = box->text;
        if (ImGui::Begin("live_chat_box", nullptr, flags)) {
            const UiId id = ui_id("live_chat_text");
            // On the first frame the exchange isn't reached, so a set chat_box_focus stays set and
            // asks for the focus again on the next frame.
            if (first || std::exchange(ui.live.chat_box_focus, false)) ui_focus_request(ctx, id);
            field = ui_live_chat_field(ctx, box->text, dark_on(color) ? UiColor{0x1E, 0x1E, 0x1E, 255} : kWhite);
            if (field.has_focus) ui_a11y_focus_label(ctx, ui_tr_text("Cursor chat"));
        }
        ImGui::End();
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor();
        // Each edit restarts the age and is sent at once, so peers see the line as it is typed. If
        // sending fails, the error goes to the status and the box stays closed.
        if (box->text != before) {
            box->changed_at = now;
            auto sent = live_execute(ui, wf.window, "collab.cursorChat", Json{{"text", box->text}});
            if (!sent) {
                set_status(ui, live_outside_text(cmd_error_fmt(sent.error()), kLiveOutsideTextMax));
                return;
            }
        }
        // Still being typed in: the box goes back for the next frame.
        if (!field.lost_focus) {
            ui.live.chat_box = std::move(box);
            return;
        }
        // Once focus is lost, Escape or a text of nothing but white space withdraws the line. Any
        // other way of leaving the field keeps it as a bubble.
        if (ui_consume_escape(ctx, ctx.current_window()) || utf8_trim_white_space(box->text).empty()) return chat_clear(wf);
        // From the next frame the line is painted as a bubble. Restarting changed_at gives it its
        // full showing time from here, not from the last key typed.
        box->editing = false;
        box->changed_at = now;
        ui.live.chat_box = std::move(box);
        return;
    }
    // The bubble also ends when the session itself no longer holds a line for this user, whatever
    // its age.
    if (age >= kBubbleGoneAt || s.own_chat.empty()) return chat_clear(wf);
    float opacity = 1;
    // Before the fade, one wake-up at its start is enough. With reduced motion the bubble stays at
    // full opacity and needs one more frame, at its end. Otherwise the fade needs a frame right
    // away, again and again, until the opacity reaches 0.
    if (age < kBubbleFadeFrom) ui_repaint_after_secs(ui.repaint, kBubbleFadeFrom - age);
    else if (reduce) ui_repaint_after_secs(ui.repaint, kBubbleGoneAt - age);
    else {
        ui.repaint.now = true;
        opacity = live_bubble_alpha(age, false);
        if (opacity <= 0) return chat_clear(wf);
    }
    // The foreground list lies above all windows and isn't held by the canvas clip. No name is
    // passed, as this is the user's own line.
    ui_paint_chat_bubble(ctx, ImGui::GetForegroundDrawList(), anchor.x, anchor.y, std::nullopt, box->text, color, opacity);
    ui.live.chat_box = std::move(box);
}

}  // namespace

// The point (x, y) is the arrow's tip. The outline has a notch at b, so it isn't convex and is
// filled as two triangles sharing the edge from tip to b; the white line then runs round all four
// corners.
void ui_paint_peer_cursor(ImDrawList* draw, float x, float y, UiColor color) {
    const ImVec2 tip(x, y), a(x + 3.5f, y + 15.5f), b(x + 7.5f, y + 8.5f), c(x + 15.5f, y + 4);
    draw->AddTriangleFilled(tip, a, b, col(color));
    draw->AddTriangleFilled(tip, b, c, col(color));
    const ImVec2 path[4] = {tip, a, b, c};
    draw->AddPolyline(path, 4, IM_COL32_WHITE, ImDrawFlags_Closed, 1.5f);
}

void ui_paint_name_tag(UiContext& ctx, ImDrawList* draw, float x, float y, TagAnchor h, TagAnchor v, std::string_view text,
                       UiColor color) {
    ImFont* font = ui_font_or_current(ctx, "semibold");
    const ImVec2 e = font->CalcTextSizeA(11, 1e9f, 0, text.data(), text.data() + text.size());
    const float w = e.x + 12, ht = e.y + 6;
    // The anchor says which edge of the tag x and y stand for: min is left or top, the last case
    // right or bottom. With text 48 wide, w is 60, and x = 100 puts the left edge at 100, 70 or
    // 40.
    const float left = h == TagAnchor::min ? x : h == TagAnchor::centre ? x - w / 2 : x - w;
    const float top = v == TagAnchor::min ? y : v == TagAnchor::centre ? y - ht / 2 : y - ht;
    draw->AddRectFilled(ImVec2(left, top), ImVec2(left + w, top + ht), col(color), 4);
    // An empty text still gets its coloured box, 12 wide from the padding alone.
    if (!text.empty())
        draw->AddText(font, 11, ImVec2(left + 6, top + 3), col(dark_on(color) ? UiColor{0x1E, 0x1E, 0x1E, 255} : UiColor{255, 255, 255, 255}),
                      text.data(), text.data() + text.size());
}

void ui_paint_chat_bubble(UiContext& ctx, ImDrawList* draw, float x, float y, std::optional<std::string_view> name,
                          std::string_view text, UiColor color, float opacity) {
    // Held to 0..1 first, because the products below are cast to bytes and would wrap beyond 255.
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    // Scales the colour channels as well as alpha. White at opacity 0.5 comes out as 128 in all
    // four, 127.5 being rounded up.
    const auto mul = [&](std::uint8_t v, float f) { return static_cast<std::uint8_t>(std::lround(v * f)); };
    const std::uint8_t grey = dark_on(color) ? 30 : 255;
    const UiColor text_col{mul(grey, opacity), mul(grey, opacity), mul(grey, opacity), mul(255, opacity)};
    // Built from the already faded text colour, so the name fades along with it and stays a fifth
    // weaker: at full opacity 255 becomes 204.
    const UiColor name_col{mul(text_col.r, 0.8f), mul(text_col.g, 0.8f), mul(text_col.b, 0.8f), mul(text_col.a, 0.8f)};
    ImFont* body = ImGui::GetFont();
    ImFont* bold = ui_font_or_current(ctx, "semibold");
    // Wrapped at 220, the same width the text is drawn with below; if the two differed, the
    // bubble's height would no longer fit the lines.
    const ImVec2 te = body->CalcTextSizeA(12, 1e9f, 220, text.data(), text.data() + text.size());
    ImVec2 ne(0, 0);
    // The name's line adds its height and a gap of 2. Without a name ne stays zero and the text
    // moves up into its place.
    if (name) {
        ne = bold->CalcTextSizeA(10, 1e9f, 0, name->data(), name->data() + name->size());
        ne.y += 2;
    }
    // As wide as the wider of name and text, plus 10 on either side. Text of 100 by 12 under a
    // name of 40 by 10 gives ne.y = 12, w = 120 and h = 36.
    const float left = x + 12, top = y + 16, w = std::max(te.x, ne.x) + 20, h = te.y + ne.y + 12;
    const UiColor fill_col{mul(color.r, opacity), mul(color.g, opacity), mul(color.b, opacity), mul(255, opacity)};
    // Rounded everywhere but the corner that points at the arrow.
    draw->PathLineTo(ImVec2(left + 2, top));
    // Screen y grows downwards, so -kPi / 2 points up and the arcs go clockwise from the top right
    // corner. The last one, of radius 2, makes the sharp corner at the top left.
    draw->PathArcTo(ImVec2(left + w - 14, top + 14), 14, -kPi / 2, 0);
    draw->PathArcTo(ImVec2(left + w - 14, top + h - 14), 14, 0, kPi / 2);
    draw->PathArcTo(ImVec2(left + 14, top + h - 14), 14, kPi / 2, kPi);
    draw->PathArcTo(ImVec2(left + 2, top + 2), 2, kPi, 1.5f * kPi);
    draw->PathFillConvex(col(fill_col));
    if (name && !name->empty())
        draw->AddText(bold, 10, ImVec2(left + 10, top + 6), col(name_col), name->data(), name->data() + name->size());
    if (!text.empty())
        draw->AddText(body, 12, ImVec2(left + 10, top + 6 + ne.y), col(text_col), text.data(), text.data() + text.size(), 220);
}

// Sends the pointer's place to the session when it changed since the last call. It also drops what
// was kept for another session, and does so before the live check, so the reset happens even while
// the new session is still connecting.
void live_publish_pointer(WindowFrame wf, UiContext&) {
    UiState& ui = wf.app;
    LiveUi& l = ui.live;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    // Client ids and texts belong to one session. Kept across a change, they could give a new peer
    // another's arrow position or bubble age.
    if (s.id != l.presence_session) {
        l.presence_session = s.id;
        l.peer_chats_seen.clear();
        l.peer_cursors_shown.clear();
        l.pointer_last.reset();
        l.chat_box.reset();
        l.report_reason.reset();
    }
    // Forgetting the last point makes a resting pointer count as changed once the session is live,
    // so it is sent again.
    if (!live_is_live(s.status)) {
        l.pointer_last.reset();
        return;
    }
    const auto map = canvas_map_of(wf);
    const UiRect canvas = wf.win.canvas.canvas_rect;
    std::optional<std::pair<double, double>> next;
    // Without a context, a valid mouse position or a map, next stays empty, which is published as
    // the pointer having left.
    if (ImGui::GetCurrentContext() && ImGui::IsMousePosValid() && map) {
        const ImVec2 p = ImGui::GetIO().MousePos;
        if (p.x >= canvas.x0 && p.x <= canvas.x1 && p.y >= canvas.y0 && p.y <= canvas.y1) {
            // Page coordinates mean the same to peers with another pan or zoom. They also change
            // when the canvas moves under a resting pointer, and that is published too.
            const Point page = map->to_page(p.x, p.y);
            next = std::pair{page.x, page.y};
        }
    }
    if (next == l.pointer_last) return;  // one write per change, one none when it leaves
    l.pointer_last = next;
    if (const auto id = live_open_session_id(ui, wf.window)) live_set_cursor(ui, *id, next);
}

// Draws the peers first, inside the canvas clip, then the user's chat box and the banners. What
// has to last between frames sits in LiveUi and the context's store: arrow positions, chat times,
// outlines and the pace of new points.
void live_presence_overlay(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    if (!ImGui::GetCurrentContext()) return;
    UiState& ui = wf.app;
    LiveUi& l = ui.live;
    const zelto::LiveSession& s = live_open_session(ui, wf.window);
    const DocTab* tab = wf.tab();
    const auto map = canvas_map_of(wf);
    // With nobody or nothing to draw on, the shown state is dropped, so arrows later start at
    // their real place and chat lines count as new.
    if (s.peers.empty() || !tab || !map) {
        l.peer_cursors_shown.clear();
        l.peer_chats_seen.clear();
        ctx.store().remove<PeerOutlines>(outline_cache_id());
    } else {
        const double now = frame_clock();
        // Goes before the loop below: a peer who clears a line and later sends the same words
        // again then gets a new start time.
        std::erase_if(l.peer_chats_seen, [&](const auto& e) { return !s.chats.contains(e.first); });
        // The time is when this window first saw the text, so no peer's clock matters. Unchanged
        // text keeps its time, which lets the bubble age.
        for (const auto& [id, text] : s.chats) {
            auto it = l.peer_chats_seen.find(id);
            if (it == l.peer_chats_seen.end() || it->second.first != text) l.peer_chats_seen[id] = {text, now};
        }
        const zelto::LiveSession* shown = live_session_shown_in(live_state_of(ui), tab->id);
        const bool outlines = shown && shown->replica;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
        std::vector<ShownCursor> cursors;
        std::vector<PeerSelectionShown> selections;
        for (const auto& [client, presence] : s.presences) {
            const auto peer = s.peers.find(client);
            // A presence is skipped when its peer isn't known or when it holds nothing.
            if (peer == s.peers.end() || !presence) continue;
            const UiColor color = live_person_color(peer->second.color);
            // The page a peer is on comes from their viewport, else from their pointer. It decides
            // about selections alone; the arrow goes by the pointer's own page.
            const std::optional<NodeId> peer_page = presence->viewport ? std::optional(presence->viewport->page)
                                                    : presence->cursor ? std::optional(presence->cursor->page)
                                                                       : std::nullopt;
            if (outlines && peer_page == tab->page && presence->selection) selections.push_back({client, presence, color});
            if (presence->cursor && tab->viewport.multiplayer_cursors && presence->cursor->page == tab->page)
                cursors.push_back({client, live_peer_shown_name(s, client, peer->second.name), color,
                                   {presence->cursor->x, presence->cursor->y}});
        }
        // Kept in the store from frame to frame, and emptied when the tab has no document to take
        // outlines from.
        PeerOutlines& kept_outlines = ctx.store().get_or_create<PeerOutlines>(outline_cache_id());
        if (tab->document) kept_outlines.draw(draw, tab->document, tab->page, *map, canvas, selections);
        else kept_outlines = PeerOutlines{};
        follow_frame(ctx, draw, s, canvas);
        const double dt = now - l.presence_frame_time;
        l.presence_frame_time = now;
        const bool reduce = reduce_motion(ui);
        // The elapsed time is held to 0..0.1 s: after an idle stretch of 3 s the arrows move as if
        // 0.1 s had passed instead of leaping.
        const double k = live_arrow_ease(std::min(std::max(dt, 0.0), 0.1), reduce);
        // Built afresh from the arrows of this frame and swapped in at the end, so positions of
        // peers no longer shown aren't kept.
        std::map<std::uint32_t, std::pair<double, double>> drawn;
        bool moving = false;
        ArrowPace& pace = ctx.store().get_or_create<ArrowPace>(arrow_pace_id());
        std::map<std::uint32_t, Point> points;
        bool new_point = false;
        for (const ShownCursor& c : cursors) {
            const auto was = pace.points.find(c.client);
            // A peer not seen on the last frame or a target that moved at all counts; the arrow's
            // own gliding doesn't.
            new_point = new_point || was == pace.points.end() || was->second.x != c.target.x || was->second.y != c.target.y;
            points[c.client] = c.target;
            const auto prev_it = l.peer_cursors_shown.find(c.client);
            // An arrow that wasn't shown before starts on its target instead of gliding in from
            // elsewhere.
            const Point prev = prev_it == l.peer_cursors_shown.end() ? c.target : Point{prev_it->second.first, prev_it->second.second};
            // Covers the share k of the way left: from 100 towards 200 with k = 0.25 it gets to
            // 125.
            Point next{prev.x + (c.target.x - prev.x) * k, prev.y + (c.target.y - prev.y) * k};
            // Within half a screen unit the arrow snaps to its target. At zoom 2, 0.2 page units
            // left is 0.4 and snaps, while 0.3 is 0.6 and glides on. Without the snap the rest
            // would keep shrinking and keep asking for frames.
            if (std::hypot(c.target.x - next.x, c.target.y - next.y) * map->zoom_safe < 0.5) next = c.target;
            else moving = true;
            drawn[c.client] = {next.x, next.y};
            const UiVec2 tip = map->to_screen(next);
            ui_paint_peer_cursor(draw, tip.x, tip.y, c.color);
            // Stays 0 when there is no line or it has faded out, and the name tag is then drawn; a
            // visible bubble carries the name itself.
            float opacity = 0;
            if (const auto seen = l.peer_chats_seen.find(c.client); seen != l.peer_chats_seen.end() && !seen->second.first.empty()) {
                const double age = now - seen->second.second;
                // As with the user's own bubble: one wake-up at the next change while it stands
                // still, and continuous frames just during a fade.
                if (age < kBubbleFadeFrom) ui_repaint_after_secs(ui.repaint, kBubbleFadeFrom - age);
                else if (age < kBubbleGoneAt && reduce) ui_repaint_after_secs(ui.repaint, kBubbleGoneAt - age);
                else if (age < kBubbleGoneAt) ui.repaint.now = true;
                opacity = live_bubble_alpha(age, reduce);
                if (opacity > 0) ui_paint_chat_bubble(ctx, draw, tip.x, tip.y, std::string_view(c.name), seen->second.first, c.color, opacity);
            }
            if (opacity <= 0) ui_paint_name_tag(ctx, draw, tip.x + 12, tip.y + 16, TagAnchor::min, TagAnchor::min, c.name, c.color);
        }
        l.peer_cursors_shown = std::move(drawn);
        pace.points = std::move(points);
        if (new_point) {
            // The gap is measured before last moves on; the other way round it would come out as
            // 0. The first point has no gap and passes 0.
            pace.interval = live_point_interval(pace.interval, pace.last >= 0 ? now - pace.last : 0, kPeerGlideFrameSeconds);
            pace.last = now;
        }
        // A gliding arrow asks for frames at its own pace, not the screen's: a peer's pointer costs the
        // watcher a whole window's drawing per frame, and at full rate more than the peer's own moves.
        if (moving) ui_repaint_after_secs(ui.repaint, live_glide_frame_after(kPeerGlideFrameSeconds, pace.interval, now - pace.last));
        draw->PopClipRect();
    }
    // Runs after the clip is popped. Without a map the box isn't touched and waits in the state.
    if (map) live_cursor_chat_box(wf, ctx, canvas, *map);
    live_spotlight_banner(wf, ctx, canvas);
    live_connection_banner(wf, ctx, canvas);
}

}  // namespace zelto::shell
