// The record of instances built from their main's current state, which spares the sync after the
// command a second build of an instance whose main is new in it.
#include <mutex>
#include <vector>

#include "comp_sync.hpp"
#include "core/engine_caches.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/components/comp_build.hpp"

namespace zelto {

struct CompBuiltCache {
    struct Entry {
        NodeId instance = 0;
        NodeId main = 0;
        // The instance's layers, then the main's, each in preorder.
        std::vector<NodeRef> records;
    };
    std::mutex mu;
    std::vector<Entry> entries;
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

}  // namespace

void comp_note_built(EngineCaches& caches, const Document& doc, NodeId instance) {
    const Node* n = doc_node(doc, instance);
    const InstanceKind* inst = n ? n->as<InstanceKind>() : nullptr;
    // Only a main written in this command makes the sync rebuild its instances.
    if (!inst || !doc.changed.contains(inst->component)) return;
    CompBuiltCache::Entry entry{instance, inst->component, {}};
    if (!append_subtree(doc, instance, entry.records) || !append_subtree(doc, inst->component, entry.records)) return;
    CompBuiltCache& cache = caches.comp_built.get();
    std::lock_guard lock(cache.mu);
    std::erase_if(cache.entries, [&](const CompBuiltCache::Entry& e) { return e.instance == instance; });
    if (cache.entries.size() >= kBuiltEntries) cache.entries.erase(cache.entries.begin());
    cache.entries.push_back(std::move(entry));
}

bool comp_built_current(EngineCaches& caches, const Document& doc, NodeId instance) {
    CompBuiltCache& cache = caches.comp_built.get();
    std::lock_guard lock(cache.mu);
    for (const CompBuiltCache::Entry& e : cache.entries) {
        if (e.instance != instance) continue;
        std::size_t at = 0;
        return same_subtree(doc, instance, e.records, at) && same_subtree(doc, e.main, e.records, at) &&
               at == e.records.size();
    }
    return false;
}

void comp_built_forget(EngineCaches& caches) {
    CompBuiltCache& cache = caches.comp_built.get();
    std::lock_guard lock(cache.mu);
    cache.entries.clear();
}

}  // namespace zelto
