// Which layers copy which: the derived index of the propagation, kept across edits, and the
// questions the propagation asks of a copy before it places layers by constraints.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "zelto/engine/components/comp_structure.hpp"
#include "areas/components/comp_id_lists.hpp"
#include "areas/components/comp_sync.hpp"
#include "core/engine_caches.hpp"

namespace zelto {
namespace {

// The lists a record belongs to: its source's, and a swapped nested instance's own main.
std::vector<NodeId> keys_of(const NodeMap& nodes, const Node& n) {
    std::vector<NodeId> out;
    if (!n.source) return out;
    out.push_back(*n.source);
    if (const InstanceKind* inst = n.as<InstanceKind>()) {
        const Node* s = doc_nodes_get(nodes, *n.source);
        const InstanceKind* si = s ? s->as<InstanceKind>() : nullptr;
        if (si && si->component != inst->component) out.push_back(inst->component);
    }
    return out;
}

CompDerivedIndex full_index(const NodeMap& nodes) {
    CompDerivedIndex index;
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        const NodeRef& rec = it.value();
        if (!rec) continue;
        for (NodeId k : keys_of(nodes, *rec)) index[k].push_back(rec->id);
    }
    return index;
}

}  // namespace

// The index of the last document the engine asked for, with the node map it describes: the
// propagation of each edit asks for the index of a document that differs from the last one only
// in the records that edit wrote.
struct CompDerivedCache {
    NodeMap nodes;
    std::shared_ptr<CompDerivedIndex> index;
};

std::shared_ptr<const CompDerivedIndex> comp_derived_index(EngineCaches& caches, const Document& doc) {
    CompDerivedCache& cache = caches.comp_derived.get();
    if (cache.index) {
        const std::uint64_t limit = std::max<std::uint64_t>(1'000, doc.nodes.size() / 8);
        auto differ = doc.nodes.diff(cache.nodes, limit, [](const NodeRef& a, const NodeRef& b) { return a.same(b); });
        if (differ && differ->empty()) return cache.index;
        if (differ) {
            // Updated in place unless a caller still reads the index it was given.
            const std::shared_ptr<const CompDerivedIndex> before = cache.index;
            std::shared_ptr<CompDerivedIndex> index = cache.index;
            if (cache.index.use_count() > 3) index = std::make_shared<CompDerivedIndex>(*cache.index);
            // A changed record moves its own entries; the copies of it may change lists too (a
            // nested instance is swapped by its source's main).
            std::vector<NodeId> redo = *differ;
            for (NodeId id : *differ)
                if (auto it = before->find(id); it != before->end()) redo.insert(redo.end(), it->second.begin(), it->second.end());
            std::ranges::sort(redo);
            redo.erase(std::unique(redo.begin(), redo.end()), redo.end());
            for (NodeId id : redo) {
                if (const Node* old = doc_nodes_get(cache.nodes, id))
                    for (NodeId k : keys_of(cache.nodes, *old)) comp_id_list_drop(*index, k, id);
                if (const Node* now = doc_nodes_get(doc.nodes, id))
                    for (NodeId k : keys_of(doc.nodes, *now)) comp_id_list_add(*index, k, id);
            }
            cache.nodes = doc.nodes;
            cache.index = std::move(index);
            return cache.index;
        }
    }
    cache.nodes = doc.nodes;
    cache.index = std::make_shared<CompDerivedIndex>(full_index(doc.nodes));
    return cache.index;
}

struct CompPresenceCache {
    CompPassesRun runs;
};

bool comp_none_on_either_side(const Document& before, const Document& after) {
    return doc_component_layers(before.nodes) == 0 && doc_component_layers(after.nodes) == 0;
}

CompPassesRun comp_passes_run(EngineCaches& caches) { return caches.comp_presence.get().runs; }

void comp_note_pass_run(EngineCaches& caches, bool sync) {
    CompPassesRun& runs = caches.comp_presence.get().runs;
    ++(sync ? runs.synced : runs.checked);
}

bool comp_no_resized_instance_above(const Document& doc, NodeId id) {
    const std::vector<NodeId> chain = comp_ancestor_chain_to_slot(doc, id);
    if (chain.size() < 2) return true;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const Node *child = doc_node(doc, chain[i]), *parent = doc_node(doc, chain[i + 1]);
        if (!child || !parent) return false;
        const bool by_constraints = !parent->layout() || child->child_layout().absolute;
        if (parent->overrides().contains("size")) {
            if (by_constraints) return false;
            continue;
        }
        if (const InstanceKind* inst = parent->as<InstanceKind>(); inst && by_constraints) {
            const Node* main = doc_node(doc, inst->component);
            if (!main || !(std::fabs(main->width - parent->width) <= 1e-9) ||
                !(std::fabs(main->height - parent->height) <= 1e-9))
                return false;
        }
    }
    return true;
}

void engine_instance_structure_errors(const Document& doc, NodeId instance_side, NodeId main_side, unsigned depth,
                                      std::vector<std::string>& out) {
    struct Item {
        NodeId inst, main;
        unsigned depth;
    };
    std::vector<Item> stack{{instance_side, main_side, depth}};
    // Each side's layers lie close together in the map: one cursor per side spares most walks from
    // its root.
    NodeFinder on_inst, on_main;
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        if (it.depth > 16) continue;
        const Node *a = doc_nodes_get(doc.nodes, it.inst, on_inst), *m = doc_nodes_get(doc.nodes, it.main, on_main);
        if (!a || !m || a->overrides().contains("slot")) continue;
        if (a->children.size() != m->children.size()) {
            out.push_back(fmt::format("{} has {} layers, its main {} has {}", it.inst, a->children.size(), it.main,
                                      m->children.size()));
            continue;
        }
        for (std::size_t i = a->children.size(); i-- > 0;) {
            const Node* ac = doc_nodes_get(doc.nodes, a->children[i], on_inst);
            const NodeId mc = m->children[i];
            if (!ac || ac->source != mc) {
                out.push_back(fmt::format("{} mirrors {}, expected {}", a->children[i],
                                          ac && ac->source ? fmt::format("{}", *ac->source) : std::string("nothing"), mc));
                continue;
            }
            NodeId next = mc;
            const Node* mn = doc_nodes_get(doc.nodes, mc, on_main);
            const InstanceKind *ai = ac->as<InstanceKind>(), *mi = mn ? mn->as<InstanceKind>() : nullptr;
            if (ai && mi && ai->component != mi->component) next = ai->component;
            stack.push_back({a->children[i], next, it.depth + 1});
        }
    }
}

}  // namespace zelto
