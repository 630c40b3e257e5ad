/*
 * Rebuilds the tab's document from the gesture's snapshot for each move of a drag: copy the
 * snapshot, edit the copy, then commit it. The line and property drags below supply only the edit.
 */
#include "areas/tools/pointer/gesture_reapply.hpp"

#include <cmath>
#include <numbers>

#include "zelto/document/tree_edit.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/layout/node_size.hpp"

namespace zelto {

namespace gesture_detail {

std::expected<Document, CmdError> working_copy(const DocTab* tab) {
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!tab->gesture) return std::unexpected(CmdError::message("no gesture in progress"));
    return Document(*tab->gesture->document);
}

void commit(Engine& e, DocTab& tab, Document work) {
    const GestureSnapshot& g = *tab.gesture;
    // Runs before the comparison, so derived data that is out of date cannot make an unchanged
    // document look different.
    engine_doc_reconcile(work, *g.document, engine_context(e));
    if (tab.selection == g.selection && engine_document_eq(work, *tab.document)) return;
    tab.document = doc_share(std::move(work));
    tab.selection = g.selection;
    // Runs once both the document and the selection are in place, so the two are checked against
    // each other.
    engine_tab_sanitize(tab);
    ++tab.revision;
}

}  // namespace gesture_detail

CmdStatus tool_drag_line(Engine& e, DocTab* tab, Point end, Point start, const PointerEvent& pointer, NodeId layer) {
    return engine_gesture_reapply(e, tab, [&](Document& doc) -> CmdStatus {
        double vx = end.x - start.x, vy = end.y - start.y;
        if (pointer.shift) {
            const double len = std::hypot(vx, vy);
            // Rounds to the nearest eighth of a turn: a drag of (10, 6) lies at about 31 degrees,
            // snaps to 45 and keeps its length of 11.66, giving about (8.25, 8.25).
            const double a = std::round(std::atan2(vy, vx) / (std::numbers::pi / 4)) * std::numbers::pi * 0.25;
            vx = std::cos(a) * len;
            vy = std::sin(a) * len;
        }
        const double a = std::atan2(vy, vx);
        // The matrix only rotates and moves, so the length is carried by the width alone. A zero
        // drag has angle 0 and gives an unrotated line of width 0.
        const Affine placed{{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), start.x, start.y}};
        if (auto ok = doc_set_world_transform(doc, layer, placed); !ok) return std::unexpected(cmd_error_from_doc(ok.error()));
        layout_node_set_size(doc, layer, std::hypot(vx, vy), 0);
        return {};
    });
}

CmdStatus tool_drag_set_props(Engine& e, DocTab* tab, NodeId layer, const Json& props) {
    return engine_gesture_reapply(e, tab, [&](Document& doc) { return cmd_apply_props("node.set", doc, layer, props, *engine_context(e).services()); });
}

}  // namespace zelto
