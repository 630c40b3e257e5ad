/*
 * Works out which text a command acts on and applies the caller's edit to it. Both frames ask for
 * the tab's editing range first and read target ids from the arguments only when there is none.
 * Writes go through the mutable document of the tab, and where the result is reconciled, a pointer
 * to the earlier document is taken before that. The style test reads the same editing range
 * without writing, so a toggle can settle its direction before it calls a frame.
 */
#include "text_frames.hpp"

#include <algorithm>
#include <unordered_set>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_context.hpp"
#include "core/post_edit.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/props/text_props.hpp"
#include "zelto/engine/text_edit.hpp"

namespace zelto {

std::size_t text_each_in_subtrees(Document& doc, const std::vector<NodeId>& targets,
                                  const std::function<void(TextData&)>& edit) {
    // With a frame and a text inside it both named, the text comes up twice. The set lets the edit
    // run once, which matters for edits that add or scale rather than assign.
    std::unordered_set<NodeId> seen;
    std::size_t texts = 0;
    for (NodeId target : targets)
        for (NodeId id : doc_subtree_ids(doc, target)) {
            if (!seen.insert(id).second) continue;
            auto n = doc_node_mut(doc, id);
            // An id that gives no node is skipped, not reported. Callers learn only from a count
            // of 0 that nothing was reached.
            if (!n) continue;
            if (TextData* t = (*n)->as_mut<TextData>()) {
                edit(*t);
                ++texts;
            }
        }
    return texts;
}

CmdError text_none_targeted() {
    // Named as the target errors of these frames name it.
    return CmdError::invalid_params("text", "`ids`: no text layer is named or inside one named");
}

namespace {

// The command's tab's editing range, when it is editing text.
std::optional<TextEditRange> frame_edit_range(const CmdCtx& ctx) {
    // A result implies a tab, so callers may dereference `ctx.tab` once they hold a range.
    return ctx.tab ? text_edit_range(ctx.engine, ctx.tab->id) : std::nullopt;
}

}  // namespace

CmdResult text_range_frame(const CmdCtx& ctx, const Json& args, const TextStyleEdit& edit) {
    if (auto r = frame_edit_range(ctx)) {
        DocTab& tab = *ctx.tab;
        // Taken ahead of `doc_mut`, because the reconcile compares the edited document with this
        // one.
        const DocPtr before = tab.document;
        Document& doc = doc_mut(tab);
        auto n = doc_node_mut(doc, r->node);
        if (!n) return std::unexpected(CmdError::no_such_node(r->node));
        if (TextData* t = (*n)->as_mut<TextData>()) {
            // A caret styles the whole layer: 3..3 in a text of 10 characters becomes 0..10, while
            // 3..5 styles just two characters.
            if (r->start == r->end) text_range_set_style(*t, 0, doc_text_char_count(*t), edit);
            else text_range_set_style(*t, r->start, r->end, edit);
        }
        engine_doc_reconcile(doc, *before, engine_context(ctx.engine));
        return cmd_ok();
    }
    auto ids = cmd_target_ids("text", ctx.tab, args);
    if (!ids) return std::unexpected(ids.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!text_each_in_subtrees(doc_mut(*tab), *ids,
                               [&](TextData& t) { text_range_set_style(t, 0, doc_text_char_count(t), edit); }))
        return std::unexpected(text_none_targeted());
    return cmd_ok();
}

CmdResult text_layer_frame(const CmdCtx& ctx, const Json& args, const TextLayerEdit& edit) {
    std::vector<NodeId> targets;
    if (auto r = frame_edit_range(ctx)) {
        // While text is edited, ids in the arguments are not read, and the edit gets the whole
        // layer however little of it is selected.
        targets.push_back(r->node);
    } else {
        auto ids = cmd_target_ids("text", ctx.tab, args);
        if (!ids) return std::unexpected(ids.error());
        targets = std::move(*ids);
    }
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const DocPtr before = tab->document;
    Document& doc = doc_mut(*tab);
    if (!text_each_in_subtrees(doc, targets, edit)) return std::unexpected(text_none_targeted());
    engine_doc_reconcile(doc, *before, engine_context(ctx.engine));
    return cmd_ok();
}

namespace {

const TextStyle& style_at(const TextData& t, std::uint64_t i) {
    // Run ends are exclusive: a run 2..5 covers 2, 3 and 4. A position outside the runs has the
    // layer's base style.
    for (const StyleRun& r : t.runs)
        if (r.start <= i && i < r.end) return r.style;
    return t.style;
}

}  // namespace

bool text_all_styles_pass(const CmdCtx& ctx, const Json& args, const std::function<bool(const TextStyle&)>& test) {
    const DocTab* tab = ctx.tab;
    if (!tab) return false;
    const Document& doc = *tab->document;
    if (auto r = frame_edit_range(ctx)) {
        const Node* n = doc_node(doc, r->node);
        const TextData* t = n ? n->as<TextData>() : nullptr;
        if (!t) return false;
        std::uint64_t a = r->start, b = r->end;
        // A caret is widened just as `text_range_frame` widens it, so the test and the edit that
        // follows cover the same characters.
        if (a == b) {
            a = 0;
            b = doc_text_char_count(*t);
        }
        // By runs, not characters: each stretch between run bounds has one style.
        std::vector<std::uint64_t> cuts{a, std::max(b, a + 1)};
        // For 2..8 and a run 4..12 the cuts are 2, 4 and 8, and the styles at 2 and 4 are tested.
        // An empty text still has the cuts 0 and 1, so one style is tested.
        for (const StyleRun& run : t->runs) {
            if (run.start > a && run.start < b) cuts.push_back(run.start);
            if (run.end > a && run.end < b) cuts.push_back(run.end);
        }
        std::ranges::sort(cuts);
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
            if (!test(style_at(*t, cuts[i]))) return false;
        return true;
    }
    // Here the named layers are not searched for texts inside them: one that is not text itself
    // makes the answer false.
    for (NodeId id : cmd_arg_target_ids(tab, args)) {
        const Node* n = doc_node(doc, id);
        const TextData* t = n ? n->as<TextData>() : nullptr;
        if (!t) return false;
        for (const TextStyleSpan& s : doc_text_style_spans(*t))
            if (!test(*s.style)) return false;
    }
    return true;
}

}  // namespace zelto
