#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_context_wiring.hpp"
#include "zelto/engine/engine_make.hpp"
#include "zelto/base/json.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "core/batch_page_memo.hpp"
#include "core/content_box.hpp"
#include "core/engine_caches.hpp"
#include "core/live_view.hpp"
#include "zelto/document/child_run.hpp"
#include "zelto/document/doc_repair.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_selection.hpp"

namespace zelto {

namespace {

constexpr float kLightPage = 245.0f / 255.0f;
constexpr float kDarkPage = 30.0f / 255.0f;

// The page above a node, walking at most 10,000 parents.
std::optional<NodeId> page_above(const Document& doc, NodeId id) { return doc_page_of(doc, id); }

}  // namespace

std::int64_t engine_system_unix_secs() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

DocTab* Engine::tab_by_id(std::uint64_t id) {
    check_thread();
    const std::optional<std::size_t> index = engine_tab_index(*this, id);
    return index ? &tabs_[*index] : nullptr;
}

const DocPtr* Engine::batch_base(TabId tab) const {
    for (const auto& [id, doc] : batch_bases_)
        if (id == tab) return &doc;
    return nullptr;
}

DocPtr doc_share(Document doc) {
    // A document made outside the engine's passes (an import, a test's set-up) may still list the
    // records its maker wrote: counted here once, not by every check that reads it while it is shared.
    (void)doc_settle_component_layers(doc.nodes);
    return std::make_shared<Document>(std::move(doc));
}

DocTab engine_tab_new_beside(Document doc, std::optional<std::string> file, const ContentBoxCache& known,
                             const EngineServices& services) {
    // A document without pages is repaired (it gets a first page) before a tab shows it.
    if (doc.pages.empty()) doc_normalize(doc);
    if (auto prepare = services.doc_prepare_open) prepare(doc);
    // The opened version is the base later edits are measured against: nothing in it is pending for
    // the post-edit pass (a full set would make the first edit, and every return to this version,
    // revisit every layer).
    doc.changed.clear();

    DocTab tab;
    tab.services = &services;
    if (doc.current_page && std::find(doc.pages.begin(), doc.pages.end(), *doc.current_page) != doc.pages.end())
        tab.page = *doc.current_page;
    else if (!doc.pages.empty())
        tab.page = doc.pages.front();

    tab.document = doc_share(std::move(doc));
    tab.saved = tab.document;
    tab.file = std::move(file);

    // The same fit as zooming to the page later (a box whose middle overflows keeps the centre).
    tab.content_box = known;
    engine_tab_fit_page(tab);
    return tab;
}

DocTab engine_tab_new(Document doc, std::optional<std::string> file, const EngineServices& services) {
    return engine_tab_new_beside(std::move(doc), std::move(file), ContentBoxCache{}, services);
}

Engine engine_new_with_document(Document doc) {
    Engine e;
    engine_add_tab(e, engine_tab_new(std::move(doc), std::nullopt, *e.context().services()));
    return e;
}

void EngineDelete::operator()(Engine* e) const { delete e; }

EnginePtr engine_make() { return EnginePtr(new Engine()); }

EnginePtr engine_make_with_document(Document doc) {
    EnginePtr e = engine_make();
    engine_add_tab(*e, engine_tab_new(std::move(doc), std::nullopt, *e->context().services()));
    return e;
}

DocTab& engine_add_tab(Engine& e, DocTab tab) {
    e.check_thread();
    tab.id = e.new_tab_id();
    tab.services = &*e.context().services();
    return e.tabs_.emplace_back(std::move(tab));
}

DocTab& engine_insert_tab(Engine& e, std::size_t index, DocTab tab) {
    e.check_thread();
    tab.services = &*e.context().services();
    return *e.tabs_.insert(e.tabs_.begin() + static_cast<std::ptrdiff_t>(std::min(index, e.tabs_.size())), std::move(tab));
}

DocTab engine_take_tab(Engine& e, std::size_t index) {
    e.check_thread();
    const auto at = e.tabs_.begin() + static_cast<std::ptrdiff_t>(index);
    DocTab tab = std::move(*at);
    e.tabs_.erase(at);
    return tab;
}

void engine_drop_tabs(Engine& e, std::size_t from) {
    e.check_thread();
    if (from < e.tabs_.size()) e.tabs_.erase(e.tabs_.begin() + static_cast<std::ptrdiff_t>(from), e.tabs_.end());
}

void engine_push_effect(Engine& e, std::string name, Json args) {
    e.check_thread();
    e.effects_.push_back({std::move(name), std::move(args)});
}

void engine_set_selection(DocTab& tab, std::vector<NodeId> ids) {
    tab.selection = std::move(ids);
    engine_tab_sanitize(tab);
    ++tab.revision;
}

DocTab* engine_current_tab(Engine& e) { return e.active_tab(); }
const DocTab* engine_current_tab(const Engine& e) { return e.active_tab(); }

const Prefs& engine_prefs(const Engine& e) { return e.prefs(); }
void engine_change_prefs(Engine& e, const std::function<void(Prefs&)>& change) { e.change_prefs(change); }

void Engine::change_prefs(const std::function<void(Prefs&)>& change) {
    check_thread();
    change(*prefs_);
}
EngineContext& engine_context(Engine& e) { return e.context(ContextWiringKey{}); }

void engine_set_image_profile_reader(Engine& e, ImageProfileReader read) { engine_context(e).image_profile_reader_ = read; }
void engine_set_recovery_writer(Engine& e, RecoveryWriter write) { engine_context(e).recovery_writer_ = std::move(write); }
void engine_set_link_registrar(Engine& e, std::shared_ptr<LinkRegistrar> registrar) {
    engine_context(e).link_registrar_ = std::move(registrar);
}
void engine_set_unix_clock(Engine& e, std::function<std::int64_t()> clock) {
    engine_context(e).unix_clock_ = clock ? std::move(clock) : engine_system_unix_secs;
}
void engine_set_widget_clicks_sliced(Engine& e, bool sliced) { engine_context(e).widget_clicks_sliced_ = sliced; }
const EngineContext& engine_context(const Engine& e) { return e.context(); }
const ToolState& engine_tools(const Engine& e) { return e.tools(); }
const LiveState& engine_live(const Engine& e) { return e.live_state(); }

void Engine::set_live_link(std::shared_ptr<NetworkLink> link) {
    check_thread();
    live_state_.link = std::move(link);
}

void Engine::set_host_journal(std::shared_ptr<HostJournal> journal) {
    check_thread();
    live_state_.host_journal = std::move(journal);
}

void Engine::set_host_journal_path(std::function<std::string(std::uint64_t tab)> path) {
    check_thread();
    live_state_.host_journal_path = std::move(path);
}

std::shared_ptr<HostJournal> Engine::hosted_journal(std::uint64_t tab) {
    check_thread();
    const auto it = live_state_.host_journals.find(tab);
    return it == live_state_.host_journals.end() ? nullptr : it->second.shared();
}

void Engine::set_team_library_answer(std::function<void(Engine&, const net_event::TeamLibrary&)> answer) {
    check_thread();
    live_state_.team_library_answer = std::move(answer);
}

std::vector<std::uint64_t> Engine::hold_live_sending(std::span<const TabId> tabs) {
    check_thread();
    std::vector<std::uint64_t> held;
    for (auto& [sid, s] : live_state_.sessions) {
        if (s.kind == LiveSessionKind::onlineFile || !s.tab) continue;
        if (std::ranges::find(tabs, *s.tab) == tabs.end()) continue;
        if (s.hold < std::numeric_limits<std::uint32_t>::max()) ++s.hold;
        held.push_back(sid);
    }
    return held;
}

void Engine::release_live_sending(std::span<const std::uint64_t> sessions) {
    check_thread();
    for (std::uint64_t sid : sessions) {
        auto it = live_state_.sessions.find(sid);
        if (it != live_state_.sessions.end() && it->second.hold > 0) --it->second.hold;
    }
}

bool Engine::stop_live_follow(std::optional<TabId> tab) {
    check_thread();
    return live_follow_stop(live_state_, tab);
}

void Engine::set_live_cursor(std::uint64_t session, std::optional<std::pair<double, double>> at) {
    check_thread();
    if (const auto it = live_state_.sessions.find(session); it != live_state_.sessions.end()) it->second.cursor = at;
}

static std::vector<NodeId> selection_ids_in(const DocTab* tab) {
    return tab ? tab->selection : std::vector<NodeId>{};
}

std::vector<NodeId> engine_selection_ids(const Engine& e, TabId tab) {
    return selection_ids_in(engine_tab_by_id(e, tab));
}

Document& doc_mut(DocTab& tab) {
    zelto_assert(tab.document != nullptr, "tab without a document");
    // Tab documents are always created as mutable objects (doc_share), so writing through the
    // sole reference is sound. use_count() is a relaxed read: the acquire fence after it pairs with
    // the release of the last other holder, so that holder's reads of the document happen before
    // these writes.
    if (tab.document.use_count() == 1) {
        std::atomic_thread_fence(std::memory_order_acquire);
        return const_cast<Document&>(*tab.document);
    }
    auto copy = std::make_shared<Document>(doc_document_clone(*tab.document));
    Document& ref = *copy;
    tab.document = std::move(copy);
    return ref;
}

namespace {

// The selected layers that exist on the tab's current page, each once, in order.
std::vector<NodeId> selection_on_page(const DocTab& tab, bool page_is_page, BatchPageMemo* memo) {
    const Document& doc = *tab.document;
    // Kept ids that rise can't repeat (a whole page selected in order): the set of seen ids is
    // only built once the order breaks.
    std::unordered_set<NodeId> seen;
    bool rising = true;
    std::vector<NodeId> kept;
    kept.reserve(tab.selection.size());
    NodeFinder finder;
    for (NodeId id : tab.selection) {
        if (id == tab.page) continue;
        const Node* n = doc_nodes_get(doc.nodes, id, finder);
        if (!n) continue;
        // Most selected layers sit right on the page: that answer needs no walk up.
        const bool on_page = page_is_page && n->parent == tab.page && !doc_is_page(*n);
        if (!on_page && !(memo ? batch_page_memo_on_page(*memo, doc, id) : page_above(doc, id) == tab.page)) continue;
        if (rising) {
            if (kept.empty() || id > kept.back()) {
                kept.push_back(id);
                continue;
            }
            rising = false;
            seen.reserve(tab.selection.size());
            seen.insert(kept.begin(), kept.end());
        }
        if (seen.insert(id).second) kept.push_back(id);
    }
    return kept;
}

}  // namespace

void engine_tab_sanitize(DocTab& tab) { engine_tab_sanitize(tab, nullptr); }

void engine_tab_sanitize(DocTab& tab, BatchPageMemo* memo) {
    const Document& doc = *tab.document;
    {
        const Node* page_node = doc_node(doc, tab.page);
        const bool page_is_page = page_node && doc_is_page(*page_node);
        // A run of the page's own children (a select-all) stays as it is, read off the page's list
        // without a look-up per layer. The list is read only when the selection is a good part of it:
        // a few layers on a long page (each new layer of a batch) are cheaper checked one by one.
        const Node* first = tab.selection.empty() ? nullptr : doc_node(doc, tab.selection.front());
        const bool run = page_is_page && (tab.selection.empty() || (first && first->parent == tab.page)) &&
                         tab.selection.size() * 8 >= page_node->children.size() &&
                         doc_ids_are_child_run(*page_node, tab.selection);
        if (!run)
            tab.selection = selection_on_page(tab, page_is_page, memo && memo->page == tab.page ? memo : nullptr);
    }
    // Text editing of a layer that is gone ends.
    if (tab.text_edit && !doc_node(doc, tab.text_edit->node)) tab.text_edit.reset();
    // Caret and anchor stay inside a text that a command shortened.
    if (tab.text_edit)
        if (const TextData* t = doc_node(doc, tab.text_edit->node)->as<TextData>()) {
            const auto n = static_cast<std::size_t>(doc_text_char_count(*t));
            tab.text_edit->caret = std::min(tab.text_edit->caret, n);
            tab.text_edit->anchor = std::min(tab.text_edit->anchor, n);
        }
    // Vector editing survives only on an existing vector layer of the current page.
    if (tab.vector_edit) {
        // Vector editing settles its own session; an engine without it (or no engine) has none to keep.
        if (const auto settle = tab.services ? tab.services->vec_session_settle : nullptr)
            settle(tab);
        else
            tab.vector_edit.reset();
    }
    // A rotation origin belongs to the selection it was set for.
    if (tab.rotation_origin.is_set() && tab.rotation_origin.ids != tab.selection) tab.rotation_origin = {};
    // The hovered layer must still be a layer of the current page for the canvas to show it.
    if (tab.hovered && (*tab.hovered == tab.page || page_above(doc, *tab.hovered) != tab.page)) tab.hovered.reset();
}

void engine_end_text_preview(DocTab& tab) {
    if (!tab.text_preview_base) return;
    tab.document = std::move(tab.text_preview_base);
    tab.text_preview_base = nullptr;
    ++tab.revision;
}

void Engine::add_local_command(CommandSpec command) {
    check_thread();
    local_commands_.push_back(std::move(command));
}

void engine_set_dark_theme(Engine& e, bool dark) {
    e.check_thread();
    const std::uint8_t previous = e.dark_theme_;
    e.dark_theme_ = dark ? 1 : 0;
    if (!dark || previous != 2) return;
    const Color light{kLightPage, kLightPage, kLightPage, 1};
    for (DocTab& tab : e.tabs()) {
        const bool untouched = !tab.file && tab.undo.empty() && tab.redo.empty() && tab.document == tab.saved &&
                               !tab.unsaved_extra && tab.version_list.empty();
        if (!untouched) continue;
        const Document& doc = *tab.document;
        bool all_light = true;
        for (NodeId p : doc.pages) {
            const Node* n = doc_node(doc, p);
            const auto* page = n ? n->as<PageKind>() : nullptr;
            if (!page || !(page->background == light)) {
                all_light = false;
                break;
            }
        }
        if (!all_light) continue;
        Document copy = doc_document_clone(doc);
        for (NodeId p : copy.pages)
            if (Node* n = doc_node_mut_opt(copy, p))
                (*n->as_mut<PageKind>()).background = Color{kDarkPage, kDarkPage, kDarkPage, 1};
        tab.document = doc_share(std::move(copy));
        tab.saved = tab.document;
        ++tab.revision;
    }
}

DocTab::DocTab(const DocTab&) = default;
DocTab::DocTab(DocTab&&) = default;
DocTab& DocTab::operator=(const DocTab&) = default;
DocTab& DocTab::operator=(DocTab&&) noexcept = default;
DocTab::~DocTab() = default;

EngineCaches* engine_caches_of(const Engine& e) { return e.context().caches(); }

}  // namespace zelto
