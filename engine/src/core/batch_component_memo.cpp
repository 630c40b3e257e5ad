#include "core/batch_component_memo.hpp"

#include "core/engine_caches.hpp"

namespace zelto {

struct BatchComponentMemoCache {
    BatchComponentMemo memo;
};

namespace {

bool same_owner(const std::weak_ptr<const Document>& a, const DocPtr& b) {
    // Compared by owner: a freed version's address taken by another document is no match.
    return !a.expired() && !a.owner_before(b) && !b.owner_before(a);
}

void reset(BatchComponentMemo& m) {
    m.known.clear();
    m.base.reset();
    m.current.reset();
}

}  // namespace

void batch_component_memo_step(EngineCaches& caches, const DocPtr& base, const DocPtr& current,
                               std::span<const NodeId> written) {
    BatchComponentMemo& m = caches.batch_component.get().memo;
    if (!same_owner(m.base, base) || !same_owner(m.current, current)) {
        reset(m);
        m.base = base;
        m.current = current;
        return;
    }
    batch_component_memo_note_writes(m, *current, written);
}

void batch_component_memo_forget(EngineCaches& caches) {
    BatchComponentMemo& m = caches.batch_component.get().memo;
    if (!m.known.empty() || !m.base.expired()) reset(m);
}

BatchComponentMemo* batch_component_memo_of(EngineCaches& caches, const Document& base, const Document& current,
                                            std::span<const NodeId> written) {
    BatchComponentMemo& m = caches.batch_component.get().memo;
    // Both alive, so an equal address is the very object.
    const DocPtr b = m.base.lock(), c = m.current.lock();
    if (b.get() != &base || c.get() != &current) return nullptr;
    batch_component_memo_note_writes(m, current, written);
    return &m;
}

void batch_component_memo_note_writes(BatchComponentMemo& memo, const Document& doc, std::span<const NodeId> written) {
    if (memo.known.empty()) return;
    for (NodeId id : written) {
        const auto it = memo.known.find(id);
        if (it == memo.known.end()) continue;
        const Node* n = doc_node(doc, id);
        // A removed layer's own answer is asked no more (ids are never given again); what was below it is
        // removed too or written with another parent.
        if (!n) {
            memo.known.erase(it);
            continue;
        }
        if (n->parent != it->second.parent || n->is<ComponentKind>() != it->second.is_component) {
            memo.known.clear();
            return;
        }
    }
}

}  // namespace zelto
