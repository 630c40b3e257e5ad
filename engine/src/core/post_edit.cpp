// The post-edit pass in order, and its stages for styles, variables, instances and comments.
#include "core/post_edit.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/engine_caches.hpp"
#include "post_edit_ids.hpp"
#include "written_layers.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/services.hpp"

namespace zelto {

using namespace post_edit_ids;

namespace {

// Shared records compare by identity first: an edit that left them alone pays nothing.
bool variables_equal(const Document& a, const Document& b) { return a.variables == b.variables; }

}  // namespace

PostEditPass::PostEditPass(Document& d, const Document& prev, const EngineServices& svc, EngineCaches& kept)
    : doc(d), previous(prev), services(svc), caches(kept), variables_same(variables_equal(d, prev)) {}

PostEditPass::PostEditPass(Document& d, const Document& prev, const EngineServices& svc)
    : PostEditPass(d, prev, svc, std::make_shared<EngineCaches>()) {}

PostEditPass::PostEditPass(Document& d, const Document& prev, const EngineServices& svc,
                           std::shared_ptr<EngineCaches> own)
    : PostEditPass(d, prev, svc, *own) {
    own_caches_ = std::move(own);
}

void PostEditPass::take_changes() { merge_sorted(working, take_marked()); }

std::vector<NodeId> PostEditPass::take_marked() {
    std::vector<NodeId> marked = doc.changed.take();
    if (!marked.empty()) current_records_read_ = false;
    return marked;
}

const std::vector<const Node*>& PostEditPass::current_records() {
    // Every write marks its record changed, so with nothing marked since they were read (and the
    // same ids) the records read last are still the ones stored.
    if (!current_records_read_ || !doc.changed.empty() || current_records_ids_ != working) {
        current_records_ = records_of(doc.nodes, working);
        current_records_ids_ = working;
        current_records_read_ = doc.changed.empty();
    }
    return current_records_;
}

const std::vector<const Node*>& PostEditPass::previous_records() {
    if (!previous_records_read_ || previous_records_ids_ != working) {
        previous_records_ = records_of(previous.nodes, working);
        previous_records_ids_ = working;
        previous_records_read_ = true;
    }
    return previous_records_;
}

bool engine_doc_needs_reconcile(const Document& doc, const Document& previous) {
    // A changed style reaches its layers in the pass, so an edit of styles alone needs one too.
    return !doc.changed.empty() || !variables_equal(doc, previous) || !(doc.styles == previous.styles);
}

void engine_doc_reconcile(Document& doc, const Document& previous, const EngineServices& services) {
    if (!engine_doc_needs_reconcile(doc, previous)) return;
    EngineCaches caches;
    engine_doc_reconcile(doc, previous, services, caches);
}

std::vector<NodeId> engine_doc_reconcile(Document& doc, const Document& previous, const EngineContext& context) {
    return engine_doc_reconcile(doc, previous, *context.services(), *context.caches());
}

std::vector<NodeId> engine_doc_reconcile(Document& doc, const Document& previous, const EngineServices& services,
                                         EngineCaches& caches) {
    // An edit that wrote nothing and left the variables alone changes nothing derived.
    if (!engine_doc_needs_reconcile(doc, previous)) return {};
    PostEditPass pass(doc, previous, services, caches);
    pass.take_changes();
    post_edit_leave_settled_layers(pass);
    post_edit_variable_scope(pass);
    post_edit_styles_and_variables(pass);
    post_edit_style_links(pass);
    post_edit_normalize_sizing(pass);
    post_edit_auto_size_text(pass);
    post_edit_sync_instances(pass);
    post_edit_find_removed_parents(pass);
    post_edit_fit_groups(pass);
    post_edit_auto_layout(pass);
    post_edit_dev_marks(pass);
    post_edit_drop_stale_dev_snapshots(pass);
    pass.take_changes();
    std::vector<NodeId> written = pass.working;
    merge_sorted(written, pass.settled);
    // Everything written so far was dealt with; comments only follow the layers they sit on.
    doc.changed.clear();
    post_edit_comments_follow(pass);
    // Every stage is done writing: the next edit's checks count without reading the records written.
    (void)doc_settle_component_layers(doc.nodes);
    return written;
}

// Layers that already hold what every stage would give them leave the working set. Only with the
// variables and styles as they were: a change of those reaches every layer using them. The service
// is asked every pass, with nothing written otherwise, so that what it found in an earlier pass
// never stands.
void post_edit_leave_settled_layers(PostEditPass& pass) {
    if (!pass.services.comp_settled_layers) return;
    const bool same = pass.variables_same && pass.doc.styles == pass.previous.styles;
    const std::vector<NodeId> none;
    const std::vector<const Node*> no_records;
    std::vector<NodeId> settled = pass.services.comp_settled_layers(
        pass.doc, pass.previous, same ? pass.working : none, same ? pass.current_records() : no_records, pass.caches);
    if (settled.empty()) return;
    std::vector<NodeId> kept;
    kept.reserve(pass.working.size());
    std::ranges::set_difference(pass.working, settled, std::back_inserter(kept));
    pass.working = std::move(kept);
    pass.settled = std::move(settled);
}

// Bound values follow the variable modes a layer inherits, so a layer whose modes or parent changed
// takes its subtree along; with changed variables every layer may read differently (no scope).
void post_edit_variable_scope(PostEditPass& pass) {
    pass.variable_scope.reset();
    if (!pass.variables_same) return;
    const auto& now = pass.current_records();
    const auto& before = pass.previous_records();
    std::vector<NodeId> s;
    bool sorted = true;
    // Layers whose whole subtree is in already: a chain of new frames is walked once, not once
    // per level.
    std::unordered_set<NodeId> walked;
    std::vector<NodeId> stack;
    for (std::size_t i = 0; i < pass.working.size(); ++i) {
        const Node* n = now[i];
        if (!n) continue;
        const Node* p = before[i];
        // A leaf's subtree is itself. A new layer's children are new or moved into it, so each is
        // in the working set already and needs no walk from here.
        if (!p || (p->var_modes() == n->var_modes() && p->parent == n->parent) || n->children.empty()) {
            s.push_back(pass.working[i]);
            continue;
        }
        sorted = false;
        stack.assign(1, pass.working[i]);
        while (!stack.empty()) {
            const NodeId id = stack.back();
            stack.pop_back();
            const Node* k = doc_node(pass.doc, id);
            if (!k || !walked.insert(id).second) continue;
            s.push_back(id);
            stack.insert(stack.end(), k->children.begin(), k->children.end());
        }
    }
    if (!sorted) sort_unique(s);
    pass.variable_scope = std::move(s);
}

// Styles may be bound to variables and layers to both: styles are refreshed first, then the
// layers read their variables and styles.
void post_edit_styles_and_variables(PostEditPass& pass) {
    const EngineServices& svc = pass.services;
    Document& doc = pass.doc;
    const std::vector<NodeId>* scope = pass.variable_scope ? &*pass.variable_scope : nullptr;
    const bool styles_same = doc.styles == pass.previous.styles;
    if ((!pass.variables_same || !styles_same) && svc.style_refresh_bound_styles) svc.style_refresh_bound_styles(doc);
    if (svc.var_apply_bound_values) svc.var_apply_bound_values(doc, &pass.previous, scope, svc, pass.caches);
    if (svc.style_apply_to_layers) svc.style_apply_to_layers(doc, &pass.previous, scope);
    if (!styles_same && svc.style_reapply_by_ids) {
        // A style is changed when the earlier list holds no equal style of its id; a moved one is not.
        const auto& old = *pass.previous.styles;
        std::unordered_map<std::string_view, const Style*> old_by_id;
        old_by_id.reserve(old.size());
        for (const Style& st : old) old_by_id.emplace(st.id, &st);
        std::vector<std::string> changed;
        for (std::size_t i = 0; i < doc.styles->size(); ++i) {
            const Style& st = (*doc.styles)[i];
            // Most styles stay where they were.
            if (i < old.size() && old[i] == st) continue;
            auto it = old_by_id.find(st.id);
            if (it == old_by_id.end() || !(*it->second == st)) changed.push_back(st.id);
        }
        if (!changed.empty()) svc.style_reapply_by_ids(doc, changed, pass.caches);
    }
}

// A layer edited by hand away from its style no longer follows it; text layers keep their style's
// text properties.
void post_edit_style_links(PostEditPass& pass) {
    pass.take_changes();
    const EngineServices& svc = pass.services;
    if (!svc.style_detach_edited_links && !svc.style_sync_text_layers) return;
    // Only a layer linked to a style, or a text whose runs may name one, has a link to drop or follow.
    const auto& now = pass.current_records();
    std::vector<NodeId> live;
    for (std::size_t i = 0; i < pass.working.size(); ++i)
        if (now[i] && (now[i]->is<TextData>() || !(now[i]->styles() == StyleRefs{}))) live.push_back(pass.working[i]);
    if (svc.style_detach_edited_links) svc.style_detach_edited_links(pass.doc, pass.previous, live);
    if (svc.style_sync_text_layers) svc.style_sync_text_layers(pass.doc, live);
}

// Instances follow their main components; what the sync wrote reads its variables and styles anew.
void post_edit_sync_instances(PostEditPass& pass) {
    pass.take_changes();
    const EngineServices& svc = pass.services;
    if (svc.comp_sync_instances) {
        std::vector<NodeId> work = pass.working;
        svc.comp_sync_instances(pass.doc, pass.previous, present_ids(pass.working, pass.current_records()), work,
                                pass.caches);
    }
    std::vector<NodeId> synced = pass.take_marked();
    if (!synced.empty()) {
        if (svc.var_apply_bound_values) svc.var_apply_bound_values(pass.doc, nullptr, &synced, svc, pass.caches);
        if (svc.style_apply_to_layers) svc.style_apply_to_layers(pass.doc, &pass.previous, &synced);
        merge_sorted(pass.working, synced);
    }
    pass.take_changes();
}

// Comments pinned to layers move with them.
void post_edit_comments_follow(PostEditPass& pass) {
    if (!pass.services.proto_comments_follow_layers) return;
    const WrittenLayers written{pass.working, pass.current_records(), pass.previous_records()};
    pass.services.proto_comments_follow_layers(pass.doc, pass.previous, &written);
}

}  // namespace zelto
