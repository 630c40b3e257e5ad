// Two engines in one process, a scratch engine beside the user's, keep their own caches: documents
// whose ids, names and bindings collide never read each other's components, names or bindings, and
// one engine's work never throws away what the other kept.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <concepts>
#include <functional>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "areas/components/comp_sync.hpp"
#include "areas/variables/var_binding_index.hpp"
#include "areas/vector/tests/vector_chain.hpp"
#include "areas/vector/tests/vector_fixture.hpp"
#include "core/engine_caches.hpp"
#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/vector/regions.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_context_wiring.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tools/tool_queries.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"
#include "zelto/base/internal_error.hpp"

namespace zelto {
namespace {

// A writable engine still only reads its live state: the records are changed by the engine's named
// writes, or filled by the collaboration layer through its own door, whose key nobody else makes.
static_assert(std::is_same_v<decltype(std::declval<Engine&>().live_state()), const LiveState&>);
template <class E>
concept LiveKeyMadeOutside = requires(E& e) { e.live_state({}); };
static_assert(!LiveKeyMadeOutside<Engine>);
static_assert(std::same_as<decltype(engine_live(std::declval<Engine&>())), LiveState&>);
// Its context too, filled by its owner's named writes, and its preferences, changed through
// change_prefs.
static_assert(std::is_same_v<decltype(std::declval<Engine&>().context()), const EngineContext&>);
template <class E>
concept ContextKeyMadeOutside = requires(E& e) { e.context({}); };
static_assert(!ContextKeyMadeOutside<Engine>);
static_assert(std::is_same_v<decltype(std::declval<Engine&>().prefs()), const Prefs&>);
template <class E>
concept PrefsKeyMadeOutside = requires(E& e) { e.prefs({}); };
static_assert(!PrefsKeyMadeOutside<Engine>);
// A read-only context gives read-only records: the plugins' modules, last run and panels and the link
// registrar change only through the door. Its caches stay writable, each slot checking its thread.
template <class C>
concept ContextRecordsWritable = requires(C& c) {
    c.plugin_modules().clear();
    c.plugin_last_run().reset();
    c.registry().reset();
};
static_assert(!ContextRecordsWritable<const EngineContext>);
static_assert(ContextRecordsWritable<EngineContext>);
static_assert(std::is_same_v<decltype(std::declval<const EngineContext&>().plugin_panels()), const PluginPanels*>);
static_assert(std::is_same_v<decltype(std::declval<const EngineContext&>().link_registrar()), const LinkRegistrar*>);
// And its tools' state, changed by the named writes or kept by the tools' own code through its door.
static_assert(std::is_same_v<decltype(std::declval<Engine&>().tools()), const ToolState&>);
template <class E>
concept ToolKeyMadeOutside = requires(E& e) { e.tools({}); };
static_assert(!ToolKeyMadeOutside<Engine>);
static_assert(std::same_as<decltype(engine_tools(std::declval<Engine&>())), ToolState&>);
// The read-only views are deep: what the live and tools' records hold by pointer is read-only through
// them too, and neither a record nor its pointer copies out into a writable owner.
template <class M>
constexpr bool writes_through = !std::is_const_v<std::remove_reference_t<decltype(*std::declval<M>())>>;
static_assert(!writes_through<decltype((std::declval<const LiveState&>().link))>);
static_assert(!writes_through<decltype((std::declval<const LiveState&>().deferred))>);
static_assert(!writes_through<decltype((std::declval<const LiveState&>().host_journal))>);
static_assert(!writes_through<decltype((std::declval<const LiveState&>().recoveries.front()))>);
static_assert(!writes_through<decltype((std::declval<const LiveState&>().host_journals.begin()->second))>);
static_assert(!writes_through<decltype((std::declval<const LiveSession&>().replica))>);
static_assert(!writes_through<decltype((std::declval<const LiveSession&>().carried))>);
static_assert(!writes_through<decltype((std::declval<const ToolState&>().vec_snap_cache))>);
static_assert(writes_through<decltype((std::declval<LiveState&>().link))>);
static_assert(!writes_through<decltype(std::declval<const LiveState&>().link.shared())>);
static_assert(!std::is_copy_constructible_v<LiveState> && !std::is_copy_assignable_v<LiveState>);
static_assert(!std::is_copy_constructible_v<LiveSession> && !std::is_copy_assignable_v<LiveSession>);
static_assert(!std::is_copy_constructible_v<ToolState> && !std::is_copy_assignable_v<ToolState>);

// The way the template builders and the playground make theirs: a tab added by hand, nothing fitted.
Engine caches_scratch_engine(Document doc) {
    Engine e;
    doc.changed.clear();
    DocTab tab;
    tab.page = doc.pages.front();
    tab.document = doc_share(std::move(doc));
    tab.saved = tab.document;
    engine_add_tab(e, std::move(tab));
    return e;
}

Json caches_run(Engine& e, std::string_view cmd, const Json& args) {
    auto r = e.execute(cmd, args);
    if (!r) throw std::runtime_error(fmt::format("{} failed: {}", cmd, cmd_error_fmt(r.error())));
    return *r;
}

const Document& caches_doc(const Engine& e) { return *e.tabs().front().document; }

// A main component "Card" holding a rectangle, the same ids in every document made this way.
struct CardDoc {
    Document doc = new_empty_document("Doc");
    NodeId card = 0, bg = 0;
    CardDoc() {
        card = test::add_node(doc, ComponentKind{}, "Card", 0, 0, 100, 50);
        bg = test::add_rect(doc, 0, 0, 100, 50, card);
    }
};

NodeId caches_instance(Engine& e, NodeId main, double x) {
    Json args = Json::object();
    args["component"] = main;
    args["x"] = x;
    args["y"] = 200;
    return caches_run(e, "instance.create", args)["id"].get<NodeId>();
}

void caches_set_opacity(Engine& e, NodeId id, double opacity) {
    Json args = Json::object();
    args["ids"] = test::ids({id});
    args["props"] = Json{{"opacity", opacity}};
    caches_run(e, "node.set", args);
}

// The copies of `main_layer` in the engine's document, each with its opacity.
std::vector<std::pair<NodeId, float>> caches_copies(const Engine& e, NodeId main_layer) {
    std::vector<std::pair<NodeId, float>> out;
    for (const auto& [id, record] : caches_doc(e).nodes)
        if (record && record->source == main_layer) out.emplace_back(id, record->opacity);
    return out;
}

TEST(EngineCaches, EachEngineFindsTheCopiesOfItsOwnComponents) {
    const CardDoc made;
    Engine user = engine_new_with_document(made.doc);
    Engine scratch = caches_scratch_engine(made.doc);
    // Colliding ids: the same main in both, one copy in the user's document and two in the scratch one.
    const NodeId mine = caches_instance(user, made.card, 0);
    caches_instance(scratch, made.card, 0);
    caches_instance(scratch, made.card, 300);
    for (int round = 0; round < 3; ++round) {
        const double a = 0.1 + 0.1 * round, b = 0.6 + 0.1 * round;
        caches_set_opacity(user, made.bg, a);
        caches_set_opacity(scratch, made.bg, b);
        const auto user_copies = caches_copies(user, made.bg);
        ASSERT_EQ(user_copies.size(), 1u) << round;
        EXPECT_FLOAT_EQ(user_copies.front().second, static_cast<float>(a)) << round;
        EXPECT_EQ(doc_node(caches_doc(user), user_copies.front().first)->parent, mine);
        const auto scratch_copies = caches_copies(scratch, made.bg);
        ASSERT_EQ(scratch_copies.size(), 2u) << round;
        for (const auto& [id, opacity] : scratch_copies) EXPECT_FLOAT_EQ(opacity, static_cast<float>(b)) << round;
    }

    // What the user's engine kept survives the scratch engine's work, and describes the user's document.
    const auto kept = comp_derived_index(*user.context().caches(), caches_doc(user));
    caches_set_opacity(scratch, made.bg, 0.9);
    (void)comp_derived_index(*scratch.context().caches(), caches_doc(scratch));
    const auto again = comp_derived_index(*user.context().caches(), caches_doc(user));
    EXPECT_EQ(again, kept);
    EngineCaches fresh;
    EXPECT_EQ(*again, *comp_derived_index(fresh, caches_doc(user)));
    EXPECT_EQ(*comp_derived_index(*scratch.context().caches(), caches_doc(scratch)),
              *comp_derived_index(fresh, caches_doc(scratch)));
}

// 100 variables (enough to be looked up through an index) named alike in both documents, in opposite
// orders and with ids of their own; one layer of the same id bound to the same name in both.
struct NamedDoc {
    Document doc = new_empty_document("Names");
    NodeId layer = 0;
    explicit NamedDoc(std::string_view prefix, bool reversed) {
        Variables& vars = doc.variables.mut();
        for (int i = 0; i < 100; ++i) {
            const int n = reversed ? 99 - i : i;
            Variable v;
            v.id = fmt::format("{}:{}", prefix, n);
            v.name = fmt::format("Brand/{}", n);
            vars.variables.push_back(std::move(v));
        }
        layer = test::add_rect(doc, 0, 0, 10, 10);
        doc_node_mut_opt(doc, layer)->bound_mut()["fill"] = "Brand/7";
        doc.changed.clear();
    }
};

TEST(EngineCaches, EachEngineLooksUpNamesInItsOwnLists) {
    NamedDoc a("A", false), b("B", true);
    Engine user = engine_new_with_document(a.doc);
    Engine scratch = caches_scratch_engine(b.doc);
    auto bound_id = [](const Engine& e, NodeId layer) -> std::string {
        const Document& d = caches_doc(e);
        const Variable* v = dev_bound_variable(d, *doc_node(d, layer), "fill", e.context().caches());
        return v ? v->id : "none";
    };
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(bound_id(user, a.layer), "A:7") << round;
        EXPECT_EQ(bound_id(scratch, b.layer), "B:7") << round;
        const Variable* by_id = dev_variable_named(caches_doc(scratch), "B:98", scratch.context().caches());
        ASSERT_NE(by_id, nullptr);
        EXPECT_EQ(by_id->name, "Brand/98");
        EXPECT_EQ(dev_variable_named(caches_doc(user), "B:98", user.context().caches()), nullptr);
    }
    // A new version of the user's list (the variable renamed) is indexed anew; the scratch engine's stays.
    Document renamed = caches_doc(user);
    renamed.variables.mut().variables.mut(7).name = "Other";
    user.tabs().front().document = doc_share(std::move(renamed));
    EXPECT_EQ(bound_id(user, a.layer), "none");
    EXPECT_EQ(bound_id(scratch, b.layer), "B:7");
    EXPECT_EQ(dev_variable_named(caches_doc(user), "Other", user.context().caches())->id, "A:7");
}

VarBindingIndex caches_scanned(const NodeMap& nodes) {
    VarBindingIndex out;
    for (const auto& [id, record] : nodes)
        for (const auto& [key, ref] : record->bound()) out[ref].insert(id);
    return out;
}

TEST(EngineCaches, EachEngineKeepsItsOwnBindingIndex) {
    NamedDoc a("A", false), b("B", true);
    // The same layer id bound to another variable, and a second bound layer, in the scratch document.
    doc_node_mut_opt(b.doc, b.layer)->bound_mut()["fill"] = "Brand/3";
    const NodeId extra = test::add_rect(b.doc, 20, 0, 10, 10);
    doc_node_mut_opt(b.doc, extra)->bound_mut()["opacity"] = "Brand/7";
    b.doc.changed.clear();
    EngineCaches user, scratch;
    // Each index stays as its engine left it while the other engine builds its own.
    const VarBindingIndex& mine = var_binding_index(user, a.doc.nodes);
    const VarBindingIndex& theirs = var_binding_index(scratch, b.doc.nodes);
    EXPECT_EQ(mine, caches_scanned(a.doc.nodes));
    EXPECT_EQ(theirs, caches_scanned(b.doc.nodes));
    EXPECT_EQ(mine.at("Brand/7"), std::set<NodeId>{a.layer});
    EXPECT_EQ(theirs.at("Brand/7"), std::set<NodeId>{extra});
    // An edit of the user's document brings the user's index along and leaves the other alone.
    doc_node_mut_opt(a.doc, a.layer)->bound_mut()["fill"] = "Brand/9";
    a.doc.changed.clear();
    EXPECT_EQ(var_binding_index(user, a.doc.nodes), caches_scanned(a.doc.nodes));
    EXPECT_EQ(theirs, caches_scanned(b.doc.nodes));
}

// Marked layers of the same ids, marked differently in each document.
TEST(EngineCaches, EachEngineListsItsOwnMarkedLayers) {
    Document a = new_empty_document("Marks");
    std::vector<NodeId> layers;
    for (int i = 0; i < 6; ++i) layers.push_back(test::add_rect(a, i * 20.0, 0, 10, 10));
    Document b = a;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        doc_node_mut_opt(a, layers[i])->dev_status = i % 2 ? DevStatus::readyForDev : DevStatus::none;
        doc_node_mut_opt(b, layers[i])->dev_status = i % 3 ? DevStatus::none : DevStatus::completed;
    }
    Engine user = engine_new_with_document(a);
    Engine scratch = caches_scratch_engine(b);
    auto listed = [](const Engine& e) {
        std::vector<NodeId> out;
        for (const HandoffItem& item : dev_status_list(caches_doc(e), DevStatusFilter::any, false, 0,
                                                       e.context().caches()))
            out.push_back(item.id);
        return out;
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(listed(user), (std::vector<NodeId>{layers[1], layers[3], layers[5]})) << round;
        EXPECT_EQ(listed(scratch), (std::vector<NodeId>{layers[0], layers[3]})) << round;
    }
    // A new version of the user's document is walked again.
    Document marked = caches_doc(user);
    doc_node_mut_opt(marked, layers[0])->dev_status = DevStatus::readyForDev;
    user.tabs().front().document = doc_share(std::move(marked));
    EXPECT_EQ(listed(user), (std::vector<NodeId>{layers[0], layers[1], layers[3], layers[5]}));
    EXPECT_EQ(listed(scratch), (std::vector<NodeId>{layers[0], layers[3]}));
}

// A vector layer of the same id, a square in one document and a narrower one in the other, hatched
// by turns in one view: each engine's kept stripes are those of its own layer.
TEST(EngineCaches, EachEngineHatchesItsOwnRegions) {
    auto square = [](double w) {
        Document d = new_empty_document("Regions");
        VectorNetwork n = test::vector_square(0, 0, 100);
        n.vertices[1].x = w;
        n.vertices[2].x = w;
        n.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
        const NodeId v = test::add_node(d, VectorKind{std::move(n)}, "Path", 0, 0, 100, 100);
        return std::pair{std::move(d), v};
    };
    auto [a, va] = square(100);
    auto [b, vb] = square(40);
    ASSERT_EQ(va, vb);
    Engine user = engine_new_with_document(std::move(a));
    Engine scratch = caches_scratch_engine(std::move(b));
    const Affine view = Affine::scale(2, 2);
    for (int round = 0; round < 3; ++round)
        for (Engine* e : {&user, &scratch}) {
            const auto kept = vec_region_hatching(*e->context().caches(), caches_doc(*e), test::session_on(va), {0},
                                                  std::nullopt, view);
            EXPECT_FALSE(kept.empty());
            EXPECT_EQ(kept, vec_region_hatching_plain(caches_doc(*e), test::session_on(va), {0}, std::nullopt, view))
                << round;
        }
}

// The engine and its caches belong to the thread that made them: a command or a cache reached from
// another thread is refused with an internal error before it touches anything, and the owner's next
// command runs as if nothing had been asked.
TEST(EngineCaches, AnEngineAndItsCachesRefuseEveryThreadButTheirOwner) {
    CardDoc made;
    Engine e = caches_scratch_engine(made.doc);
    const std::size_t before = engine_command_count(e);
    const TabId tab = e.tabs().front().id;
    const Json rename = {{"ids", Json::array({made.bg})}, {"name", "from elsewhere"}};
    struct Refusals {
        bool by_id = false, on_tab = false, by_row = false, cache = false;
        std::vector<std::string> views_let_through;
    } seen;
    EngineCaches& caches = *e.context().caches();
    const Document& doc = caches_doc(e);
    // A session shown in the tab and following someone, for the live writes to find.
    LiveSession shown;
    shown.id = 1;
    shown.tab = tab;
    shown.follow = 2;
    engine_live(e).sessions.emplace(1, std::move(shown));
    const std::vector<TabId> tabs = {tab};
    const std::vector<std::uint64_t> sessions = {1};
    const std::type_info& library_hook = e.live_state().team_library_answer.target_type();
    // A hovered vector point and a guide shown, for the tool writes to clear.
    engine_tools(e).overlay.vector_hover = VectorHover{VectorHoverVertex{3}};
    engine_tools(e).overlay.vector_hover_on = made.bg;
    engine_tools(e).overlay.guides = {GuideLine{0, 0, 1, 1, "x", false}};
    const std::vector<LabelArea> areas = {LabelArea{made.bg, {}}};
    const DocTab* first_tab = &e.tabs().front();
    // Every writable view reaches state the owner changes without a lock.
    const std::vector<std::pair<const char*, std::function<void()>>> views = {
        {"engine_context", [&] { (void)engine_context(e); }},
        {"engine_set_image_profile_reader", [&] { engine_set_image_profile_reader(e, nullptr); }},
        {"engine_set_recovery_writer", [&] { engine_set_recovery_writer(e, nullptr); }},
        {"engine_set_link_registrar", [&] { engine_set_link_registrar(e, nullptr); }},
        {"engine_set_unix_clock", [&] { engine_set_unix_clock(e, [] { return std::int64_t{1}; }); }},
        {"engine_set_widget_clicks_sliced", [&] { engine_set_widget_clicks_sliced(e, true); }},
        {"engine_prefs", [&] { (void)engine_prefs(e); }},
        {"change_prefs", [&] { e.change_prefs([](Prefs& p) { p.user_name = "from elsewhere"; }); }},
        {"engine_tools", [&] { (void)engine_tools(e); }},
        {"set_label_areas", [&] { e.set_label_areas(areas); }},
        {"clear_vector_hover", [&] { e.clear_vector_hover(); }},
        {"clear_tool_guides", [&] { e.clear_tool_guides(); }},
        {"set_drop_preview", [&] { e.set_drop_preview(made.bg, OverlayQuad{0, 0, 1, 1}, made.bg); }},
        {"remember_picked_color", [&] { e.remember_picked_color(Color{1, 0, 0, 1}); }},
        {"set_inspect", [&] { e.set_inspect(true); }},
        {"tool_frame_label_at", [&] { (void)tool_frame_label_at(e, first_tab, Point{0, 0}); }},
        {"engine_live", [&] { (void)engine_live(e); }},
        {"set_live_link", [&] { e.set_live_link(nullptr); }},
        {"set_host_journal", [&] { e.set_host_journal(nullptr); }},
        {"hosted_journal", [&] { (void)e.hosted_journal(tab); }},
        {"set_host_journal_path", [&] { e.set_host_journal_path([](std::uint64_t) { return std::string("elsewhere"); }); }},
        {"set_team_library_answer", [&] { e.set_team_library_answer([](Engine&, const net_event::TeamLibrary&) {}); }},
        {"hold_live_sending", [&] { (void)e.hold_live_sending(tabs); }},
        {"release_live_sending", [&] { e.release_live_sending(sessions); }},
        {"stop_live_follow", [&] { (void)e.stop_live_follow(tab); }},
        {"set_live_cursor", [&] { e.set_live_cursor(1, std::pair{1.0, 2.0}); }},
        {"tabs", [&] { (void)e.tabs(); }},
        {"active_tab", [&] { (void)e.active_tab(); }},
        {"tab_by_id", [&] { (void)e.tab_by_id(tab); }},
        {"take_effects", [&] { (void)e.take_effects(); }},
        {"notify", [&] { e.notify("from elsewhere"); }},
        {"new_tab_id", [&] { (void)e.new_tab_id(); }},
        {"set_repeating", [&] { e.set_repeating(true); }},
        {"engine_push_effect", [&] { engine_push_effect(e, "dialog.saveAs", Json::object()); }},
        {"engine_show_tab", [&] { engine_show_tab(e, 0); }},
    };
    std::thread other([&] {
        const auto refused = [](auto call) {
            try {
                call();
            } catch (const InternalError& err) {
                return std::string_view(err.what()).find("thread") != std::string_view::npos;
            }
            return false;
        };
        seen.by_id = refused([&] { (void)e.execute("node.set", rename); });
        seen.on_tab = refused([&] { (void)e.execute(tab, "node.set", rename); });
        seen.by_row = refused([&] { (void)engine_execute(e, "node.set", rename); });
        seen.cache = refused([&] { (void)comp_derived_index(caches, doc); });
        for (const auto& [name, view] : views)
            if (!refused(view)) seen.views_let_through.push_back(name);
    });
    other.join();
    EXPECT_TRUE(seen.by_id);
    EXPECT_TRUE(seen.on_tab);
    EXPECT_TRUE(seen.by_row);
    EXPECT_TRUE(seen.cache);
    EXPECT_EQ(seen.views_let_through, std::vector<std::string>{});
    EXPECT_EQ(engine_command_count(e), before);
    EXPECT_TRUE(e.effects().empty());
    EXPECT_FALSE(e.notice());
    EXPECT_EQ(doc_node(caches_doc(e), made.bg)->name, "Rectangle");
    const LiveSession& after = e.live_state().sessions.at(1);
    EXPECT_EQ(after.hold, 0u);
    EXPECT_EQ(after.follow, 2u);
    EXPECT_FALSE(after.cursor);
    EXPECT_FALSE(e.live_state().host_journal_path);
    EXPECT_EQ(e.live_state().team_library_answer.target_type(), library_hook);
    EXPECT_NE(e.prefs().user_name, "from elsewhere");
    EXPECT_FALSE(e.context().widget_clicks_sliced());
    EXPECT_NE(e.context().unix_clock(), 1);
    const ToolState& tools = e.tools();
    EXPECT_TRUE(tools.label_areas.empty());
    EXPECT_EQ(tools.label_areas_stamp, 0u);
    EXPECT_TRUE(tools.overlay.vector_hover);
    EXPECT_EQ(tools.overlay.vector_hover_on, made.bg);
    EXPECT_EQ(tools.overlay.guides.size(), 1u);
    EXPECT_FALSE(tools.overlay.drop_target);
    EXPECT_FALSE(tools.overlay.insert_line);
    EXPECT_FALSE(tools.overlay.swap_target);
    EXPECT_TRUE(tools.picked_colors.empty());
    EXPECT_FALSE(tools.inspect);
    EXPECT_FALSE(tools.label_hit.set);

    // Moved to a new holder on the same thread, it is still this thread's, and runs.
    Engine moved = std::move(e);
    caches_run(moved, "node.set", {{"ids", Json::array({made.bg})}, {"name", "here"}});
    EXPECT_EQ(doc_node(caches_doc(moved), made.bg)->name, "here");
    EngineCaches fresh;
    EXPECT_EQ(*comp_derived_index(*moved.context().caches(), caches_doc(moved)),
              *comp_derived_index(fresh, caches_doc(moved)));
}

}  // namespace
}  // namespace zelto
