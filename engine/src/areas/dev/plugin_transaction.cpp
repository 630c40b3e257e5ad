/*
 * Records each open tab on construction, then ends in one of two ways: what happened since becomes
 * one undo step per changed tab, or the recorded state goes back. Both endings go through end()
 * first, which restores the undo limits and cuts the stacks, so that what follows works on the
 * stacks as they were. Tabs are looked up by id again because one may have closed meanwhile. Once
 * ended_ is set, a later ending does nothing.
 */
#include "areas/dev/plugin_transaction.hpp"

#include <algorithm>
#include <limits>

#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/undo.hpp"

namespace zelto {

PluginTransaction::PluginTransaction(Engine& e)
    : e_(e), active_(engine_current_index(e)), log_before_(engine_command_log(e).size()), effects_before_(e.effects().size()) {
    tabs_.reserve(e.tabs().size());
    for (DocTab& t : e.tabs()) {
        tabs_.push_back({t.id, t.document, t.selection, t.page, t.undo.size(), t.undo_limit});
        t.undo_limit = std::numeric_limits<std::size_t>::max();
    }
    std::vector<TabId> ids;
    for (const TabSnapshot& t : tabs_) ids.push_back(t.id);
    held_ = e.hold_live_sending(ids);
}

PluginTransaction::~PluginTransaction() {
    if (!ended_) roll_back();
}

void PluginTransaction::end() {
    ended_ = true;
    e_.release_live_sending(held_);
    held_.clear();
    for (const TabSnapshot& s : tabs_) {
        DocTab* t = e_.tab_by_id(s.id);
        if (!t) continue;
        t->undo_limit = s.undo_limit;
        if (t->undo.size() > s.undo_depth) t->undo.resize(s.undo_depth);
    }
}

void PluginTransaction::commit(const std::string& label) {
    if (ended_) return;
    // The cut comes before the push: with a depth of 5 at the start and 3 steps added by the body,
    // the stack goes from 8 back to 5, and the single new step goes on top.
    end();
    for (const TabSnapshot& s : tabs_) {
        DocTab* t = e_.tab_by_id(s.id);
        if (!t || t->document == s.document || t->gesture) continue;
        engine_push_undo(e_, s.id, label, s.document, s.selection, s.page);
    }
}

void PluginTransaction::roll_back() {
    if (ended_) return;
    end();
    // Tabs opened since have no snapshot. They go first because active_ is an index into the tab
    // list as it was then.
    e_.drop_tabs_if([&](const DocTab& t) {
        return std::ranges::none_of(tabs_, [&](const TabSnapshot& s) { return s.id == t.id; });
    });
    for (const TabSnapshot& s : tabs_) {
        DocTab* t = e_.tab_by_id(s.id);
        if (!t) continue;
        if (t->document != s.document) ++t->revision;
        t->document = s.document;
        t->selection = s.selection;
        t->page = s.page;
        engine_tab_sanitize(*t);
    }
    engine_show_tab(e_, active_);
    engine_command_log_trim(e_, log_before_);
    e_.trim_effects(effects_before_);
}

bool PluginTransaction::changed_documents() const {
    return std::ranges::any_of(tabs_, [&](const TabSnapshot& s) {
        const DocTab* t = e_.tab_by_id(s.id);
        return t && t->document != s.document;
    });
}

}  // namespace zelto
