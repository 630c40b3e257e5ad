// The record of instances built from their main's current state, which spares the sync after the
// command a second build of an instance whose main is new in it, and the post-edit pass its stages
// over the layers of an instance built from a main the command left alone.
#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "comp_sync.hpp"
#include "core/engine_caches.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/var_modes.hpp"
#include "zelto/engine/components/comp_build.hpp"

namespace zelto {

struct CompBuiltCache {
    struct Entry {
        NodeId instance = 0;
        NodeId main = 0;
        // The instance's layers, then the main's, each in preorder.
        std::vector<NodeRef> records;
        std::size_t instance_layers = 0;  // how many of `records` are the instance's
        // The main, which has no properties, was not written in the command before the build (its
        // layers are then not held): while the command writes none of it, every copy below the
        // instance is its main layer as the last post-edit pass left it.
        bool from_settled_main = false;
        // Found so by this edit's post-edit pass, which leaves its layers out.
        bool settled = false;
    };
    // An instance as built from a main that builds from its own layers alone, and the main's layers
    // then: kept past the command, so a later instance of the main while it is still those (or
    // equal) layers is a copy of this one instead of a build.
    struct Kept {
        NodeId main = 0;
        std::vector<NodeRef> main_layers;  // preorder
        std::vector<NodeRef> layers;       // the instance's, preorder
        // The last instance copied from this one while the main was current: its note keeps this.
        NodeId last_copy = 0;
    };
    std::vector<Entry> entries;
    std::vector<Kept> kept;
    std::uint64_t copies = 0;
};

namespace {

// Entries beyond this are dropped oldest first: a command that builds more simply syncs them.
constexpr std::size_t kBuiltEntries = 64;
// Appends the records of the subtree in preorder; false when a listed child is missing.
bool append_subtree(const Document& doc, NodeId root, std::vector<NodeRef>& out) {
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const NodeRef* r = doc.nodes.find(id);
        if (!r || !*r) return false;
        out.push_back(*r);
        const auto& kids = (*r)->children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return true;
}

// Whether the subtree's records are, in preorder, the ones from `at` on, or equal to them; moves
// `at` past them. Rebuilding the nested instances of a main new in the command writes equal records.
bool same_subtree(const Document& doc, NodeId root, const std::vector<NodeRef>& records, std::size_t& at) {
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const NodeRef* r = doc.nodes.find(id);
        if (!r || !*r || at >= records.size()) return false;
        if (r->get() != records[at].get() && !(**r == *records[at])) return false;
        ++at;
        const auto& kids = (*r)->children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return true;
}

// Mains whose last instance is kept for copies; the oldest goes first.
constexpr std::size_t kKeptMains = 8;

// Whether an instance of the main is built from the main's layers alone: no property values below
// it to apply, so no copy shows another main or reads the layers of one.
bool builds_from_own_layers(const std::vector<NodeRef>& main_layers) {
    for (const NodeRef& r : main_layers) {
        if (const ComponentKind* c = r->as<ComponentKind>(); c && !c->props.empty()) return false;
        if (const InstanceKind* i = r->as<InstanceKind>(); i && !i->props.empty()) return false;
    }
    return !main_layers.empty() && main_layers.front()->is<ComponentKind>();
}

// Whether the subtree is, in preorder, the very records listed.
bool very_records(const Document& doc, NodeId root, const std::vector<NodeRef>& records) {
    std::vector<NodeId> stack{root};
    std::size_t at = 0;
    while (!stack.empty()) {
        const NodeRef* r = doc.nodes.find(stack.back());
        stack.pop_back();
        if (!r || at >= records.size() || r->get() != records[at].get()) return false;
        ++at;
        const auto& kids = (*r)->children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return at == records.size();
}

// Whether the instance was copied from the kept build of its main: that build stays kept.
bool copied_from_kept(CompBuiltCache& cache, NodeId main, NodeId instance) {
    const auto k = std::ranges::find(cache.kept, main, &CompBuiltCache::Kept::main);
    return k != cache.kept.end() && k->last_copy == instance;
}

}  // namespace

void comp_note_built(EngineCaches& caches, const Document& doc, NodeId instance) {
    const Node* n = doc_node(doc, instance);
    const InstanceKind* inst = n ? n->as<InstanceKind>() : nullptr;
    if (!inst) return;
    // A main written in this command makes the sync rebuild its instances. One it left alone spares
    // the post-edit pass the copies, unless it has properties: the instance shows their defaults,
    // which the main's own layers need not show. Its layers need not be held for that: a copy names
    // its main layer, and whether the command wrote that the pass tells.
    const bool main_written = doc.changed.contains(inst->component);
    const Node* main = doc_node(doc, inst->component);
    const ComponentKind* kind = main ? main->as<ComponentKind>() : nullptr;
    CompBuiltCache& cache = caches.comp_built.get();
    bool note = main_written || (kind && kind->props.empty());
    // Kept past the command for copies: a new instance of a main without properties.
    bool keep = kind && kind->props.empty() && n->source == inst->component && inst->props.empty() &&
                      !copied_from_kept(cache, inst->component, instance);
    if (!note && !keep) return;
    // Each subtree walked once for both records.
    std::vector<NodeRef> layers, main_layers;
    if (!append_subtree(doc, instance, layers)) return;
    if ((main_written || keep) && !append_subtree(doc, inst->component, main_layers)) {
        keep = false;
        note = note && !main_written;
    }
    if (note) {
        CompBuiltCache::Entry entry{instance, inst->component, layers, layers.size(), !main_written, false};
        if (main_written) entry.records.insert(entry.records.end(), main_layers.begin(), main_layers.end());
        std::erase_if(cache.entries, [&](const CompBuiltCache::Entry& e) { return e.instance == instance; });
        if (cache.entries.size() >= kBuiltEntries) cache.entries.erase(cache.entries.begin());
        cache.entries.push_back(std::move(entry));
    }
    if (keep && builds_from_own_layers(main_layers)) {
        std::erase_if(cache.kept, [&](const CompBuiltCache::Kept& e) { return e.main == inst->component; });
        if (cache.kept.size() >= kKeptMains) cache.kept.erase(cache.kept.begin());
        cache.kept.push_back(CompBuiltCache::Kept{inst->component, std::move(main_layers), std::move(layers), 0});
    }
}

std::expected<NodeId, DocError> comp_instantiate_cached(EngineCaches& caches, Document& doc, NodeId component,
                                                        NodeId parent, double x, double y, ChildIndex index) {
    std::vector<NodeRef> built;
    {
        CompBuiltCache& cache = caches.comp_built.get();
        const auto k = std::ranges::find(cache.kept, component, &CompBuiltCache::Kept::main);
        // Current: the main is still the very records it was built from. Equal ones are not looked
        // for: a main copied in again compares its every layer in full only to be built anyway.
        if (k != cache.kept.end() && very_records(doc, component, k->main_layers)) {
            built = k->layers;
            ++cache.copies;
        }
    }
    if (built.empty()) return comp_instantiate(doc, component, parent, x, y, index);
    auto made = comp_instantiate_as_built(doc, component, parent, x, y, index, built);
    if (made) {
        CompBuiltCache& cache = caches.comp_built.get();
        const auto k = std::ranges::find(cache.kept, component, &CompBuiltCache::Kept::main);
        if (k != cache.kept.end() && !k->layers.empty() && k->layers.front().get() == built.front().get()) k->last_copy = *made;
    }
    return made;
}

std::uint64_t comp_built_copies(EngineCaches& caches) {
    CompBuiltCache& cache = caches.comp_built.get();
    return cache.copies;
}

bool comp_built_current(EngineCaches& caches, const Document& doc, NodeId instance) {
    CompBuiltCache& cache = caches.comp_built.get();
    for (const CompBuiltCache::Entry& e : cache.entries) {
        if (e.instance != instance) continue;
        std::size_t at = 0;
        return same_subtree(doc, instance, e.records, at) && same_subtree(doc, e.main, e.records, at) &&
               at == e.records.size();
    }
    return false;
}

std::vector<NodeId> comp_settled_layers(const Document& doc, const Document& previous, const std::vector<NodeId>& working,
                                        const std::vector<const Node*>& records, EngineCaches& caches) {
    const auto written = [&](NodeId id) { return std::ranges::binary_search(working, id); };
    // The record this edit left under the id, null when it wrote none there.
    const auto record_of = [&](NodeId id) -> const Node* {
        const auto it = std::ranges::lower_bound(working, id);
        return it != working.end() && *it == id ? records[static_cast<std::size_t>(it - working.begin())] : nullptr;
    };
    std::vector<NodeId> out;
    CompBuiltCache& cache = caches.comp_built.get();
    for (CompBuiltCache::Entry& e : cache.entries) {
        // Found anew by every pass: a record kept past its own (a sync that stopped early) says nothing.
        e.settled = false;
        // A new instance: every layer of it is written in this edit, so the stages would take it all.
        if (!e.from_settled_main || e.instance_layers < 2 || doc_node(previous, e.instance)) continue;
        // Nothing written in the instance since the build, nothing in the main at all.
        const auto as_built = [&](const NodeRef& r) { return record_of(r->id) == r.get() && r->source && !written(*r->source); };
        if (!std::ranges::all_of(e.records, as_built)) continue;
        const Node& root = *e.records.front();
        const Node* main = doc_node(doc, e.main);
        if (!main || *root.source != e.main || !root.parent || !main->parent) continue;
        // Bound values follow the modes chosen above a layer: the same ones above both, and above the
        // main the ones its layers were last given.
        const ModeChoices above_main = doc_node_var_modes(doc, *main->parent);
        if (root.var_modes() != main->var_modes() || doc_node_var_modes(doc, *root.parent) != above_main ||
            doc_node_var_modes(previous, *main->parent) != above_main)
            continue;
        e.settled = true;
        for (std::size_t i = 1; i < e.records.size(); ++i) out.push_back(e.records[i]->id);
    }
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<NodeId> comp_unchecked_layers(const Document& before, const Document& after, EngineCaches& caches) {
    // The checks find nothing anyway.
    if (comp_none_on_either_side(before, after)) return {};
    // Ids above every one `before` holds are new without a look; a counter loaded below stored ids
    // may hand out lower ones, which are looked up.
    const std::optional<NodeId> top = before.nodes.max_key_in(0, std::numeric_limits<NodeId>::max());
    NodeFinder on_before;
    const auto is_new = [&](NodeId id) { return (top && id > *top) || !doc_nodes_get(before.nodes, id, on_before); };
    std::vector<NodeId> out;
    CompBuiltCache& cache = caches.comp_built.get();
    for (const CompBuiltCache::Entry& e : cache.entries) {
        if (e.instance_layers < 2 || !is_new(e.instance)) continue;
        // Every record the very one built (so each layer's chain up is the build's, to the instance),
        // none a filled slot (which would end the chain short of it), and every layer new: the
        // structure and property locks find nothing in a layer the version before lacks, and the
        // cycle check none in an instance inside another.
        NodeFinder on_after;
        static const std::string kSlot = "slot";
        const auto as_built = [&](const NodeRef& r) {
            return doc_nodes_get(after.nodes, r->id, on_after) == r.get() && !r->overrides().contains(kSlot);
        };
        const auto layers = std::span(e.records).first(e.instance_layers);
        if (!layers.front()->is<InstanceKind>() || !std::ranges::all_of(layers, as_built) ||
            !std::ranges::all_of(layers.subspan(1), [&](const NodeRef& r) { return is_new(r->id); }))
            continue;
        out.reserve(out.size() + layers.size() - 1);
        for (const NodeRef& r : layers.subspan(1)) out.push_back(r->id);
    }
    // A new instance's layers take rising ids in preorder: mostly in order already.
    if (!std::ranges::is_sorted(out)) std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool comp_built_settled(EngineCaches& caches, NodeId instance) {
    CompBuiltCache& cache = caches.comp_built.get();
    return std::ranges::any_of(cache.entries, [&](const CompBuiltCache::Entry& e) { return e.settled && e.instance == instance; });
}

void comp_built_forget(EngineCaches& caches) {
    CompBuiltCache& cache = caches.comp_built.get();
    cache.entries.clear();
}

}  // namespace zelto
