#pragma once
// The sync steps the network step and the commands share.
#include <cstdint>
#include <set>

#include "zelto/document/document.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

class Engine;
struct EngineContext;

// Nothing is exchanged for a tab in the middle of a gesture or showing an old version.
bool live_tab_busy(const DocTab& tab);
// A document from the session into the tab: its page kept when it still has it, the tab made valid.
void live_tab_set_document(Engine& e, std::uint64_t tab, DocPtr doc);
// Tabs whose session ended with changes the host never confirmed: their edits since go with those.
void live_record_carried_edits(Engine& e);
// Remote changes get the post-edit pass local ones get.
void live_reconcile_changed(Document& doc, const Document& before, const std::set<NodeId>& changed,
                            const EngineContext& context);

}  // namespace zelto
