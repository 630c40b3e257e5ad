// Text on a path: putting a text layer on another layer's outline, its options, and taking it off.
#include <algorithm>

#include "text_cmds.hpp"
#include "text_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tab_selection.hpp"

namespace zelto {

namespace {

CmdError bad(std::string msg) { return CmdError::invalid_params("text.onPath", std::move(msg)); }

// An id that names no node counts as not text, so this both picks candidates and checks ids passed
// in the arguments.
bool is_text(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && n->is<KindBox<TextData>>();
}

}  // namespace

// Looks everything up and checks it in the current document first, and only then changes the tree:
// the text takes the path layer's place and the path layer is removed.
CmdResult cmd_text_on_path(const CmdCtx& ctx, const Json& args) {
    const Document& cur = *ctx.tab->document;
    const std::vector<NodeId> candidates = cmd_arg_target_ids(ctx.tab, args);
    std::optional<NodeId> text = cmd_arg_node_id_opt(args, "text");
    // An explicit `text` wins over the candidates and is not examined here. The check further down
    // covers both ways of naming it.
    if (!text)
        for (NodeId id : candidates)
            if (is_text(cur, id)) {
                text = id;
                break;
            }
    if (!text) return std::unexpected(bad("select a text layer and a path (or pass `text`)"));
    std::optional<NodeId> path = cmd_arg_node_id_opt(args, "path");
    // Without `path`, the first candidate that is neither the chosen text nor another text layer
    // is used.
    if (!path)
        for (NodeId id : candidates)
            if (id != *text && !is_text(cur, id)) {
                path = id;
                break;
            }
    if (!path) return std::unexpected(bad("select a path or shape too (or pass `path`)"));
    const Node* p = doc_node(cur, *path);
    if (!p) return std::unexpected(CmdError::no_such_node(*path));
    std::optional<BezPath> outline;
    // Vector layers build their outline from the network; other kinds use their general node path.
    // Either may come out empty, which is refused.
    if (const VectorKind* v = p->as<VectorKind>()) outline = doc_network_stroke_path(v->network);
    else outline = doc_node_path(*p);
    if (!outline || outline->empty()) return std::unexpected(bad("that layer has no path"));
    // This also catches one layer named as both, where removing the path would remove the text
    // with it.
    if (!is_text(cur, *text) || doc_is_ancestor_or_self(cur, *path, *text))
        return std::unexpected(bad("`text` must be a text layer outside the path layer"));
    if (!p->parent) return std::unexpected(bad("pages have no path"));
    // Copied out while the path layer still exists. `p` and `cur` refer to the document before the
    // edit and are not used once it is taken for writing.
    const NodeId parent = *p->parent;
    const std::optional<std::uint64_t> index = doc_parent_index(cur, *path);
    const Affine transform = p->transform;
    const double width = p->width, height = p->height;
    const std::string d = path_to_svg(*outline, true);
    // Kept within 0..1: 1.4 becomes 1, and a missing value means 0.
    double start = std::clamp(cmd_arg_number_opt(args, "start").value_or(0.0), 0.0, 1.0);
    const bool flip = cmd_arg_bool_opt(args, "flip").value_or(false);
    Document& doc = ctx.doc();
    // The move comes before the removal because `index` is the path layer's position in a tree
    // that still contains it.
    if (auto r = doc_move_node(doc, *text, parent, index); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    if (auto r = doc_remove_node(doc, *path); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    // The text takes over the transform and size of the removed layer along with its outline. The
    // unchecked `as_mut` relies on the `is_text` test above.
    auto t = doc_node_mut(doc, *text);
    if (!t) return std::unexpected(cmd_error_from_doc(t.error()));
    (*t)->transform = transform;
    (*t)->width = width;
    (*t)->height = height;
    (*t)->as_mut<TextData>()->path = TextPath{d, start, flip};
    // The removed path layer may have been selected, so the selection is replaced by the text
    // alone.
    engine_set_selection(*ctx.tab, {*text});
    Json out = Json::object();
    out["id"] = Json(static_cast<std::uint64_t>(*text));
    return out;
}

CmdResult cmd_text_path_options(const CmdCtx& ctx, const Json& args) {
    std::optional<double> start;
    std::optional<bool> flip;
    if (args.is_object()) {
        if (auto n = cmd_arg_number_opt(args, "start")) start = std::clamp(*n, 0.0, 1.0);
        flip = cmd_arg_bool_opt(args, "flip");
    }
    return text_layer_frame(ctx, args, [&](TextData& t) {
        // A text without a path is left alone but still counts as reached, so the command succeeds
        // on it. An option that was not given keeps its current value.
        if (!t.path) return;
        if (start) t.path->start = *start;
        if (flip) t.path->flip = *flip;
    });
}

CmdResult cmd_text_remove_from_path(const CmdCtx& ctx, const Json& args) {
    return text_layer_frame(ctx, args, [](TextData& t) {
        if (!t.path) return;
        t.path.reset();
        // Reset only for a layer that had a path; its width and height had been copied from the
        // path layer.
        t.auto_resize = AutoResize::widthAndHeight;
    });
}

}  // namespace zelto
