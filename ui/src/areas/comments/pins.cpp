/*
 * Finds, paints and handles the comment pins on the canvas, and settles the name and colour each
 * author is shown with. The visible comments of the tab's page become pins at screen positions,
 * and a layout groups them into single pins and clusters. Painting, pointer handling and the
 * screen reader's buttons all ask for that same layout, so they agree on what is where. Painting
 * walks it forwards and the hit test backwards, so the pin on top is the one hit. A press or drag
 * lives in the window's drag state between calls, and moving a comment goes out as a command.
 */
#include "zelto/ui/comments/pins.hpp"
#include "zelto/ui/comments/avatar_colors.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "comments/text.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/document/color.hpp"

namespace zelto::shell {
namespace {

constexpr UiColor kShadow{0, 0, 0, 40};
constexpr UiColor kEdge{0, 0, 0, 30};
constexpr float kRound = 14;

UiRect moved(UiRect r, float dx, float dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

// The pin's shape: rounded but for the square bottom-left corner that marks the comment's point.
void pin_shape_fill(CanvasPainter& p, UiRect r, UiColor color) {
    const float rad = std::min({kRound, r.width() / 2, r.height() / 2});
    p.rect_fill({r.x0, r.y0}, {r.x1, r.y1}, color, rad);
    p.rect_fill({r.x0, r.y1 - rad}, {r.x0 + rad, r.y1}, color);
}

// The corner arcs' directions, worked out once: top-left from pi, top-right from 1.5 pi, bottom-right
// from 0, each in 8 steps of pi / 16.
struct ArcSteps {
    std::array<std::array<UiVec2, 9>, 3> dir;
    ArcSteps() {
        const float from[3] = {std::numbers::pi_v<float>, 1.5f * std::numbers::pi_v<float>, 0};
        for (std::size_t k = 0; k < 3; ++k)
            for (int i = 0; i <= 8; ++i) {
                // Eight steps of pi / 16 make the quarter turn pi / 2, and nine points include
                // both ends. With y growing downwards, pi points left and 1.5 pi up, so the first
                // arc runs from the left side to the top.
                const float a = from[k] + static_cast<float>(i) * std::numbers::pi_v<float> / 16;
                dir[k][static_cast<std::size_t>(i)] = {std::cos(a), std::sin(a)};
            }
    }
};

void pin_shape_outline(CanvasPainter& p, UiRect r, UiColor color) {
    static const ArcSteps steps;
    // The 1-px line lies inside the shape.
    const UiRect in{r.x0 + 0.5f, r.y0 + 0.5f, r.x1 - 0.5f, r.y1 - 0.5f};
    // The box is inset by half a pixel, so the radius shrinks by the same amount to keep the
    // centre of the fill's corner.
    const float rad = std::min({kRound - 0.5f, in.width() / 2, in.height() / 2});
    std::vector<UiVec2> pts;
    // One point for the sharp bottom-left corner and three arcs of nine make 28. They run
    // clockwise on screen, and the closed polyline draws the last side back to the first point.
    pts.reserve(28);
    pts.push_back({in.x0, in.y1});
    const auto arc = [&](float cx, float cy, std::size_t k) {
        for (const UiVec2 d : steps.dir[k]) pts.push_back({cx + rad * d.x, cy + rad * d.y});
    };
    arc(in.x0 + rad, in.y0 + rad, 0);
    arc(in.x1 - rad, in.y0 + rad, 1);
    arc(in.x1 - rad, in.y1 - rad, 2);
    p.polyline(pts, true, 1, color);
}

void pin_text_centred(CanvasPainter& p, UiVec2 centre, std::string_view text, float size, UiColor color) {
    const UiVec2 s = p.text_size(text, size, true);
    p.text({centre.x - s.x / 2, centre.y - s.y / 2}, text, size, true, color);
}

UiVec2 to_screen(WindowFrame f, double x, double y) {
    const auto [sx, sy] = page_to_screen(f, x, y);
    return {static_cast<float>(sx), static_cast<float>(sy)};
}

// JSON has no number for infinity or NaN, so such a coordinate goes out as null.
Json number_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

}  // namespace

CommentActor comment_user(const UiState& ui, const DocTab* tab) {
    // The same identity the comment commands use on the window's document.
    return comment_local_actor(ui_engine(ui), tab ? std::optional(tab->id) : std::nullopt);
}

std::string comment_user_name(const UiState& ui, const DocTab* tab) { return comment_user(ui, tab).name; }

// A number past `unread` falls back to all. This takes `unread` for the last kind: one added after
// it would be read as all too.
CommentFilterKind comment_filter_kind(std::uint8_t filter) {
    return filter <= static_cast<std::uint8_t>(CommentFilterKind::unread) ? static_cast<CommentFilterKind>(filter)
                                                                           : CommentFilterKind::all;
}

// Works from the comment alone and judges ownership by the author's name. visible_comment_pins
// then overwrites author, colour and `mine` with what the actor and CommentAvatarColors say.
CommentPin comment_pin_of(const Comment& c, std::string_view user, UiVec2 anchor) {
    CommentPin pin;
    pin.author = c.message.author;
    pin.color = comment_avatar_color(pin.author);
    pin.id = c.id;
    pin.anchor = anchor;
    pin.resolved = c.resolved;
    pin.unread = c.read_by && std::ranges::find(*c.read_by, user) == c.read_by->end();
    pin.mine = c.message.author == user;
    return pin;
}

bool comment_pins_shown(WindowFrame wf) {
    const UiState& ui = wf.app;
    const CommentsUi& c = *wf.win.comments;
    const DocTab* tab = wf.tab();
    return ui_engine(ui).tools().active == tool_kind::Comment || (tab && tab->viewport.comments) || c.open_thread ||
           c.new_comment;
}

std::vector<CommentPin> visible_comment_pins(WindowFrame wf) {
    const UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (!tab) return {};
    const Document& doc = *tab->document;
    const CommentsUi& cs = *wf.win.comments;
    const CommentActor actor = comment_user(ui, tab);
    const std::string& user = actor.name;
    std::vector<const Comment*> list =
        proto_comment_list(doc, CommentFilter{tab->page, std::nullopt, "", CommentSort::date, comment_filter_kind(cs.filter)}, user,
                           actor.owns);
    // Order matters because the layout is painted with later items over earlier ones. Further down
    // the open thread is rotated to the end, so [A, open, B] becomes [A, B, open].
    std::ranges::reverse(list);
    if (cs.open_thread && !std::ranges::any_of(list, [&](const Comment* c) { return c->id == *cs.open_thread; })) {
        // The open thread keeps its pin while the filter hides it.
        for (const Comment& c : *doc.comments)
            if (c.id == *cs.open_thread && c.page == tab->page) list.push_back(&c);
    }
    // The open thread last, the others in their order (at most one thread is the open one).
    if (const auto open = std::ranges::find_if(list, [&](const Comment* c) { return c->id == cs.open_thread; });
        open != list.end())
        std::rotate(open, open + 1, list.end());
    const CommentAvatarColors colors = comment_avatar_colors(wf);
    std::vector<CommentPin> pins;
    pins.reserve(list.size());
    for (const Comment* c : list) {
        UiVec2 anchor;
        if (cs.drag.phase == PinDragPhase::dragging && cs.drag.id == c->id) {
            // The move is sent at release, so during a drag the document still holds the old
            // position; the pin follows the drag's screen anchor instead.
            anchor = cs.drag.anchor;
        } else {
            const Point world = doc_comment_world_pos(*c, doc);
            anchor = to_screen(wf, world.x, world.y);
        }
        pins.push_back(comment_pin_of(*c, user, anchor));
        const CommentAvatarColors::Author who = colors.author_of(c->message);
        pins.back().author = who.name;
        pins.back().color = who.color;
        // The pin drags for whoever may edit its first message.
        pins.back().mine = actor.owns_message(c->message);
    }
    return pins;
}

std::vector<PinItem> comment_pin_layout(WindowFrame wf) {
    const CommentsUi& cs = *wf.win.comments;
    std::optional<std::uint64_t> held;
    if (cs.drag.phase != PinDragPhase::none) held = cs.drag.id;
    const std::vector<CommentPin> pins = visible_comment_pins(wf);
    return comment_pin_layout_of(pins, cs.open_thread, held);
}

void paint_comment_pin(CanvasPainter& p, UiRect r, const CommentPin& pin, bool highlighted) {
    pin_shape_fill(p, moved(r, 0, 1), kShadow);
    pin_shape_fill(p, r, highlighted ? kAccent : kWhite);
    pin_shape_outline(p, r, kEdge);
    const UiVec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    p.circle_fill(centre, 11, pin.resolved ? ui_rgb(0x969696) : pin.color);
    pin_text_centred(p, centre, comment_initials(pin.author), 9, kWhite);
    if (pin.unread) {
        // A white disc of 4.5 under an accent one of 3.5 leaves a one-pixel ring, which keeps the
        // dot visible on a highlighted pin, whose fill is accent as well.
        p.circle_fill({r.x1 - 2, r.y0 + 2}, 4.5f, kWhite);
        p.circle_fill({r.x1 - 2, r.y0 + 2}, 3.5f, kAccent);
    }
    if (pin.resolved) {
        const UiVec2 c{r.x1 - 3, r.y1 - 3};
        p.icon({c.x - 5, c.y - 5, c.x + 5, c.y + 5}, Icon::Check, kAccent);
    }
}

void paint_comment_pins(WindowFrame wf, CanvasPainter& p, std::optional<UiVec2> pointer) {
    if (!comment_pins_shown(wf)) return;
    const CommentsUi& cs = *wf.win.comments;
    for (const PinItem& item : comment_pin_layout(wf)) {
        if (item.pin) {
            const UiRect r = comment_pin_rect(item.anchor);
            const bool lit = item.pin->id == cs.open_thread || (pointer && widget::contains(r, *pointer));
            paint_comment_pin(p, r, *item.pin, lit);
            continue;
        }
        const UiRect r = cluster_bubble_rect(item.anchor, item.count());
        const bool hovered = pointer && widget::contains(r, *pointer);
        // A second card three pixels to the right and up, painted before the front one, makes a
        // cluster look like a stack.
        pin_shape_fill(p, moved(r, 3, -3), kWhite);
        pin_shape_outline(p, moved(r, 3, -3), kEdge);
        pin_shape_fill(p, moved(r, 0, 1), kShadow);
        pin_shape_fill(p, r, hovered ? kAccent : kWhite);
        pin_shape_outline(p, r, kEdge);
        const UiRect core{r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3};
        p.rect_fill({core.x0, core.y0}, {core.x1, core.y1}, ui_rgb(0x2C2C2C), 11);
        pin_text_centred(p, {(core.x0 + core.x1) / 2, (core.y0 + core.y1) / 2}, std::to_string(item.count()), 11, kWhite);
    }
    if (cs.new_comment) {
        const UiRect r = comment_pin_rect(to_screen(wf, cs.new_comment->first, cs.new_comment->second));
        pin_shape_fill(p, r, kAccent);
        p.circle_fill({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, 3, kWhite);
    }
}

// A small state machine, called once per pointer update: a press over a pin leads to pressed,
// enough movement to dragging, and a release back to none. It opens and closes threads in the
// comment state itself, but hands commands back for the caller to run.
PinPointerOutcome comment_pins_pointer_step(WindowFrame wf, const PinPointerInput& in) {
    UiState& ui = wf.app;
    CommentsUi& cs = *wf.win.comments;
    PinPointerOutcome out;
    // Pins that get hidden in the middle of a drag drop it: no move is sent, and the comment stays
    // where it was.
    if (!comment_pins_shown(wf)) {
        cs.drag.phase = PinDragPhase::none;
        return out;
    }
    const CommentPinDrag previous = cs.drag;
    // Cleared on entry and written back only where a press begins or goes on, so a path that
    // returns without doing so ends the drag.
    cs.drag.phase = PinDragPhase::none;
    if (previous.phase == PinDragPhase::none) {
        const std::vector<PinItem> items = comment_pin_layout(wf);
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->cluster()) {
                if (!widget::contains(cluster_bubble_rect(it->anchor, it->count()), in.pointer)) continue;
                out.consumed = true;
                out.cursor = PinCursor::zoom_in;
                // A cluster acts on the press itself and starts no drag; the command receives the
                // ids of its members.
                if (in.pressed) out.command = {"comment.zoom", Json{{"ids", it->members}}};
                return out;
            }
            if (!widget::contains(comment_pin_rect(it->anchor), in.pointer)) continue;
            out.consumed = true;
            out.cursor = PinCursor::hand;
            if (in.pressed) {
                const UiVec2 a = it->anchor;
                // The grab offset keeps the pin from jumping to the pointer. A press at (110, 205)
                // on an anchor at (100, 200) stores (10, 5); with the pointer later at (150, 225),
                // the anchor becomes (140, 220).
                cs.drag = CommentPinDrag{it->pin->id, in.pointer, {in.pointer.x - a.x, in.pointer.y - a.y}, a,
                                         it->pin->mine, PinDragPhase::pressed};
            }
            return out;
        }
        if (in.pressed && cs.open_thread) {
            ui_comment_thread_close(cs);
            // The comment tool still gets the click that closed the thread.
            out.consumed = ui_engine(ui).tools().active != tool_kind::Comment;
        }
        return out;
    }
    out.consumed = true;
    if (!in.down) {
        // A release without a drag is a click, which closes the thread if it is the open one and
        // opens it otherwise. A pin the user may not move stays in pressed however far the pointer
        // goes, so it ends as a click too.
        if (previous.phase == PinDragPhase::pressed) {
            if (cs.open_thread == previous.id) ui_comment_thread_close(cs);
            else ui_comment_thread_open(cs, previous.id);
        } else {
            // The drop point is the anchor kept from the previous call, turned back into page
            // coordinates; the pointer position of the release itself isn't used.
            const auto [x, y] = screen_to_page(wf, previous.anchor.x, previous.anchor.y);
            out.command = {"comment.move", Json{{"id", previous.id}, {"x", number_or_null(x)}, {"y", number_or_null(y)}}};
        }
        return out;
    }
    CommentPinDrag next = previous;
    // Movement within kPinDragSlop of the press still counts as a click. Once dragging, the
    // distance no longer matters, so a pin brought back near its start is still being moved.
    const bool far = std::hypot(in.pointer.x - previous.press.x, in.pointer.y - previous.press.y) > kPinDragSlop;
    if (previous.phase == PinDragPhase::dragging || (previous.mine && far)) {
        next.phase = PinDragPhase::dragging;
        next.anchor = {in.pointer.x - previous.grab.x, in.pointer.y - previous.grab.y};
        out.cursor = PinCursor::grabbing;
    }
    cs.drag = next;
    return out;
}

bool comment_pin_held(WindowFrame wf) { return wf.win.comments->drag.phase != PinDragPhase::none; }

bool comment_pins_pointer(WindowFrame wf, UiContext&, UiVec2 pointer) {
    PinPointerInput in{pointer, false, false};
    if (ImGui::GetCurrentContext()) {
        in.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        in.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    }
    PinPointerOutcome out = comment_pins_pointer_step(wf, in);
    if (out.command) (void)shell_run_command(wf, out.command->first, out.command->second);
    if (ImGui::GetCurrentContext()) {
        switch (out.cursor) {
            case PinCursor::hand: ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); break;
            case PinCursor::zoom_in: ImGui::SetMouseCursor(ImGuiMouseCursor_Hand); break;
            case PinCursor::grabbing: ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll); break;
            case PinCursor::none: break;
        }
    }
    return out.consumed;
}

namespace {

// Each pin on the canvas told to a screen reader by its comment, a cluster by how many it holds.
void comment_pins_publish(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    const DocTab* tab = wf.tab();
    if (!tab || !comment_pins_shown(wf)) return;
    // A cluster has no id of its own, so it is numbered among the clusters in view; its number can
    // change when another one scrolls in or out.
    std::uint64_t cluster = 0;
    for (const PinItem& item : comment_pin_layout(wf)) {
        const UiRect r = item.pin ? comment_pin_rect(item.anchor) : cluster_bubble_rect(item.anchor, item.count());
        if (r.x1 <= canvas.x0 || r.x0 >= canvas.x1 || r.y1 <= canvas.y0 || r.y0 >= canvas.y1) continue;
        if (!item.pin) {
            ui_a11y_button(ctx, ui_id("comment_cluster", cluster++), r,
                           ui_tr_plural("{n} comments", item.count()));
            continue;
        }
        const auto c = std::ranges::find_if(*tab->document->comments, [&](const Comment& m) { return m.id == item.pin->id; });
        const std::string_view text = c != tab->document->comments->end() ? std::string_view(c->message.text) : std::string_view();
        ui_a11y_button(ctx, ui_id("comment_pin", item.pin->id), r, comment_reader_label(item.pin->author, text));
    }
}

}  // namespace

void paint_comment_pins_hook(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    if (!ImGui::GetCurrentContext()) return;
    CanvasPainter painter(ctx);
    std::optional<UiVec2> pointer;
    if (ImGui::IsMousePosValid()) pointer = UiVec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    paint_comment_pins(wf, painter, pointer);
    comment_pins_publish(wf, ctx, canvas);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The painter holds the shapes until the flush writes them to the draw list, so the clip has
    // to surround the flush, not the painting above.
    draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
    canvas_paint_flush(painter, draw);
    draw->PopClipRect();
}

namespace {

// A session's colour as "#rrggbb"; none for anything else.
std::optional<UiColor> comment_presence_color(std::string_view hex) {
    // Length and leading # are checked before parsing, so a short form such as "#abc" is refused
    // while "#0d99ff" goes on to the parser.
    if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
    const std::optional<Color> c = doc_parse_color_hex(hex);
    if (!c) return std::nullopt;
    return UiColor{doc_channel_byte(c->r), doc_channel_byte(c->g), doc_channel_byte(c->b), 255};
}

}  // namespace

// The document's people come first, then the session's own participant and the peers, without
// blank or repeated names. With no session, the document's list stands alone.
std::vector<std::string> comment_mention_people(WindowFrame wf, const Document& doc) {
    const UiState& ui = wf.app;
    std::vector<std::string> out = doc_comment_people(doc);
    const DocTab* tab = wf.tab();
    const LiveSession* s = tab ? live_session_shown_in(ui_engine(ui).live_state(), tab->id) : nullptr;
    if (!s) return out;
    const auto add = [&](const std::string& name) {
        if (!name.empty() && std::ranges::find(out, name) == out.end()) out.push_back(name);
    };
    if (s->participant) add(s->participant->name);
    for (const auto& [id, peer] : s->peers) add(peer.name);
    return out;
}

// The first entry of that name wins, so the order in which comment_avatar_colors adds people
// settles a clash; the user's own names go in before the peers'.
UiColor CommentAvatarColors::of(std::string_view name) const {
    for (const auto& [person, color] : people)
        if (person == name) return color;
    return comment_avatar_color(name);
}

// Looks for an entry made by comment_authors_apart. The user's own messages match whatever key
// they carry, while others need the same key. Someone else's message without a key matches
// nothing, since no entry is made for one, and keeps its written name.
CommentAvatarColors::Author CommentAvatarColors::author_of(const Message& m) const {
    const bool own = actor.owns_message(m);
    for (const Apart& a : apart)
        if (a.name == m.author && a.own == own && (own || a.key == m.author_key)) return a.shown;
    return {m.author, of(m.author)};
}

// Tells apart people who write under one name. It gathers the writers of each name, then gives
// each a shown name by the surest means left: what the session knows, the one remaining person who
// fits, or a number. The results are added to colors.apart. colors.actor must be set before the
// call, because it decides which messages are the user's own.
void comment_authors_apart(CommentAvatarColors& colors, const std::vector<Comment>& comments, const CommentPeople& people) {
    // Each name's authors in the order their first message came: this user as one, the others by key
    // (a message under no key says nothing of who, and stays under its name).
    struct Writers {
        std::string name;
        std::vector<std::pair<bool, std::string>> who;  // own, key
    };
    std::vector<Writers> names;
    const auto note = [&](const Message& m) {
        const bool own = colors.actor.owns_message(m);
        if (!own && m.author_key.empty()) return;
        auto it = std::ranges::find(names, m.author, &Writers::name);
        if (it == names.end()) it = names.insert(names.end(), Writers{m.author, {}});
        // The user's key is left blank here, so their messages under several keys still count as
        // one writer.
        const std::pair<bool, std::string> w{own, own ? std::string() : m.author_key};
        if (std::ranges::find(it->who, w) == it->who.end()) it->who.push_back(w);
    };
    for (const Comment& c : comments) {
        note(c.message);
        for (const Message& r : c.replies) note(r);
    }
    for (const Writers& w : names) {
        // A name with a single writer gets no entry, and author_of then falls back to the written
        // name.
        if (w.who.size() < 2) continue;
        std::vector<std::optional<CommentAvatarColors::Author>> shown(w.who.size());
        std::vector<std::string> taken;
        const auto color_of = [&](const std::string& name) -> std::optional<UiColor> {
            for (const auto& [n, c] : people.others)
                if (n == name) return c;
            return std::nullopt;
        };
        for (std::size_t i = 0; i < w.who.size(); ++i) {
            const auto& [own, key] = w.who[i];
            if (own && !people.own_name.empty()) {
                shown[i] = CommentAvatarColors::Author{people.own_name, people.own_color};
            } else if (!own) {
                // Two keys recorded for one person both find that person's name here, so their
                // messages are shown under one author.
                const auto named = std::ranges::find(people.key_names, key, &std::pair<std::string, std::string>::first);
                if (named != people.key_names.end())
                    shown[i] = CommentAvatarColors::Author{named->second, color_of(named->second).value_or(comment_avatar_color(named->second))};
            }
            if (shown[i]) taken.push_back(shown[i]->name);
        }
        // One author left unnamed and one person of that name in the list nobody else is: that person.
        std::vector<std::size_t> unnamed;
        for (std::size_t i = 0; i < w.who.size(); ++i)
            if (!shown[i]) unnamed.push_back(i);
        std::vector<const std::pair<std::string, UiColor>*> candidates;
        for (const auto& person : people.others) {
            // For the name "Kim", both "Kim" and "Kim (2)" fit; "Kimberly" doesn't, because a
            // longer name must go on with a space and a bracket.
            const bool of_name = person.first == w.name || person.first.starts_with(w.name + " (");
            if (of_name && person.first != people.own_name && std::ranges::find(taken, person.first) == taken.end() &&
                std::ranges::find(candidates, &person) == candidates.end())
                candidates.push_back(&person);
        }
        // With two unnamed writers or two fitting people there is no telling who is who, so
        // nothing is matched and the numbering below decides.
        if (unnamed.size() == 1 && candidates.size() == 1) {
            shown[unnamed[0]] = CommentAvatarColors::Author{candidates[0]->first, candidates[0]->second};
            taken.push_back(candidates[0]->first);
        }
        for (std::size_t i = 0; i < w.who.size(); ++i) {
            if (shown[i]) continue;
            // Numbered as a session numbers a second person of one name, past the names shown already.
            const auto free = [&](const std::string& name) { return std::ranges::find(taken, name) == taken.end(); };
            std::string name = w.name;
            // Three unknown writers of "Kim", with nothing taken, become "Kim", "Kim (2)" and "Kim
            // (3)": the first skips the loop, the others enter it and stop at the first free
            // number. If "Kim" is taken already, the first gets a number as well. Only index 0,
            // the earliest writer, can keep the bare name here.
            for (std::size_t n = 2; i > 0 || !free(name); ++n) {
                name = w.name + " (" + std::to_string(n) + ")";
                if (free(name)) break;
            }
            taken.push_back(name);
            shown[i] = CommentAvatarColors::Author{name, comment_avatar_color(name)};
        }
        // The passes above have filled `shown` at each index, which the dereference needs.
        for (std::size_t i = 0; i < w.who.size(); ++i)
            colors.apart.push_back(CommentAvatarColors::Apart{w.name, w.who[i].second, w.who[i].first, *shown[i]});
    }
}

CommentAvatarColors comment_avatar_colors(WindowFrame wf) {
    const UiState& ui = wf.app;
    CommentAvatarColors out;
    const DocTab* tab = wf.tab();
    if (!tab) return out;
    out.actor = comment_user(ui, tab);
    const LiveSession* s = live_session_shown_in(ui_engine(ui).live_state(), tab->id);
    if (!s) {
        // Without a session nobody's present name is known, so writers sharing a name, the user
        // included, are told apart by numbers alone.
        if (tab->document) comment_authors_apart(out, *tab->document->comments, CommentPeople{});
        return out;
    }
    const auto add = [&](const std::string& name, std::string_view hex) {
        // A person without a readable colour is left out, so `of` falls back to the colour worked
        // out from the name.
        if (const auto color = comment_presence_color(hex); color && !name.empty()) out.people.emplace_back(name, *color);
    };
    // Every name a person's messages carry in the session, not only the one they go by now.
    if (s->participant) {
        add(s->participant->name, s->participant->color);
        for (const std::string& name : comment_user(ui, tab).owns) add(name, s->participant->color);
    }
    for (const auto& [id, peer] : s->peers) {
        add(peer.name, peer.color);
        if (const auto earlier = s->peer_earlier_names.find(id); earlier != s->peer_earlier_names.end())
            for (const std::string& name : earlier->second) add(name, peer.color);
    }
    if (!tab->document) return out;
    CommentPeople people;
    if (s->participant) {
        people.own_name = s->participant->name;
        people.own_color = comment_presence_color(s->participant->color).value_or(comment_avatar_color(s->participant->name));
    }
    for (const auto& [id, peer] : s->peers)
        if (!peer.name.empty() && peer.name != people.own_name)
            people.others.emplace_back(peer.name, comment_presence_color(peer.color).value_or(comment_avatar_color(peer.name)));
    // Hosting, the hub's record says whose each proved key is: the name that person goes by now.
    for (const auto& [key, person] : s->member_keys)
        for (const auto& [id, peer] : s->peers)
            if (id == person || (s->member_names.contains(peer.name) && s->member_names.find(peer.name)->second == person)) {
                // The peer is found by id, or by a name that the member record gives to the same
                // person. The first match ends the search, so a key gets at most one name.
                people.key_names.emplace_back(key, peer.name);
                break;
            }
    comment_authors_apart(out, *tab->document->comments, people);
    return out;
}

}  // namespace zelto::shell
