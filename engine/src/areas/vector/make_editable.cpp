/*
 * Turns shapes into vector layers and opens an edit session on them. vec_edit_begin goes through
 * the requested ids, lets vec_make_editable convert those that are not vectors yet, and collects
 * the ones that worked. A layer that fails is skipped as long as another is accepted. The tab's
 * session, text edit and selection are replaced only after that loop, so a call that accepts
 * nothing leaves them alone.
 */
#include "areas/vector/make_editable.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/render/geometry.hpp"

namespace zelto {

namespace {

// Most target ids one entry looks at.
constexpr std::size_t kBeginMax = 500;

std::string_view kind_title(const Node& n) {
    if (n.is<PageKind>()) return "Page";
    if (n.is<FrameKind>()) return "Frame";
    if (n.is<GroupKind>()) return "Group";
    if (n.is<SectionKind>()) return "Section";
    if (n.is<TextData>()) return "Text";
    if (n.is<ComponentKind>()) return "Component";
    if (n.is<ComponentSetKind>()) return "Component set";
    if (n.is<InstanceKind>()) return "Instance";
    if (n.is<SliceKind>()) return "Slice";
    return doc_kind_name(n.kind);
}

// A text layer, for example, gives "Text layers can't be edited as vectors".
CmdError not_editable(const Node& n) {
    return CmdError::message(fmt::format("{} layers can't be edited as vectors", kind_title(n)));
}

}  // namespace

bool vec_convertible_kind(const Node& n) {
    return n.is<RectangleKind>() || n.is<EllipseKind>() || n.is<PolygonKind>() || n.is<StarKind>() ||
           n.is<LineKind>() || n.is<BooleanOpKind>();
}

bool vec_editable_kind(const Node& n) { return n.is<VectorKind>() || vec_convertible_kind(n); }

// Order matters here: the outline and the line flag are read while the node still has its old kind
// and operands, and only then is the node taken apart and given the network.
CmdStatus vec_make_editable(Document& doc, NodeId id) {
    const Node* cur = doc_node(doc, id);
    if (!cur) return std::unexpected(CmdError::no_such_node(id));
    if (cur->is<VectorKind>()) return {};
    if (!vec_convertible_kind(*cur)) return std::unexpected(not_editable(*cur));
    auto outline = render_node_path(doc, *cur, 0);
    if (!outline) return std::unexpected(CmdError::message("no outline"));
    const bool line = cur->is<LineKind>();
    VectorNetwork net = doc_network_from_path(outline->path);
    // A line encloses no area, so it keeps no regions. Other outlines carry their even-odd rule
    // over to each region, because under another rule overlapping contours could fill where the
    // shape had a hole.
    if (line) net.regions.clear();
    else if (outline->even_odd)
        for (Region& r : net.regions) r.winding = WindingRule::evenOdd;
    // A boolean group's operands are its outline now: they leave with the group's kind, so no
    // layer is left behind without a parent that draws it.
    const std::vector<NodeId> operands = cur->is<BooleanOpKind>() ? cur->children : std::vector<NodeId>{};
    // The loop runs over a copy of the ids, since removing a child can change the group's own
    // list. The pointer cur is not used after this point; the node is looked up again below.
    for (NodeId child : operands)
        if (auto r = doc_remove_node(doc, child); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    auto n = doc_node_mut(doc, id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    Node& node = **n;
    node.children.clear();
    // An open path has no inside or outside to align a stroke to, so it is centred.
    if (line) node.stroke_mut().align = StrokeAlignment::Center;
    node.set_corners(Corners{});
    node.kind = VectorKind{std::move(net)};
    return vec_fit_box_to_network(doc, id);
}

CmdResult vec_edit_begin(DocTab* tab, const std::vector<NodeId>& ids) {
    if (!tab) return std::unexpected(CmdError::no_document());
    std::vector<NodeId> accepted;
    std::optional<CmdError> first_failure;
    // Ids past the cap are ignored without an error, and duplicates count towards it.
    const std::size_t count = std::min(ids.size(), kBeginMax);
    for (std::size_t i = 0; i < count; ++i) {
        const NodeId id = ids[i];
        // Ids 5, 5, 7 give the accepted list 5, 7, so no layer enters the session twice.
        if (std::ranges::find(accepted, id) != accepted.end()) continue;
        // Only a conversion writes: entering on vector layers leaves the document as it was.
        const Node* n = doc_node(*tab->document, id);
        // The default value means success, so a layer that is already a vector passes through the
        // chain below untouched and is accepted.
        CmdStatus made;
        if (!n) made = std::unexpected(CmdError::no_such_node(id));
        else if (!vec_editable_kind(*n)) made = std::unexpected(not_editable(*n));
        else if (!n->is<VectorKind>()) made = vec_make_editable(doc_mut(*tab), id);
        if (made) accepted.push_back(id);
        else if (!first_failure) first_failure = made.error();
    }
    // Each id looked at is either accepted or leaves a failure, so the "select a shape" message is
    // reached only with an empty id list.
    if (accepted.empty()) {
        if (first_failure) return std::unexpected(*first_failure);
        return std::unexpected(cmd_error("vector.edit.begin", "select a shape"));
    }
    // The first accepted layer becomes the active one. Ids 4, 9, 12 give node 4 with 9 and 12 in
    // others.
    VectorEditSession s;
    s.node = accepted.front();
    for (std::size_t i = 1; i < accepted.size(); ++i) s.others.push_back({accepted[i], {}, {}});
    tab->vector_edit = std::move(s);
    tab->text_edit.reset();
    // Rejected ids drop out of the tab's selection here.
    engine_set_selection(*tab, accepted);
    Json layers = Json::array();
    for (NodeId id : accepted) layers.push_back(id);
    return Json{{"id", accepted.front()}, {"layers", std::move(layers)}};
}

}  // namespace zelto
