// The presence sender: this app's page, view, selection, pointer and text edit for one session, sent
// only when it differs from what went last; it also notices the user leaving a followed view.
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "live/live_presence_send.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/net_link.hpp"

namespace zelto {

namespace {


// Builds a session's presence from the active tab and sends it when it differs from the one
// recorded in sent_presence. Before that, live_send_presence_of ends a follow if the origin tab
// has left the followed view. That test allows a small tolerance, 1e-9 for values up to 1 and in
// proportion above, so rounding doesn't count as a move. The comparison of presences is exact
// instead.
bool views_near(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}); }

bool moved_from_followed_view(std::span<const DocTab> tabs, const LiveSession& s) {
    if (!s.follow_view || !s.origin_tab) return false;
    // The origin tab is looked up among the given tabs, not taken from the active one, so it is
    // checked in the background too. A tab that is gone counts as not moved.
    const auto it = std::ranges::find_if(tabs, [&](const DocTab& t) { return t.id == *s.origin_tab; });
    if (it == tabs.end()) return false;
    const FollowView& f = *s.follow_view;
    return f.page != it->page || !views_near(f.x, it->viewport.cx) || !views_near(f.y, it->viewport.cy) ||
           !views_near(f.zoom, it->viewport.zoom);
}

bool presence_same_cursor(const std::optional<PresenceCursor>& a, const std::optional<PresenceCursor>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->page == b->page && a->x == b->x && a->y == b->y);
}

bool presence_same_viewport(const std::optional<PresenceViewport>& a, const std::optional<PresenceViewport>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->page == b->page && a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

bool presence_same_text(const std::optional<EditingText>& a, const std::optional<EditingText>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->node == b->node && a->caret == b->caret && a->selection == b->selection);
}

}  // namespace

PeerPresence live_build_presence(const LiveSession& s, const DocTab* tab) {
    PeerPresence p;
    // When another tab comes to the front, this empty presence differs from the filled one sent
    // before and so goes out once.
    if (!tab || !s.origin_tab || *s.origin_tab != tab->id) return p;
    const NodeId page = tab->page;
    // A NaN is unequal to itself, so a presence holding one would look changed at every call and
    // be sent each time.
    if (s.cursor && std::isfinite(s.cursor->first) && std::isfinite(s.cursor->second))
        p.cursor = PresenceCursor{page, s.cursor->first, s.cursor->second};
    const std::size_t n = std::min(tab->selection.size(), kPresenceMaxSelection);
    p.selection = std::vector<NodeId>(tab->selection.begin(), tab->selection.begin() + static_cast<std::ptrdiff_t>(n));
    const Viewport& v = tab->viewport;
    // The floor keeps a zoom of zero from dividing by zero. With cx 100, vw 800 and zoom 2, the
    // width is 400 and the left edge 100 - 200 = -100.
    const double z = std::max(v.zoom, 1e-9);
    const double w = v.vw / z, h = v.vh / z;
    const double left = v.cx - v.vw * 0.5 / z, top = v.cy - v.vh * 0.5 / z;
    if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h) && std::isfinite(left) && std::isfinite(top))
        p.viewport = PresenceViewport{page, left, top, w, h};
    if (const auto& t = tab->text_edit) {
        EditingText text{t->node, t->caret, std::nullopt};
        // The range is stored low end first: caret 3 and anchor 7 give 3 to 7. An empty range is
        // left out.
        if (t->caret != t->anchor) text.selection = std::pair{std::min(t->caret, t->anchor), std::max(t->caret, t->anchor)};
        p.editing_text = text;
    }
    return p;
}

bool live_presence_equal(const PeerPresence& a, const PeerPresence& b) {
    return presence_same_cursor(a.cursor, b.cursor) && a.selection == b.selection && presence_same_viewport(a.viewport, b.viewport) &&
           presence_same_text(a.editing_text, b.editing_text);
}

void live_send_presence_of(LiveSession& s, std::span<const DocTab> tabs, const DocTab* active, NetworkLink* link) {
    if (!std::holds_alternative<live_status::Live>(s.status)) return;
    if (moved_from_followed_view(tabs, s)) {
        s.follow_view.reset();
        s.follow.reset();
    }
    PeerPresence presence = live_build_presence(s, active);
    // A session with nothing recorded yet sends its first presence even if it is empty.
    if (s.sent_presence && live_presence_equal(*s.sent_presence, presence)) return;
    if (link) link->send_presence(s.id, presence);
    // Recording comes after the send because it moves the presence away.
    s.sent_presence = std::make_shared<const PeerPresence>(std::move(presence));
}

}  // namespace zelto
