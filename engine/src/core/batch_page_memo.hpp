#pragma once
// Layers found on a tab's page by the batch steps before: a step's check that its selection is still on
// the page ends its walk up at the first one of them, so a batch that nests layers deeper with every step
// walks only what each step added.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tab_id.hpp"
#include "zelto/document/document.hpp"

namespace zelto {

struct EngineCaches;

struct BatchPageMemo {
    struct Known {
        std::optional<NodeId> parent;  // when it was found
        std::size_t above = 0;         // layers from it up to the page, the page not counted
    };
    // The batch's first version (not held, so no edit in place copies for it), the tab and its page.
    std::weak_ptr<const Document> base;
    TabId tab = 0;
    NodeId page = 0;
    std::unordered_map<NodeId, Known> known;
};

// The memo of this batch step's tab, emptied when it was another batch's, tab's or page's.
BatchPageMemo& batch_page_memo(EngineCaches& caches, const DocPtr& base, TabId tab, NodeId page);
// After a step's writes (`written`, ascending): a known layer given another parent or removed ends what
// is known (a parent's move changes the page of all below it).
void batch_page_memo_note_writes(BatchPageMemo& memo, const Document& doc, std::span<const NodeId> written);
// Whether the layer lies on the memo's page within the walk limit of doc_page_of; layers walked to
// find it become known.
bool batch_page_memo_on_page(BatchPageMemo& memo, const Document& doc, NodeId id);
// engine_tab_sanitize with the memo of the batch step (null: none).
void engine_tab_sanitize(DocTab& tab, BatchPageMemo* memo);

}  // namespace zelto
