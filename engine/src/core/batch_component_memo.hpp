#pragma once
// Each layer's nearest component (the layer itself or an ancestor) as the batch steps before found it: a
// step's instance synchronisation ends its walk up at the first layer known, so a batch that nests layers
// deeper with every step walks only what each step added.
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "zelto/document/document.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

struct EngineCaches;

struct BatchComponentMemo {
    struct Known {
        std::optional<NodeId> component;
        // As the layer was when it was found: a change of either can change the answer of all below it.
        std::optional<NodeId> parent;
        bool is_component = false;
    };
    // The batch's first version and the step's document, neither held (a holder would make every edit in
    // place copy what it writes).
    std::weak_ptr<const Document> base, current;
    std::unordered_map<NodeId, Known> known;
};

// After a batch step's pass: the memo of its tab's document, emptied when it was kept for another one;
// `written` (the step's writes) are noted.
void batch_component_memo_step(EngineCaches& caches, const DocPtr& base, const DocPtr& current,
                               std::span<const NodeId> written);
// Forgotten after an edit that is no batch step.
void batch_component_memo_forget(EngineCaches& caches);
// The memo kept for this document edited from this first version, or null; `written`, the writes since
// the last step's, are noted first.
BatchComponentMemo* batch_component_memo_of(EngineCaches& caches, const Document& base, const Document& current,
                                            std::span<const NodeId> written);
// A known layer written with another parent or kind ends what is known; a removed one is forgotten.
void batch_component_memo_note_writes(BatchComponentMemo& memo, const Document& doc, std::span<const NodeId> written);

}  // namespace zelto
