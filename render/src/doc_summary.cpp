/*
 * Gathers the document-wide summary in two steps: each layer's contribution is worked out alone,
 * then all contributions are folded into one result. render_doc_summary walks every record each
 * time. The shared variant looks for a stored version with the same node tree and font generation,
 * and otherwise derives a new one from the version stored last. The store is shared by all threads
 * and guarded by its mutex, which is not held while a summary is being built.
 */
#include "doc_summary.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "zelto/render/bounds.hpp"
#include "zelto/text/layout_cache.hpp"

namespace zelto {

namespace {

// Keys beyond this many changed records make a fresh walk cheaper than following them.
constexpr std::uint64_t kSummaryUpdateLimit = 4096;
constexpr std::size_t kSummaryVersions = 4;

// What one layer adds to the summary; layers that add nothing have no entry.
struct SummaryPart {
    double reach = 0;
    bool grain = false;
    std::vector<NodeId> pattern_sources;
};

// Looks only at the layer's own record, never at its ancestors or the fonts, which is what lets a
// part be carried over to another version. Hidden effects are left out of grain, while pattern
// paints are listed whether visible or not.
std::optional<SummaryPart> summary_part_of(const Node& n) {
    SummaryPart p;
    for (const Effect& e : n.effects()) {
        p.reach = std::max(p.reach, render_effect_backdrop_reach(e));
        p.grain |= e.visible && (std::holds_alternative<Noise>(e.kind) || std::holds_alternative<Texture>(e.kind));
    }
    for (const auto* list : {&n.fills(), &n.strokes()})
        for (const Paint& paint : *list)
            if (const auto* pat = std::get_if<PatternPaint>(&paint.kind)) p.pattern_sources.push_back(pat->source);
    if (p.reach > 0 || p.grain || !p.pattern_sources.empty()) return p;
    return std::nullopt;
}

// One version's parts, in id order, with the version held so its chunks can't be written in place.
struct SummaryParts {
    NodeMap nodes;
    std::uint64_t fonts = 0;  // a text's box follows the fonts at hand
    std::map<NodeId, SummaryPart> parts;
    std::shared_ptr<const RenderSummary> summary;
};

// A removed layer (null) and one that no longer adds anything both lose their entry, so updating
// by changes gives the same map as a fresh walk.
void summary_parts_set(std::map<NodeId, SummaryPart>& parts, NodeId id, const Node* n) {
    auto part = n ? summary_part_of(*n) : std::nullopt;
    if (part) parts.insert_or_assign(id, std::move(*part));
    else parts.erase(id);
}

std::shared_ptr<const RenderSummary> summary_from_parts(const Document& doc,
                                                        const std::map<NodeId, SummaryPart>& parts) {
    auto s = std::make_shared<RenderSummary>();
    for (const auto& [id, part] : parts) {
        s->backdrop_reach = std::max(s->backdrop_reach, part.reach);
        // The box follows the layer's ancestors, which may change without the layer: found anew.
        if (part.grain)
            if (auto b = render_node_page_bounds(doc, id)) s->effect_boxes.push_back(*b);
        // A source used by several paints is listed once for each use.
        s->pattern_sources.insert(s->pattern_sources.end(), part.pattern_sources.begin(), part.pattern_sources.end());
    }
    return s;
}

// Process-wide, like the page indexes: the versions drawn last, newest last.
struct SummaryStore {
    std::mutex mu;
    std::vector<std::shared_ptr<const SummaryParts>> versions;
};

SummaryStore& summary_store() {
    static SummaryStore s;
    return s;
}

std::map<NodeId, SummaryPart> summary_parts_walk(const Document& doc) {
    std::map<NodeId, SummaryPart> parts;
    for (const auto& [id, ref] : doc.nodes)
        if (ref) summary_parts_set(parts, id, &*ref);
    return parts;
}

// prev may have been made with other fonts: parts do not depend on them, and the boxes, which do,
// are worked out again in summary_from_parts.
std::shared_ptr<const SummaryParts> summary_parts_make(const Document& doc, std::uint64_t fonts,
                                                       const SummaryParts* prev) {
    auto made = std::make_shared<SummaryParts>();
    made->nodes = doc.nodes;
    made->fonts = fonts;
    std::optional<std::vector<NodeId>> changed;
    // Records are compared by address, so a replaced record counts as changed even if its content
    // is equal. Without a list of changes, the whole document is walked.
    if (prev)
        changed = prev->nodes.diff(doc.nodes, kSummaryUpdateLimit,
                                   [](const NodeRef& a, const NodeRef& b) { return a.get() == b.get(); });
    if (changed) {
        // Copied, because prev is shared and may be in use by other threads.
        made->parts = prev->parts;
        for (NodeId id : *changed) summary_parts_set(made->parts, id, doc_nodes_get(doc.nodes, id));
    } else {
        made->parts = summary_parts_walk(doc);
    }
    made->summary = summary_from_parts(doc, made->parts);
    return made;
}

}  // namespace

RenderSummary render_doc_summary(const Document& doc) { return *summary_from_parts(doc, summary_parts_walk(doc)); }

std::shared_ptr<const RenderSummary> render_doc_summary_shared(const Document& doc) {
    const std::uint64_t fonts = text_font_generation();
    SummaryStore& s = summary_store();
    std::shared_ptr<const SummaryParts> prev;
    {
        std::lock_guard lock(s.mu);
        const auto it = std::ranges::find_if(
            s.versions, [&](const std::shared_ptr<const SummaryParts>& v) { return v->fonts == fonts && v->nodes.same_tree(doc.nodes); });
        if (it != s.versions.end()) return (*it)->summary;
        if (!s.versions.empty()) prev = s.versions.back();
    }
    // Built with the lock released, so a long walk does not hold up other callers; prev stays
    // alive through its shared pointer even if its entry is dropped meanwhile.
    auto made = summary_parts_make(doc, fonts, prev.get());
    std::lock_guard lock(s.mu);
    // A hit does not reorder the list, so the entry dropped is the one stored earliest. Callers
    // still holding its summary keep it alive.
    if (s.versions.size() >= kSummaryVersions) s.versions.erase(s.versions.begin());
    s.versions.push_back(made);
    return made->summary;
}

}  // namespace zelto
