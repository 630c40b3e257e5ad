/*
 * Checks the state an engine keeps around its documents: how a tab is set up and numbered, its
 * selection and editing states, the status JSON, the dark theme, live sessions and the clock. Most
 * tests build a Document, move it into an engine or a tab, make one change and read the tab back.
 * Documents are held through DocPtr, so comparing two of them tells whether a copy was made, not
 * whether the contents match. The live-session tests share live_writes_engine, which fills in
 * session records without opening a tab.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "current_tab_tools.hpp"
#include "engine_test_support.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/view_toggle_state.hpp"
#include "zelto/engine/engine_build.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "core/tests/current_tab_steps.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

using test::add_rect;

TEST(NewEmptyDocument, OnePageCurrentAndNothingShared) {
    Document a = new_empty_document("");
    EXPECT_EQ(a.name, "");
    ASSERT_EQ(a.pages.size(), 1u);
    EXPECT_EQ(a.pages[0], 1u);
    EXPECT_EQ(a.current_page, 1u);
    // The page took id 1 from the same counter that numbers layers, so the next node of either
    // sort gets 2.
    EXPECT_EQ(a.next_id, 2u);
    EXPECT_EQ(a.client, 0u);
    EXPECT_EQ(doc_node(a, 1)->name, "Page 1");
    // The new page already counts as changed, before anything has been edited.
    EXPECT_TRUE(a.changed.contains(1));
    EXPECT_FALSE(a.annotation_categories->has_value());
    EXPECT_EQ(add_rect(a, 0, 0, 10, 10), 2u);  // the first layer gets id 2

    Document b = new_empty_document_named("B");
    EXPECT_EQ(b.name, "B");
    // Fresh documents hold no library record until one is written; a write gives the writer its own.
    EXPECT_TRUE(b.libraries.is_default_record());
    // Asking for the writable record is enough to separate the two; no field has to be set.
    doc_libraries_make_mut(a);
    EXPECT_FALSE(a.libraries.shares_with(b.libraries));
}

TEST(EngineTabs, NewTabFitsItsPage) {
    // No pages: a first page is added; an empty page sits at zoom 1 around (500, 300).
    Document bare;
    DocTab t = engine_tab_new(std::move(bare), std::nullopt, engine_build_services());
    ASSERT_EQ(t.document->pages.size(), 1u);
    EXPECT_EQ(t.page, t.document->pages[0]);
    EXPECT_EQ(t.viewport.zoom, 1);
    EXPECT_EQ(t.viewport.cx, 500);
    EXPECT_EQ(t.viewport.cy, 300);
    // The page added to the bare document is in the saved version too, so a tab opened this way
    // doesn't start out with unsaved changes.
    EXPECT_EQ(t.document, t.saved);
    EXPECT_EQ(t.revision, 1u);
    EXPECT_EQ(t.undo_limit, 1000u);

    // A single point is centred at zoom 1.
    Document point = new_empty_document("p");
    // A zero-sized layer gives the fit nothing to divide by, so it needs the fallback zoom of 1
    // while still moving the centre to (40, 60).
    add_rect(point, 40, 60, 0, 0);
    DocTab tp = engine_tab_new(std::move(point), std::nullopt, engine_build_services());
    EXPECT_EQ(tp.viewport.zoom, 1);
    EXPECT_EQ(tp.viewport.cx, 40);
    EXPECT_EQ(tp.viewport.cy, 60);

    // Huge content: never below 0.02. Small content: never above 1.
    Document huge = new_empty_document("h");
    add_rect(huge, 0, 0, 1e7, 1e7);
    // The fit alone would give 672 / 1e7, about 0.00007, so the lower bound decides.
    EXPECT_EQ(engine_tab_new(std::move(huge), std::nullopt, engine_build_services()).viewport.zoom, 0.02);
    Document small = new_empty_document("s");
    add_rect(small, 0, 0, 10, 10);
    DocTab ts = engine_tab_new(std::move(small), "x.zelto", engine_build_services());
    // The fit alone would give 672 / 10 = 67.2, so the upper bound decides; the centre is the
    // middle of the layer, 10 / 2 = 5.
    EXPECT_EQ(ts.viewport.zoom, 1);
    EXPECT_EQ(ts.viewport.cx, 5);
    EXPECT_EQ(ts.file, "x.zelto");
    // 1072 / 2000 across, 672 / 500 down: the narrower wins.
    Document mid = new_empty_document("m");
    add_rect(mid, 0, 0, 2000, 500);
    // That is 0.536 against 1.344. Taking the larger, even capped at 1, would leave the 2000 wide
    // layer cut off at the sides.
    EXPECT_DOUBLE_EQ(engine_tab_new(std::move(mid), std::nullopt, engine_build_services()).viewport.zoom, 1072.0 / 2000.0);
}

// Both engines number from the same start, so equal ids in different engines are expected: an id
// means something only together with its engine.
TEST(EngineTabs, EachEngineNumbersItsOwnTabsAndNeverReusesAnId) {
    Engine a = engine_new_with_document(new_empty_document("a"));
    Engine b = engine_new_with_document(new_empty_document("b"));
    EXPECT_EQ(b.tabs()[0].id, a.tabs()[0].id) << "one engine's tabs don't move another's numbering";
    const std::uint64_t closed = b.tabs()[0].id;
    // Empties the tab list but not the counter. If numbering began again here, an id kept from the
    // closed tab would name a new, unrelated one.
    engine_drop_tabs(b);
    engine_add_tab(b, engine_tab_new(new_empty_document("c"), std::nullopt, *b.context().services()));
    engine_add_tab(b, engine_tab_new(new_empty_document("d"), std::nullopt, *b.context().services()));
    EXPECT_GT(b.tabs()[0].id, closed);
    EXPECT_GT(b.tabs()[1].id, b.tabs()[0].id);
    EXPECT_EQ(a.tabs()[0].id, closed);
}

TEST(EngineTabs, SelectionKeepsValidIdsOfTheCurrentPageOnce) {
    Document doc = new_empty_document("d");
    NodeId r1 = add_rect(doc, 0, 0, 1, 1);
    NodeId r2 = add_rect(doc, 0, 0, 1, 1);
    NodeId page2 = *doc_add_page(doc, "Page 2");
    // Placed on the second page, so the id is valid in the document but not on the page the tab
    // shows.
    NodeId other = add_rect(doc, 0, 0, 1, 1, page2);
    Engine e = engine_new_with_document(std::move(doc));
    const NodeId page1 = e.tabs()[0].page;
    const auto rev = e.tabs()[0].revision;
    // One id for each case: r2 and r1 are kept in the order given, other is on another page, 999
    // names no node, the second r2 is a duplicate, and page1 is the page itself and not a layer on
    // it.
    engine_set_selection(e, {r2, other, 999, r1, r2, page1});
    EXPECT_EQ(engine_selection_ids(e), (std::vector<NodeId>{r2, r1}));
    EXPECT_GT(e.tabs()[0].revision, rev);

    Engine none;
    // With no tab open there is nothing to select in; the call does nothing instead of failing.
    engine_set_selection(none, {1});
    EXPECT_TRUE(engine_selection_ids(none).empty());
}

// Sets up three states that no longer fit the document or the selection, then expects a single
// sanitize call to end them all.
TEST(EngineTabs, SanitizeEndsStaleEditingStates) {
    Document doc = new_empty_document("d");
    NodeId r = add_rect(doc, 0, 0, 1, 1);
    Engine e = engine_new_with_document(std::move(doc));
    DocTab& t = e.tabs()[0];
    t.text_edit = TextEditState{};
    // No node has this id, as when the layer being edited has gone.
    t.text_edit->node = 999;
    t.vector_edit = VectorEditSession{};
    t.vector_edit->node = r;  // not a vector layer
    t.selection = {r};
    t.rotation_origin.shown = true;
    // The origin is recorded for no layers while the selection holds r, so it doesn't belong to
    // what is selected now.
    t.rotation_origin.ids = {};
    engine_tab_sanitize(t);
    EXPECT_FALSE(t.text_edit);
    EXPECT_FALSE(t.vector_edit);
    EXPECT_FALSE(t.rotation_origin.is_set());
}

TEST(EngineTabs, CopyOnWriteLeavesOtherHoldersAlone) {
    Document doc = new_empty_document("d");
    NodeId r = add_rect(doc, 0, 0, 1, 1);
    Engine e = engine_new_with_document(std::move(doc));
    DocTab& t = e.tabs()[0];
    // A second holder makes the next doc_mut copy the document and point the tab at the copy; held
    // keeps the original.
    DocPtr held = t.document;  // as an undo entry would hold it
    doc_mut(t).name = "changed";
    doc_node_mut_opt(doc_mut(t), r)->name = "R";
    EXPECT_NE(t.document, held);
    EXPECT_EQ(held->name, "d");
    // Checked apart from the document's name: a copy that still shared its nodes with the original
    // would pass the line above and fail here.
    EXPECT_EQ(doc_node(*held, r)->name, "Rectangle");
    // Sole holder: in place.
    t.saved = nullptr;
    held = nullptr;
    // A raw pointer on purpose: another DocPtr would count as a holder and force the very copy
    // this part rules out.
    const Document* before = t.document.get();
    doc_mut(t).name = "again";
    EXPECT_EQ(t.document.get(), before);
}

TEST(EngineStatus, KeysAndValues) {
    Engine none;
    // Without a tab to describe, the status is the count alone; the other keys are left out, not
    // set to null.
    EXPECT_EQ(json_write(engine_status_json(none, TabId{0})), R"({"documents":0})");

    Document doc = new_empty_document("Doc");
    NodeId r = add_rect(doc, 0, 0, 10, 10);
    Engine e = engine_new_with_document(std::move(doc));
    engine_set_selection(e, {r});
    // Stored as a number, but reported by name: the status below reads "shapeBuilder".
    engine_tools(e).active = 17;
    const TabId tab = e.tabs()[0].id;
    // Compared as text, so the order of the keys and the 1.0 form of the zoom are pinned as well.
    // The selection reads [2] because the page has id 1 and the rectangle came next. Selecting and
    // switching tools leave dirty at false.
    EXPECT_EQ(json_write(engine_status_json(e, tab)),
              R"({"dirty":false,"document":"Doc","documents":1,"page":1,"path":null,"redo":0,"selection":[2],)"
              R"("tool":"shapeBuilder","undo":0,"zoom":1.0})");
    // Called only for its side effect: the saved version shares this document, so asking to write
    // makes a copy, and the tab is dirty although no value differs.
    doc_mut(e.tabs()[0]);
    EXPECT_TRUE(engine_status_json(e, tab)["dirty"].get<bool>());
    // JSON has no form for NaN, so the zoom has to come out as null for the status to stay
    // readable.
    e.tabs()[0].viewport.zoom = std::nan("");
    EXPECT_TRUE(engine_status_json(e, tab)["zoom"].is_null());
}

// The document goes by the name its tab shows: a file nobody named, once saved, by its file's name.
TEST(EngineStatus, AnUnnamedDocumentSavedAsAFileGoesByTheFilesName) {
    Engine e = engine_new_with_document(new_empty_document(kUntitledName));
    const TabId tab = e.tabs()[0].id;
    EXPECT_EQ(engine_status_json(e, tab)["document"], Json(kUntitledName));
    // Only the path is set; the document's own name stays as it was. The status drops the folder
    // and the extension.
    e.tabs()[0].file = "/somewhere/Budget plan.zelto";
    EXPECT_EQ(engine_status_json(e, tab)["document"], Json("Budget plan"));
    doc_mut(e.tabs()[0]).name = "Named";
    EXPECT_EQ(engine_status_json(e, tab)["document"], Json("Named")) << "a name given wins over the file's";
}

// The status, undo depths and view toggles of a named tab are that tab's while another is current;
// a tab that is not open answers as no document does.
TEST(EngineStatus, ANamedTabThatIsNotCurrentAnswersForItself) {
    Document doc = new_empty_document("First");
    const NodeId r = add_rect(doc, 0, 0, 10, 10);
    Engine e = engine_new_with_document(std::move(doc));
    test::add_test_commands(e);
    // Gives the first tab one undo step, so its depth can be told from the second tab's zero.
    ASSERT_TRUE(e.execute("test.rename", test::args_of({{"id", r}, {"name", "A"}})));
    engine_set_selection(e, {r});
    e.tabs()[0].viewport.rulers = true;
    // Taken while the first tab is current, to be compared with what it answers once it no longer
    // is.
    const Json first_status = engine_status_json(e, e.tabs()[0].id);
    const TabId first = e.tabs()[0].id;
    const TabId second = engine_add_tab(e, engine_tab_new(new_empty_document("Second"), std::nullopt, *e.context().services())).id;
    engine_show_tab(e, 1);

    Json want = first_status;
    // The count belongs to the engine, not the tab, so it is the one value that may differ from
    // the earlier status.
    want["documents"] = Json(std::uint64_t{2});
    EXPECT_EQ(json_write(engine_status_json(e, first)), json_write(want));
    EXPECT_EQ(engine_status_json(e, first)["undo"], Json(std::uint64_t{1}));
    EXPECT_EQ(engine_status_json(e, second)["undo"], Json(std::uint64_t{0}));
    EXPECT_EQ(engine_status_json(e, second)["document"], Json("Second"));
    EXPECT_EQ(engine_undo_depths(e, first), (std::pair<std::size_t, std::size_t>{1, 0}));
    EXPECT_EQ(engine_undo_depths(e, second), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(engine_view_toggle_state(e, first, "view.rulers"), std::optional<bool>(true));
    EXPECT_EQ(engine_view_toggle_state(e, second, "view.rulers"), std::optional<bool>(false));
    EXPECT_EQ(engine_view_toggle_state(e, *engine_current_tab_id(e), "view.rulers"), std::optional<bool>(false));
    // Nothing is returned for a command that isn't a toggle, even in an open tab; false means a
    // toggle that is off.
    EXPECT_EQ(engine_view_toggle_state(e, first, "view.zoomIn"), std::nullopt);

    for (const TabId closed : {TabId{0}, TabId{999}}) {
        EXPECT_EQ(json_write(engine_status_json(e, closed)), R"({"documents":0})") << closed;
        EXPECT_EQ(engine_undo_depths(e, closed), (std::pair<std::size_t, std::size_t>{0, 0})) << closed;
        EXPECT_EQ(engine_view_toggle_state(e, closed, "view.rulers"), std::nullopt) << closed;
    }
    EXPECT_EQ(engine_current_index(e), 1u);  // read, not switched
}

TEST(EngineTheme, DarkPagesOnceForUntouchedDocuments) {
    Engine e = engine_new_with_document(new_empty_document("a"));
    engine_add_tab(e, engine_tab_new(new_empty_document("b"), "b.zelto", *e.context().services()));  // has a file: left alone
    const DocPtr b_before = e.tabs()[1].document;
    engine_set_dark_theme(e, true);
    const float dark = 30.0f / 255.0f;
    const auto& bg = (*doc_node(*e.tabs()[0].document, 1)->as<PageKind>()).background;
    EXPECT_EQ(bg, (Color{dark, dark, dark, 1}));
    // The saved version moves along with the document, so the new background doesn't make an
    // untouched tab dirty.
    EXPECT_EQ(e.tabs()[0].document, e.tabs()[0].saved);
    EXPECT_EQ(e.tabs()[1].document, b_before);
    // A second call changes nothing.
    const DocPtr a_after = e.tabs()[0].document;
    engine_set_dark_theme(e, true);
    EXPECT_EQ(e.tabs()[0].document, a_after);

    Engine light = engine_new_with_document(new_empty_document("c"));
    // The light call uses up the one chance: turning dark afterwards leaves the page as it is.
    engine_set_dark_theme(light, false);
    const DocPtr c = light.tabs()[0].document;
    engine_set_dark_theme(light, true);
    EXPECT_EQ(light.tabs()[0].document, c);
}

// The engine's named writes to its live state, on the owner's thread: each changes the records it
// names and nothing else. The records: 1 an online file's link on tab 10, 2 and 3 sessions shown in tabs 20 and 10, 4 started from tab 10
// but shown in none.
Engine live_writes_engine() {
    Engine e;
    const auto add = [&](std::uint64_t id, std::optional<std::uint64_t> tab, LiveSessionKind kind) {
        LiveSession s;
        s.id = id;
        s.tab = tab;
        // Session 4 gets origin 10 but no tab, so code that matched on origin_tab instead of tab
        // would pick it up and fail the tests below.
        s.origin_tab = tab.value_or(10);
        s.kind = kind;
        engine_live(e).sessions.emplace(id, std::move(s));
    };
    add(1, 10, LiveSessionKind::onlineFile);
    add(2, 20, LiveSessionKind::live);
    add(3, 10, LiveSessionKind::live);
    add(4, std::nullopt, LiveSessionKind::live);
    return e;
}

// Lists the hold counts in the order the sessions are iterated; the expected lists below read as
// sessions 1, 2, 3, 4.
std::vector<std::uint32_t> live_writes_holds(const Engine& e) {
    std::vector<std::uint32_t> out;
    for (const auto& [id, s] : e.live_state().sessions) out.push_back(s.hold);
    return out;
}

TEST(EngineLiveWrites, SendingIsHeldForTheLiveSessionsShownInTheTabsAndReleasedOnce) {
    Engine e = live_writes_engine();
    const std::vector<TabId> tab_10 = {10};
    // Tab 10 also shows session 1, but that is an online file and isn't held, and session 4 only
    // started there.
    EXPECT_EQ(e.hold_live_sending(tab_10), (std::vector<std::uint64_t>{3}));
    const std::vector<std::uint64_t> both = e.hold_live_sending(std::vector<TabId>{10, 20});
    EXPECT_EQ(both, (std::vector<std::uint64_t>{2, 3}));
    // Holds are counted, not flagged: session 3 was taken by both calls and stands at 2, session 2
    // at 1.
    EXPECT_EQ(live_writes_holds(e), (std::vector<std::uint32_t>{0, 1, 2, 0}));
    // Gives back one hold for each id: session 2 goes from 1 to 0, while session 3 goes from 2 to
    // 1 and is still held by the first call.
    e.release_live_sending(both);
    EXPECT_EQ(live_writes_holds(e), (std::vector<std::uint32_t>{0, 0, 1, 0}));
    // Released past zero, or for a session gone since, nothing changes.
    e.release_live_sending(std::vector<std::uint64_t>{2, 9});
    EXPECT_EQ(live_writes_holds(e), (std::vector<std::uint32_t>{0, 0, 1, 0}));
    EXPECT_TRUE(e.hold_live_sending(std::vector<TabId>{30}).empty());

    // A hold at its ceiling stays there, and the session is still handed back for its release.
    engine_live(e).sessions.at(2).hold = std::numeric_limits<std::uint32_t>::max();
    EXPECT_EQ(e.hold_live_sending(std::vector<TabId>{20}), (std::vector<std::uint64_t>{2}));
    // One more would wrap the 32-bit count to 0 and read as not held at all.
    EXPECT_EQ(e.live_state().sessions.at(2).hold, std::numeric_limits<std::uint32_t>::max());
}

TEST(EngineLiveWrites, FollowStopsInItsTabAndTheCursorGoesToItsSession) {
    Engine e = live_writes_engine();
    engine_live(e).sessions.at(3).follow = 7;
    engine_live(e).sessions.at(3).follow_view = FollowView{};
    // Naming no tab stops nothing, though session 3 is following at this point.
    EXPECT_FALSE(e.stop_live_follow(std::nullopt));
    EXPECT_FALSE(e.stop_live_follow(20));  // session 2 follows nobody
    EXPECT_TRUE(e.stop_live_follow(10));
    EXPECT_FALSE(e.live_state().sessions.at(3).follow);
    // The followed view has to go together with the follow, or a stale view would outlive it.
    EXPECT_FALSE(e.live_state().sessions.at(3).follow_view);
    // The result tells whether a follow was ended, so a second call answers false.
    EXPECT_FALSE(e.stop_live_follow(10));

    e.set_live_cursor(2, std::pair{3.0, 4.0});
    e.set_live_cursor(9, std::pair{5.0, 6.0});  // no such session: nothing made
    EXPECT_EQ(e.live_state().sessions.at(2).cursor, (std::pair{3.0, 4.0}));
    EXPECT_FALSE(e.live_state().sessions.at(3).cursor);
    EXPECT_EQ(e.live_state().sessions.size(), 4u);
    // An empty value clears the cursor; it doesn't mean leaving the last position in place.
    e.set_live_cursor(2, std::nullopt);
    EXPECT_FALSE(e.live_state().sessions.at(2).cursor);
}

// The context's fills: a clock given replaces the system's, and taking it away (no clock) brings the
// system's back instead of leaving every stamp to fail.
TEST(EngineContextFills, AClockGivenStampsAndNoClockIsTheSystems) {
    Engine e;
    engine_set_unix_clock(e, [] { return std::int64_t{42}; });
    EXPECT_EQ(e.context().unix_clock(), 42);
    engine_set_unix_clock(e, nullptr);
    // The system clock moves on between calls, so the stamp is bracketed by two readings instead
    // of compared with one.
    const std::int64_t before = engine_system_unix_secs();
    const std::int64_t now = e.context().unix_clock();
    EXPECT_GE(now, before);
    EXPECT_LE(now, engine_system_unix_secs());
}

}  // namespace
}  // namespace zelto
