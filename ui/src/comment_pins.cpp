/*
 * Shows comment pins on the canvas and handles the pointer over them. Each frame the visible
 * comments become pins with screen anchors, near ones are gathered into bubbles, and both painting
 * and hit testing use that same layout. The drag, the open thread and the drafts live in the
 * window's comments_ui. comment_pins_pointer_step advances this state and returns a command, which
 * comment_pins_pointer then runs, so the document itself changes only through commands.
 */
#include "zelto/ui/comment_pins.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "zelto/base/ascii.hpp"
#include "zelto/doc/comment_pins.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/comment_list.hpp"
#include "zelto/ui/shell_files.hpp"
#include "zelto/ui/shell_runner.hpp"

namespace zelto::shell {
namespace {

constexpr UiColor kAccent = ui_rgb(0x0D99FF);
constexpr UiColor kWhite = ui_rgb(0xFFFFFF);
constexpr UiColor kShadow{0, 0, 0, 40};
constexpr UiColor kEdge{0, 0, 0, 30};
constexpr float kRound = 14;

// Edges count as inside, so pins that touch share their border, and the order of the hit test
// decides between them.
bool inside(UiRect r, UiVec2 p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }
UiRect moved(UiRect r, float dx, float dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

// The pin's shape: rounded but for the square bottom-left corner that marks the comment's point.
void pin_shape_fill(CanvasPainter& p, UiRect r, UiColor color) {
    // The radius is held to half the smaller side, so a small rectangle still gets a valid shape.
    const float rad = std::min({kRound, r.width() / 2, r.height() / 2});
    p.rect_fill({r.x0, r.y0}, {r.x1, r.y1}, color, rad);
    p.rect_fill({r.x0, r.y1 - rad}, {r.x0 + rad, r.y1}, color);
}

void pin_shape_outline(CanvasPainter& p, UiRect r, UiColor color) {
    // The 1-px line lies inside the shape.
    const UiRect in{r.x0 + 0.5f, r.y0 + 0.5f, r.x1 - 0.5f, r.y1 - 0.5f};
    // Half a pixel less than the fill's radius, because the line lies half a pixel further in.
    // Both curves keep the same centre.
    const float rad = std::min({kRound - 0.5f, in.width() / 2, in.height() / 2});
    std::vector<UiVec2> pts{{in.x0, in.y1}};
    // Adds a quarter circle as nine points, pi / 16 apart. With y pointing down, growing angles
    // run clockwise on the screen, so the path goes from the bottom-left point over the top left
    // and top right to the bottom right, and the closed polyline supplies the bottom edge.
    const auto arc = [&](float cx, float cy, float from) {
        for (int i = 0; i <= 8; ++i) {
            const float a = from + static_cast<float>(i) * std::numbers::pi_v<float> / 16;
            pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
        }
    };
    arc(in.x0 + rad, in.y0 + rad, std::numbers::pi_v<float>);
    arc(in.x1 - rad, in.y0 + rad, 1.5f * std::numbers::pi_v<float>);
    arc(in.x1 - rad, in.y1 - rad, 0);
    p.polyline(pts, true, 1, color);
}

void text_centred(CanvasPainter& p, UiVec2 centre, std::string_view text, float size, UiColor color) {
    const UiVec2 s = p.text_size(text, size, true);
    p.text({centre.x - s.x / 2, centre.y - s.y / 2}, text, size, true, color);
}

std::size_t decimal_digits(std::size_t n) {
    std::size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

UiVec2 to_screen(const UiState& ui, double x, double y) {
    const auto [sx, sy] = page_to_screen(ui, x, y);
    return {static_cast<float>(sx), static_cast<float>(sy)};
}

// JSON has no form for NaN or infinity, so such a coordinate is sent as null.
Json number_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

}  // namespace

// This name also serves as the user's identity: it is compared with comment authors and with the
// read_by lists. Changing it in the preferences changes which pins count as the user's own or as
// unread.
std::string comment_user_name(const Engine& engine) {
    const std::string_view name = ascii_trim(engine.prefs.user_name);
    return name.empty() ? std::string("You") : std::string(name);
}

// Depends on nothing but the bytes of the name, so no colour has to be stored with a comment.
// Names that differ only in capitals may get different colours.
UiColor comment_avatar_color(std::string_view name) {
    static constexpr std::array<std::uint32_t, 8> kPalette = {0x0D99FF, 0x9747FF, 0x14AE5C, 0xF24822,
                                                              0xD9730D, 0xE83E8C, 0x00A3A3, 0x665CE0};
    std::uint32_t h = 5381;
    for (unsigned char b : name) h = (h * 33u) ^ b;
    return ui_rgb(kPalette[h % 8]);
}

// Works on bytes but copies a multi-byte letter in one piece, so the result is not cut inside a
// character. Later letters of a word are ignored until a space or tab starts the next.
std::string comment_initials(std::string_view name) {
    std::string out;
    bool word_start = true;
    for (std::size_t i = 0; i < name.size() && out.size() < 2; ++i) {
        const char ch = name[i];
        if (ch == ' ' || ch == '\t') {
            word_start = true;
            continue;
        }
        if (word_start) {
            // A letter beyond ASCII is kept whole.
            std::size_t len = 1;
            const auto lead = static_cast<unsigned char>(ch);
            if (lead >= 0xF0) len = 4;
            else if (lead >= 0xE0) len = 3;
            else if (lead >= 0xC0) len = 2;
            if (len == 1) out.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
            else out.append(name.substr(i, len));
            if (len > 1 && out.size() >= 2) break;
        }
        word_start = false;
    }
    return out;
}

// The anchor comes from the caller, so a pin being dragged can be placed where the pointer holds
// it. A comment without a read_by list does not count as unread.
CommentPin comment_pin_of(const Comment& c, std::string_view user, UiVec2 anchor) {
    CommentPin pin;
    pin.author = c.message.author;
    pin.id = c.id;
    pin.anchor = anchor;
    pin.resolved = c.resolved;
    pin.unread = c.read_by && std::ranges::find(*c.read_by, user) == c.read_by->end();
    pin.mine = c.message.author == user;
    return pin;
}

// Returns groups of indexes into points. Each index is in exactly one group, indexes rise within a
// group, and groups are ordered by their first point.
std::vector<std::vector<std::size_t>> cluster_points(std::span<const UiVec2> points, float threshold) {
    struct Cluster {
        double sx = 0, sy = 0;
        // The grid cell the cluster is listed under, meaningful only once placed is true. Both
        // must be updated together with the grid.
        std::uint64_t cell = 0;
        bool placed = false;
        std::vector<std::size_t> members;
    };
    // Centroids are kept in a grid of threshold-sized cells, so a point looks only at the 3 x 3 cells
    // around it: every centroid closer than the threshold lies there. Among those the first created
    // one that is close enough wins, as if all were tried in order.
    const double size = threshold > 0 && std::isfinite(threshold) ? threshold : 1;
    const auto cell_of = [&](double v) {
        return static_cast<std::int64_t>(std::clamp(std::floor(v / size), -1e15, 1e15));
    };
    const auto key = [](std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
    };
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
    std::vector<Cluster> clusters;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const UiVec2 p = points[i];
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y);
        // Starts one past the last cluster and only goes down, which leaves the oldest matching
        // cluster whatever order the cells are visited in.
        std::size_t home = clusters.size();
        if (finite) {
            const std::int64_t cx = cell_of(p.x), cy = cell_of(p.y);
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    const auto it = grid.find(key(cx + dx, cy + dy));
                    if (it == grid.end()) continue;
                    for (std::size_t c : it->second) {
                        if (c >= home) continue;
                        const Cluster& k = clusters[c];
                        const double n = static_cast<double>(k.members.size());
                        // The comparison is strict, so a point exactly at the threshold stays
                        // apart, and a threshold of 0 joins nothing, not even equal points.
                        if (std::hypot(k.sx / n - p.x, k.sy / n - p.y) < threshold) home = c;
                    }
                }
        }
        if (home == clusters.size()) clusters.emplace_back();
        Cluster& k = clusters[home];
        k.sx += p.x;
        k.sy += p.y;
        k.members.push_back(i);
        const double n = static_cast<double>(k.members.size());
        const double mx = k.sx / n, my = k.sy / n;
        if (!std::isfinite(mx) || !std::isfinite(my)) continue;
        const std::uint64_t cell = key(cell_of(mx), cell_of(my));
        // Most of the cost of a move is avoided while the centroid stays within its cell.
        if (k.placed && k.cell == cell) continue;
        if (k.placed) std::erase(grid[k.cell], home);
        grid[cell].push_back(home);
        k.cell = cell;
        k.placed = true;
    }
    std::vector<std::vector<std::size_t>> out;
    out.reserve(clusters.size());
    for (Cluster& c : clusters) out.push_back(std::move(c.members));
    return out;
}

// The anchor is the bottom-left corner and the bubble grows to the right: counts 1 to 9 have a
// pin's width, 10 to 99 add 7 px and 100 to 999 add 14 px.
UiRect cluster_bubble_rect(UiVec2 anchor, std::size_t count) {
    const float extra = 7.0f * static_cast<float>(decimal_digits(count) - 1);
    return {anchor.x, anchor.y - kPinSize, anchor.x + kPinSize + extra, anchor.y};
}

UiRect comment_pin_rect(UiVec2 anchor) { return {anchor.x, anchor.y - kPinSize, anchor.x + kPinSize, anchor.y}; }

// Lays out groups first and the open and held pins after them. Painting runs forwards and hit
// testing backwards, so these two are drawn on top and also get the pointer first.
std::vector<PinItem> comment_pin_layout_of(std::span<const CommentPin> pins, std::optional<std::uint64_t> open,
                                           std::optional<std::uint64_t> held) {
    std::vector<const CommentPin*> gather, apart;
    // An empty open or held compares unequal to every id, so without them all pins are gathered.
    for (const CommentPin& p : pins) (p.id == open || p.id == held ? apart : gather).push_back(&p);
    std::vector<UiVec2> centres;
    centres.reserve(gather.size());
    for (const CommentPin* p : gather) centres.push_back({p->anchor.x + kPinSize / 2, p->anchor.y - kPinSize / 2});
    std::vector<PinItem> out;
    for (const auto& members : cluster_points(centres, kPinClusterDistance)) {
        PinItem item;
        if (members.size() == 1) {
            item.pin = *gather[members[0]];
            item.anchor = item.pin->anchor;
        } else {
            double sx = 0, sy = 0;
            for (std::size_t i : members) {
                item.members.push_back(gather[i]->id);
                sx += gather[i]->anchor.x;
                sy += gather[i]->anchor.y;
            }
            const double n = static_cast<double>(members.size());
            item.anchor = {static_cast<float>(sx / n), static_cast<float>(sy / n)};
        }
        out.push_back(std::move(item));
    }
    for (const CommentPin* p : apart) out.push_back(PinItem{*p, {}, p->anchor});
    return out;
}

// The viewport setting is not the only reason to show pins: the comment tool, an open thread or a
// new comment brings them up too.
bool comment_pins_shown(const UiState& ui) {
    const CommentsStandIn& c = ui.window.comments_ui;
    const DocTab* tab = ui.engine.active_tab();
    return ui.engine.tool.active == tool_kind::Comment || (tab && tab->viewport.comments) || c.open_thread ||
           c.new_comment;
}

// The order is the painting order, from bottom to top: oldest activity first, the open thread's
// pin last.
std::vector<CommentPin> visible_comment_pins(const UiState& ui) {
    const DocTab* tab = ui.engine.active_tab();
    if (!tab) return {};
    const Document& doc = *tab->document;
    const CommentsStandIn& cs = ui.window.comments_ui;
    const std::string user = comment_user_name(ui.engine);
    std::vector<const Comment*> list =
        comment_list_standin(doc, CommentListQuery{tab->page, std::nullopt, "", false, cs.filter}, user);
    // The list comes with the latest activity first. Reversing it puts the latest on top when
    // painted.
    std::ranges::reverse(list);
    if (cs.open_thread && !std::ranges::any_of(list, [&](const Comment* c) { return c->id == *cs.open_thread; })) {
        // The open thread keeps its pin while the filter hides it.
        for (const Comment& c : *doc.comments)
            if (c.id == *cs.open_thread && c.page == tab->page) list.push_back(&c);
    }
    // Moves the open thread to the end and keeps the order of the rest. With no thread open
    // nothing moves.
    std::ranges::stable_partition(list, [&](const Comment* c) { return c->id != cs.open_thread; });
    std::vector<CommentPin> pins;
    pins.reserve(list.size());
    for (const Comment* c : list) {
        UiVec2 anchor;
        // The comment's stored position does not change until the drop, so a dragged pin takes its
        // place from the drag.
        if (cs.drag.phase == PinDragPhase::dragging && cs.drag.id == c->id) {
            anchor = cs.drag.anchor;
        } else {
            const Point world = doc_comment_world_pos(*c, doc);
            anchor = to_screen(ui, world.x, world.y);
        }
        pins.push_back(comment_pin_of(*c, user, anchor));
    }
    return pins;
}

// A pin counts as held from the press on, not only once it moves. Otherwise it could be merged
// into a bubble while the button is down.
std::vector<PinItem> comment_pin_layout(const UiState& ui) {
    const CommentsStandIn& cs = ui.window.comments_ui;
    std::optional<std::uint64_t> held;
    if (cs.drag.phase != PinDragPhase::none) held = cs.drag.id;
    const std::vector<CommentPin> pins = visible_comment_pins(ui);
    return comment_pin_layout_of(pins, cs.open_thread, held);
}

// Painted from back to front: shadow one pixel lower, body, edge, avatar, then the marks. Grey
// replaces the author's colour on a resolved comment.
void paint_comment_pin(CanvasPainter& p, UiRect r, const CommentPin& pin, bool highlighted) {
    pin_shape_fill(p, moved(r, 0, 1), kShadow);
    pin_shape_fill(p, r, highlighted ? kAccent : kWhite);
    pin_shape_outline(p, r, kEdge);
    const UiVec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    p.circle_fill(centre, 11, pin.resolved ? ui_rgb(0x969696) : comment_avatar_color(pin.author));
    text_centred(p, centre, comment_initials(pin.author), 9, kWhite);
    if (pin.unread) {
        // The white disc is one pixel larger in radius than the dot over it, which leaves a ring
        // that sets the dot off from the pin.
        p.circle_fill({r.x1 - 2, r.y0 + 2}, 4.5f, kWhite);
        p.circle_fill({r.x1 - 2, r.y0 + 2}, 3.5f, kAccent);
    }
    if (pin.resolved) {
        const UiVec2 c{r.x1 - 3, r.y1 - 3};
        p.icon({c.x - 5, c.y - 5, c.x + 5, c.y + 5}, Icon::Check, kAccent);
    }
}

void paint_comment_pins(const UiState& ui, CanvasPainter& p, std::optional<UiVec2> pointer) {
    if (!comment_pins_shown(ui)) return;
    const CommentsStandIn& cs = ui.window.comments_ui;
    for (const PinItem& item : comment_pin_layout(ui)) {
        if (item.pin) {
            const UiRect r = comment_pin_rect(item.anchor);
            const bool lit = item.pin->id == cs.open_thread || (pointer && inside(r, *pointer));
            paint_comment_pin(p, r, *item.pin, lit);
            continue;
        }
        const UiRect r = cluster_bubble_rect(item.anchor, item.count());
        const bool hovered = pointer && inside(r, *pointer);
        // A second card, 3 px right and up, is painted first and looks like a stack under the
        // bubble. It lies outside the bubble's hit area.
        pin_shape_fill(p, moved(r, 3, -3), kWhite);
        pin_shape_outline(p, moved(r, 3, -3), kEdge);
        pin_shape_fill(p, moved(r, 0, 1), kShadow);
        pin_shape_fill(p, r, hovered ? kAccent : kWhite);
        pin_shape_outline(p, r, kEdge);
        const UiRect core{r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3};
        p.rect_fill({core.x0, core.y0}, {core.x1, core.y1}, ui_rgb(0x2C2C2C), 11);
        text_centred(p, {(core.x0 + core.x1) / 2, (core.y0 + core.y1) / 2}, std::to_string(item.count()), 11, kWhite);
    }
    // The pin of a comment still being written comes after the layout, so it covers the others. It
    // is not part of the layout and takes no pointer input.
    if (cs.new_comment) {
        const UiRect r = comment_pin_rect(to_screen(ui, cs.new_comment->first, cs.new_comment->second));
        pin_shape_fill(p, r, kAccent);
        p.circle_fill({(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}, 3, kWhite);
    }
}

// Opening the thread that is already open keeps its reply text and read_asked. A new comment, an
// edit and the mention list are dropped in either case.
void ui_comment_thread_open(CommentsStandIn& c, std::uint64_t id) {
    if (c.open_thread != id) {
        c.reply_draft.clear();
        c.read_asked.reset();
    }
    c.open_thread = id;
    c.new_comment.reset();
    c.draft.clear();
    c.edit.reset();
    c.mentions_showing = false;
}

// The reply text is left alone here. As open_thread is now empty, the next ui_comment_thread_open
// sees a different id and clears it, even for the same thread.
void ui_comment_thread_close(CommentsStandIn& c) {
    c.open_thread.reset();
    c.read_asked.reset();
    c.new_comment.reset();
    c.draft.clear();
    c.edit.reset();
    c.mentions_showing = false;
}

// One step of the pointer's state machine: none, pressed on a pin, then dragging, and back to none
// on release. It needs no ImGui context, since the input comes as a parameter and the cursor and
// command are returned for the caller to carry out.
PinPointerOutcome comment_pins_pointer_step(UiState& ui, const PinPointerInput& in) {
    CommentsStandIn& cs = ui.window.comments_ui;
    PinPointerOutcome out;
    // Pins that are no longer shown cannot be dragged, so a drag in progress is dropped without a
    // move command.
    if (!comment_pins_shown(ui)) {
        cs.drag.phase = PinDragPhase::none;
        return out;
    }
    // The phase is cleared up front, so each return below ends the drag unless it stores a new one
    // in cs.drag.
    const CommentPinDrag previous = cs.drag;
    cs.drag.phase = PinDragPhase::none;
    if (previous.phase == PinDragPhase::none) {
        const std::vector<PinItem> items = comment_pin_layout(ui);
        // Walks the layout backwards, so where pins overlap the one painted last is hit.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->cluster()) {
                if (!inside(cluster_bubble_rect(it->anchor, it->count()), in.pointer)) continue;
                out.consumed = true;
                out.cursor = PinCursor::zoom_in;
                // A press on a bubble asks for a zoom to its members and starts no drag. Hovering
                // only sets the cursor.
                if (in.pressed) out.command = {"comment.zoom", Json{{"ids", it->members}}};
                return out;
            }
            if (!inside(comment_pin_rect(it->anchor), in.pointer)) continue;
            out.consumed = true;
            out.cursor = PinCursor::hand;
            if (in.pressed) {
                const UiVec2 a = it->anchor;
                // The grab is the pointer's offset from the anchor, which keeps the pin from
                // jumping when it is moved. With the anchor at (100, 200) and a press at (110,
                // 190) it is (10, -10), so a pointer at (150, 190) later puts the anchor at (140,
                // 200).
                cs.drag = CommentPinDrag{it->pin->id, in.pointer, {in.pointer.x - a.x, in.pointer.y - a.y}, a,
                                         it->pin->mine, PinDragPhase::pressed};
            }
            return out;
        }
        // A press that hit no pin closes the open thread.
        if (in.pressed && cs.open_thread) {
            ui_comment_thread_close(cs);
            // The comment tool still gets the click that closed the thread.
            out.consumed = ui.engine.tool.active != tool_kind::Comment;
        }
        return out;
    }
    out.consumed = true;
    if (!in.down) {
        // Let go without a drag, the press was a click: it opens the pin's thread, or closes it if
        // that one was open.
        if (previous.phase == PinDragPhase::pressed) {
            if (cs.open_thread == previous.id) ui_comment_thread_close(cs);
            else ui_comment_thread_open(cs, previous.id);
        } else {
            // The drop position is the last anchor of the drag, turned from screen back to page
            // coordinates before it is sent.
            const auto [x, y] = screen_to_page(ui, previous.anchor.x, previous.anchor.y);
            out.command = {"comment.move", Json{{"id", previous.id}, {"x", number_or_null(x)}, {"y", number_or_null(y)}}};
        }
        return out;
    }
    CommentPinDrag next = previous;
    // Small movements within the slop still count as a click. Once dragging has begun the distance
    // no longer matters, so the pin can be brought back to its start. Another author's pin stays
    // in the pressed phase however far the pointer goes, and letting go then acts as a click.
    const bool far = std::hypot(in.pointer.x - previous.press.x, in.pointer.y - previous.press.y) > kPinDragSlop;
    if (previous.phase == PinDragPhase::dragging || (previous.mine && far)) {
        next.phase = PinDragPhase::dragging;
        next.anchor = {in.pointer.x - previous.grab.x, in.pointer.y - previous.grab.y};
        out.cursor = PinCursor::grabbing;
    }
    // Puts the drag back after the reset above. Without this the press would be forgotten after
    // one step.
    cs.drag = next;
    return out;
}

bool comment_pin_held(const UiState& ui) { return ui.window.comments_ui.drag.phase != PinDragPhase::none; }

// Feeds the step with ImGui's mouse state and carries out its result. Without an ImGui context
// neither button flag is set, so only hovering is seen and a pin still held is treated as let go.
bool comment_pins_pointer(UiState& ui, UiContext&, UiVec2 pointer) {
    PinPointerInput in{pointer, false, false};
    if (ImGui::GetCurrentContext()) {
        in.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
        in.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    }
    PinPointerOutcome out = comment_pins_pointer_step(ui, in);
    if (out.command) (void)shell_run_command(ui, out.command->first, out.command->second);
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

// The painter only collects shapes. They reach the window's draw list in the flush, so the clip
// rectangle has to surround that call to keep pins within the canvas.
void paint_comment_pins_hook(UiState& ui, UiContext&, UiRect canvas) {
    if (!ImGui::GetCurrentContext()) return;
    CanvasPainter painter;
    std::optional<UiVec2> pointer;
    // Without a valid mouse position no pin is lit by hovering, while the open thread's pin stays
    // lit.
    if (ImGui::IsMousePosValid()) pointer = UiVec2{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
    paint_comment_pins(ui, painter, pointer);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
    canvas_paint_flush(painter, draw);
    draw->PopClipRect();
}

}  // namespace zelto::shell
