/*
 * Follows pattern sources outwards from the new paints and returns an error text when one reaches
 * the layer or an ancestor of it. A queue holds the sources still to draw, and walking the subtree
 * under each adds the sources that its layers name. One visited set serves the whole check, so a
 * layer is followed at most once and the walk ends even if the document already holds a loop.
 */
#include "shared/props/pattern_guard.hpp"

#include <unordered_set>
#include <variant>

#include <fmt/format.h>

#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

void add_sources(std::span<const Paint> paints, std::vector<NodeId>& out) {
    for (const Paint& p : paints)
        if (const auto* pat = std::get_if<PatternPaint>(&p.kind)) out.push_back(pat->source);
}

}  // namespace

std::vector<NodeId> pattern_sources(std::span<const Paint> paints) {
    std::vector<NodeId> out;
    add_sources(paints, out);
    return out;
}

std::vector<NodeId> pattern_sources_of_node(const Node& n) {
    std::vector<NodeId> out;
    add_sources(n.fills(), out);
    add_sources(n.strokes(), out);
    if (const auto* t = n.as<TextData>()) {
        if (t->style.fills) add_sources(*t->style.fills, out);
        for (const StyleRun& run : t->runs)
            if (run.style.fills) add_sources(*run.style.fills, out);
    }
    return out;
}

std::optional<std::string> pattern_chain_error(const Document& doc, NodeId id, std::span<const NodeId> sources) {
    if (sources.empty()) return std::nullopt;
    // Drawing any of these draws the layer, and with it the new pattern.
    std::unordered_set<NodeId> holders{id};
    for (NodeId a : doc_ancestor_ids(doc, id)) holders.insert(a);

    std::unordered_set<NodeId> walked;  // layers whose own paints were already followed
    std::vector<std::pair<NodeId, NodeId>> queue;  // (source to draw, the first source of its chain)
    for (NodeId s : sources) queue.emplace_back(s, s);
    std::vector<NodeId> stack;
    for (std::size_t qi = 0; qi < queue.size(); ++qi) {
        // Copied, not referenced: the `emplace_back` below can move the queue's storage while
        // `src` and `first` are still in use.
        const auto [src, first] = queue[qi];
        // Tested before the visited set, so that a source leading back to the layer is reported
        // and not skipped.
        if (holders.contains(src)) {
            if (src == id && first == id)
                return fmt::format("layer {} can't be the source of its own pattern fill", id);
            if (src == first)
                return fmt::format("pattern source {} contains layer {}: the pattern would draw itself", src, id);
            return fmt::format(
                "pattern source {} leads back to layer {} through other pattern fills: the pattern would draw itself",
                first, id);
        }
        if (walked.contains(src)) continue;
        stack.assign(1, src);
        while (!stack.empty()) {
            const NodeId cur = stack.back();
            stack.pop_back();
            if (!walked.insert(cur).second) continue;  // its subtree was followed before
            const Node* n = doc_node(doc, cur);
            // A source that is not in the document draws nothing to follow and is no error.
            if (!n) continue;
            // `first` travels along so the message names the paint's own source: if 3 gets source
            // 7, and a layer in 7 has a pattern of 9, which contains 3, the text names 7.
            for (NodeId next : pattern_sources_of_node(*n)) queue.emplace_back(next, first);
            for (NodeId c : n->children) stack.push_back(c);
        }
    }
    return std::nullopt;
}

std::optional<std::string> pattern_chain_error_in_subtree(const Document& doc, NodeId root) {
    for (NodeId id : doc_subtree_ids(doc, root)) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        const auto sources = pattern_sources_of_node(*n);
        if (sources.empty()) continue;
        // Stops at the first layer whose chain loops, so later ones are not reported.
        if (auto err = pattern_chain_error(doc, id, sources)) return err;
    }
    return std::nullopt;
}

}  // namespace zelto
