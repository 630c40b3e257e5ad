#pragma once
// The post-edit pass: brings what a document derives from its own data up to date after an edit,
// driven by the document's changed-node set (which it leaves empty). It runs as named stages, in
// the order engine_doc_reconcile calls them; each may be run on its own (tests do).
#include <memory>
#include <optional>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

struct EngineCaches;
struct EngineContext;
struct EngineServices;

// With an engine's services and caches (kept through a const engine too: caches are no visible state).
// Both give the layers the edit and the pass wrote (ascending): the ones a check of the result reads.
std::vector<NodeId> engine_doc_reconcile(Document& doc, const Document& previous, const EngineContext& context);
std::vector<NodeId> engine_doc_reconcile(Document& doc, const Document& previous, const EngineServices& services,
                                         EngineCaches& caches);
// Outside any engine's caches: with the services given and caches of this pass alone.
void engine_doc_reconcile(Document& doc, const Document& previous, const EngineServices& services);
// Whether the pass has anything to do: written nodes pending, or variables or styles that differ from
// before.
bool engine_doc_needs_reconcile(const Document& doc, const Document& previous);

// The state the stages share. `working` holds every record written so far in this pass (ascending,
// each once); a stage that writes records gathers them in with take_changes() before the next reads.
struct PostEditPass {
    Document& doc;
    const Document& previous;
    const EngineServices& services;
    EngineCaches& caches;
    std::vector<NodeId> working;
    bool variables_same = true;
    // Layers whose bound variables may read differently; none: every layer.
    std::optional<std::vector<NodeId>> variable_scope;
    // Parents of the layers this edit removed, still present.
    std::vector<NodeId> removed_parents;
    // Written layers left out of `working` as already settled (ascending).
    std::vector<NodeId> settled;

    PostEditPass(Document& d, const Document& prev, const EngineServices& svc, EngineCaches& kept);
    // With caches of this pass alone.
    PostEditPass(Document& d, const Document& prev, const EngineServices& svc);
    void take_changes();
    // The ids written since the last take, now unmarked (take_changes adds them to `working`).
    std::vector<NodeId> take_marked();
    // This document's record under each id of `working`, null where absent: read once and handed to
    // every stage until a write marks a record (every write in the pass does) or `working` changes.
    const std::vector<const Node*>& current_records();
    // The previous version's record under each id of `working`, null where absent. The previous
    // version stays as it is during the pass, so the list is read again only when `working` changed.
    const std::vector<const Node*>& previous_records();

private:
    PostEditPass(Document& d, const Document& prev, const EngineServices& svc, std::shared_ptr<EngineCaches> own);
    std::shared_ptr<EngineCaches> own_caches_;
    std::vector<NodeId> current_records_ids_;
    std::vector<const Node*> current_records_;
    bool current_records_read_ = false;
    std::vector<NodeId> previous_records_ids_;
    std::vector<const Node*> previous_records_;
    bool previous_records_read_ = false;
};

void post_edit_leave_settled_layers(PostEditPass& pass);
void post_edit_variable_scope(PostEditPass& pass);
void post_edit_styles_and_variables(PostEditPass& pass);
void post_edit_style_links(PostEditPass& pass);
void post_edit_normalize_sizing(PostEditPass& pass);
void post_edit_auto_size_text(PostEditPass& pass);
void post_edit_sync_instances(PostEditPass& pass);
void post_edit_find_removed_parents(PostEditPass& pass);
void post_edit_fit_groups(PostEditPass& pass);
void post_edit_auto_layout(PostEditPass& pass);
void post_edit_dev_marks(PostEditPass& pass);
void post_edit_drop_stale_dev_snapshots(PostEditPass& pass);
void post_edit_comments_follow(PostEditPass& pass);

}  // namespace zelto
