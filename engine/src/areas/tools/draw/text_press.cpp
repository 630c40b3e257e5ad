// The Text tool's press: the caret in the edited text, editing an existing text, or a new one.
#include <cmath>

#include "areas/tools/pointer/pointer_common.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/text_edit.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "zelto/engine/tools/caret.hpp"
#include "zelto/engine/tools/pick.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "areas/tools/draw/text_defaults.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/text/text_metrics.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {

using namespace pointer_detail;

// Answers a press of the Text tool in a fixed order: inside the text being edited it moves the
// caret, on another text it starts editing that one, and elsewhere it makes a new text and edits
// it. The first two start a `TextSelect` drag, so moving on selects characters. The new text is
// built inside a gesture opened before the document is changed, and each failure after that
// cancels the gesture before returning.
CmdStatus tool_text_press(Engine& e, DocTab* tab, const PointerEvent& ev) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Point p = page_point(ev);
    const double z = zoom_of(ev);
    if (tab->text_edit) {
        const NodeId t = tab->text_edit->node;
        auto b = doc_node_world_bounds(*tab->document, t);
        // The right and bottom edges are outside, so a press exactly on `x1` ends the edit.
        if (b && b->x0 <= p.x && p.x < b->x1 && b->y0 <= p.y && p.y < b->y1) {
            auto caret = tool_text_caret_at(*tab, t, p.x, p.y);
            if (!caret) return std::unexpected(caret.error());
            if (auto r = text_edit_set_caret(e, tab, *caret, ev.shift); !r) return r;
            drag_start(e, tab, drag::TextSelect{t});
            return {};
        }
        // There is no return on success: the same press goes on to pick another text or make one.
        if (auto r = text_edit_end(e, tab); !r) return r;
    }
    if (!is_finite(p)) return std::unexpected(CmdError::message("the pointer is not on the canvas"));
    // The tolerance is 2 screen pixels in page units, 0.5 at zoom 4.
    if (auto hit = tool_pick_layer_at(e, tab, *tab->document, tab->page, p.x, p.y, 2 / z)) {
        const Node* n = doc_node(*tab->document, *hit);
        if (n && n->is<KindBox<TextData>>()) {
            auto caret = tool_text_caret_at(*tab, *hit, p.x, p.y);
            if (!caret) return std::unexpected(caret.error());
            if (auto r = text_edit_begin(e, tab, *hit, *caret, false); !r) return r;
            drag_start(e, tab, drag::TextSelect{*hit});
            return {};
        }
    }
    const Document& cur = *tab->document;
    NodeId parent = tab->page;
    // Children are tried from last to first, so the later sibling wins where containers overlap;
    // with no container under the point, the page stays the parent.
    if (const Node* page = doc_node(cur, tab->page))
        for (auto it = page->children.rbegin(); it != page->children.rend(); ++it)
            if (auto found = engine_pick_container_at(cur, *it, p.x, p.y, {}, 0, false)) {
                parent = *found;
                break;
            }
    // Checked before the gesture opens, so a parent whose transform has no inverse leaves nothing
    // to cancel.
    const auto inverse = parent_world(cur, parent).inverse();
    if (!inverse) return std::unexpected(CmdError::message("the parent cannot hold a text"));
    // The new layer is part of the editing gesture, which the session adopts: an empty text leaves
    // nothing behind.
    auto token = engine_gesture_begin(e, *tab, "Edit text", kTextEditOwner);
    if (!token) return std::unexpected(token.error());
    Document& doc = doc_mut(*tab);
    auto id = doc_alloc_node_id(doc);
    if (!id) {
        (void)engine_gesture_cancel(e, *token);
        return std::unexpected(cmd_error_from_doc(id.error()));
    }
    Node rec = doc_node_new_owned(*id, KindBox<TextData>{}, "Text", 1, 14);
    // The 7 is half of the 14 the record is made with, so the press falls at mid height. Rounding
    // is done in page units, before the change to the parent's space: (10.4, 20.2) gives (10, 13).
    const Point origin = inverse->apply({std::round(p.x), std::round(p.y - 7)});
    const Affine& inv = *inverse;
    // Taking the inverse's linear part cancels the parent's rotation and scale, so the text starts
    // upright and unscaled on the page.
    rec.transform = Affine{{inv.a(), inv.b(), inv.c(), inv.d(), origin.x, origin.y}};
    if (auto fills = tool_default_text_fills(doc, parent))
        if (TextData* t = rec.as_mut<TextData>()) t->style.fills = std::move(*fills);
    if (auto size = text_auto_size(rec)) {
        // An empty text can measure narrower than 1, so the width is held at 1 or more.
        rec.width = std::max(size->first, 1.0);
        rec.height = size->second;
    }
    if (auto r = doc_insert_node(doc, std::move(rec), parent); !r) {
        (void)engine_gesture_cancel(e, *token);
        return std::unexpected(cmd_error_from_doc(r.error()));
    }
    tab->selection = {*id};
    engine_tab_sanitize(*tab);
    ++tab->revision;
    if (auto r = text_edit_begin(e, tab, *id, 0, true); !r) {
        (void)engine_gesture_cancel(e, *token);
        return r;
    }
    // Reached only when editing has begun; a failed press leaves the Text tool active.
    if (!e.prefs().keep_tool) engine_tools(e).active = tool_kind::Move;
    return {};
}

}  // namespace zelto
