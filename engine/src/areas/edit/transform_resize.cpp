// transform.resize: a new width and height while one anchor point of each layer's box stays put.
// frame.swapOrientation and transform.nudgeSize run the same handler with lists they build.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "transform.hpp"
#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "shared/props/node_resize.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

constexpr std::array<std::string_view, 9> kAnchors = {"tl", "t", "tr", "l", "c", "r", "bl", "b", "br"};

// The anchor's fractions of the layer's own box; the top-left corner for a missing or unknown name.
Point anchor_fractions(const std::optional<std::string>& name) {
    if (name)
        for (std::size_t i = 0; i < kAnchors.size(); ++i)
            if (ascii_iequal(*name, kAnchors[i])) return {static_cast<double>(i % 3) / 2, static_cast<double>(i / 3) / 2};
    return {0, 0};
}

// After a group scaled its content, every number below it must still be one a file can hold.
bool subtree_finite(const Document& doc, NodeId id) {
    for (NodeId sub : doc_subtree_ids(doc, id)) {
        const Node* n = doc_node(doc, sub);
        if (n && (!n->transform.is_finite() || !std::isfinite(n->width) || !std::isfinite(n->height))) return false;
    }
    return true;
}

}  // namespace

CmdResult cmd_transform_resize(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "transform.resize";
    auto targets = ctx.target_ids(kCmd, args);
    if (!targets) return std::unexpected(targets.error());
    const Point frac = anchor_fractions(cmd_arg_str_opt(args, "anchor"));
    // A size that doesn't read (or true) is refused rather than left as it was.
    const auto given_w = cmd_arg_number_given(kCmd, args, "width");
    if (!given_w) return std::unexpected(given_w.error());
    const auto given_h = cmd_arg_number_given(kCmd, args, "height");
    if (!given_h) return std::unexpected(given_h.error());
    const std::optional<double> width = *given_w, height = *given_h;
    Document& doc = ctx.doc();
    // The argument an overflow is blamed on: the size that was given (width first).
    const std::string_view size_key = width ? "width" : "height";
    for (NodeId id : *targets) {
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        const double w0 = n->width, h0 = n->height;
        const Affine t0 = n->transform;
        const double w = std::max(width.value_or(w0), 0.0);
        const double h = std::max(height.value_or(h0), 0.0);
        const bool section = n->is<SectionKind>();
        const bool scales_children = n->is<GroupKind>() || n->is<BooleanOpKind>();
        std::vector<std::pair<NodeId, Affine>> kept;
        if (section)
            for (NodeId c : n->children) kept.emplace_back(c, doc_node_world_transform(doc, c));
        if (auto ok = cmd_node_resize(doc, id, w, h); !ok) return std::unexpected(ok.error());
        Node* m = doc_node_mut_opt(doc, id);
        const Point before = t0.apply({frac.x * w0, frac.y * h0});
        const Point after = m->transform.apply({frac.x * w, frac.y * h});
        const double e_new = m->transform.e() + before.x - after.x;
        const double f_new = m->transform.f() + before.y - after.y;
        if (auto ok = cmd_check_finite(kCmd, size_key, {e_new, f_new, m->width, m->height}); !ok)
            return std::unexpected(ok.error());
        m->transform.m[4] = e_new;
        m->transform.m[5] = f_new;
        if (width) m->child_layout_mut().sizing_h = Sizing::fixed;
        if (height) m->child_layout_mut().sizing_v = Sizing::fixed;
        if (auto* text = m->as_mut<TextData>()) text->auto_resize = height ? AutoResize::none : AutoResize::height;
        if (scales_children && !subtree_finite(doc, id))
            return std::unexpected(cmd_check_finite(kCmd, size_key, {INFINITY}).error());
        for (const auto& [child, world] : kept)
            if (auto ok = doc_set_world_transform(doc, child, world); !ok)
                return std::unexpected(cmd_error_from_doc(ok.error()));
    }
    return cmd_ok();
}

}  // namespace zelto
