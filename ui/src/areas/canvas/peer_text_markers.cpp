// Peers' text selections, carets and name tags on the canvas.
#include "canvas/peer_text_markers.hpp"

#include <imgui.h>

#include <algorithm>

#include "zelto/codec/change_codec.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/live_state.hpp"
#include "canvas/draw/text_points.hpp"
#include "canvas/overlays/text_edit.hpp"
#include "zelto/ui/live/presence.hpp"
#include "zelto/ui/live/texts.hpp"
#include "zelto/ui/state/live.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Rounds to the nearest quarter: 255 becomes 64, the same as the tint's alpha, so the colour is
// already scaled by its opacity.
std::uint8_t quarter(std::uint8_t c) { return static_cast<std::uint8_t>(std::min(255.0, c * 0.25 + 0.5)); }

}  // namespace

// Gives at most one marker for each presence, with points already in screen space. A presence is
// passed over unless it is editing a text layer that can be laid out here.
std::vector<PeerTextMarker> live_text_marker_list(WindowFrame wf, const LiveSession& session, const DocTab& tab) {
    std::vector<PeerTextMarker> out;
    if (!tab.document) return out;
    const Document& doc = *tab.document;
    for (const auto& [client, presence] : session.presences) {
        if (!presence || !presence->editing_text) continue;
        const auto peer = session.peers.find(client);
        // Name and colour come from the peer entry, so a presence without one cannot be drawn.
        if (peer == session.peers.end()) continue;
        const EditingText& edit = *presence->editing_text;
        // A peer editing on another page gets no marker on this one.
        if (!doc_is_ancestor_or_self(doc, tab.page, edit.node)) continue;
        const Node* n = doc_node(doc, edit.node);
        const TextData* text = n ? n->as<TextData>() : nullptr;
        if (!text) continue;
        const auto laid = canvas_text_layer(doc, edit.node);
        if (!laid) continue;
        // The session counts in the text's bytes, as the local editor sends them.
        const std::uint64_t end = text->characters.size();
        PeerTextMarker m;
        m.color = live_person_color(peer->second.color);
        m.tint = UiColor{quarter(m.color.r), quarter(m.color.g), quarter(m.color.b), 64};
        // A peer's offsets can run past the local text. With 10 bytes here, a selection of 4 to 15
        // is cut to 4 to 10, while 12 to 15 or an empty one gives no quads.
        if (edit.selection && edit.selection->first < std::min(edit.selection->second, end))
            m.selection = ui_text_selection_on_canvas(laid->geometry, wf, edit.selection->first,
                                                      std::min(edit.selection->second, end));
        m.caret = ui_caret_on_canvas(laid->geometry, wf, std::min(edit.caret, end), tab.viewport.zoom);
        const bool same = tab.text_edit && tab.text_edit->node == edit.node;
        // The longer tag appears when the local user has the same layer open for editing.
        m.tag = same ? peer->second.name + " is " + "editing this text" : peer->second.name;
        out.push_back(std::move(m));
    }
    return out;
}

void live_text_markers(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    // The window draw list below needs a current ImGui context.
    if (!ImGui::GetCurrentContext()) return;
    const DocTab* tab = wf.tab();
    if (!tab) return;
    const std::vector<PeerTextMarker> markers = live_text_marker_list(wf, live_open_session(wf.app, wf.window), *tab);
    if (markers.empty()) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The clip is intersected with the one in force and needs the matching pop below, so the early
    // returns all come before it.
    draw->PushClipRect(ImVec2(canvas.x0, canvas.y0), ImVec2(canvas.x1, canvas.y1), true);
    for (const PeerTextMarker& m : markers) {
        const ImU32 tint = ui_color_to_toolkit(m.tint);
        for (const auto& q : m.selection)
            draw->AddQuadFilled(ImVec2(q[0].x, q[0].y), ImVec2(q[1].x, q[1].y), ImVec2(q[2].x, q[2].y),
                                ImVec2(q[3].x, q[3].y), tint);
        draw->AddLine(ImVec2(m.caret[0].x, m.caret[0].y), ImVec2(m.caret[1].x, m.caret[1].y),
                      ui_color_to_toolkit(m.color), 2);
        // The smaller coordinates of both caret ends are used because a rotated layer can put the
        // caret's top below its bottom: ends (50, 80) and (40, 60) place the tag at (39, 58).
        ui_paint_name_tag(ctx, draw, std::min(m.caret[0].x, m.caret[1].x) - 1, std::min(m.caret[0].y, m.caret[1].y) - 2,
                          TagAnchor::min, TagAnchor::max, m.tag, m.color);
    }
    draw->PopClipRect();
}

}  // namespace zelto::shell
