// The Assets tab over real library files: the files read again every 2 s and team libraries asked
// for at most every 30 s, library tiles dragged onto the canvas and Alt-dropped onto an instance, the
// updates banner and its Update, and the libraries page's "Add library file…", link field, usage
// report, swap status and the masked link of a row's tip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/answering_link.hpp"
#include "fixtures/library_cache_fill.hpp"
#include "fixtures/live_session.hpp"
#include "panels/assets/asset_frames.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "a11y/node.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

// A kit file of its own engine: components of 80 x 40 rectangles, published and saved to `path`.
struct KitFile {
    Engine engine;
    std::filesystem::path path;
    KitFile(std::string name, std::filesystem::path file)
        : engine(engine_new_with_document(new_empty_document(std::move(name)))), path(std::move(file)) {}
    Json run(std::string_view id, const Json& args = Json::object()) {
        auto r = engine.execute(id, args);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : r.error().text);
        return r ? *r : Json();
    }
    NodeId component(const std::string& name, const std::string& fill = "#FF0000", double x = 0) {
        const Json rect = run("node.create", Json{{"type", "rectangle"}, {"x", x}, {"y", 0}, {"width", 80},
                                                  {"height", 40}, {"props", {{"fill", fill}}}})["id"];
        const Json card = run("component.create", Json{{"ids", {rect}}})["id"];
        run("object.rename", Json{{"ids", {card}}, {"name", name}});
        return card.get<NodeId>();
    }
    // Publishes the next version and saves the file (Save As the first time).
    std::uint64_t publish() {
        const Json v = run("library.publish");
        run(std::filesystem::exists(path) ? "file.save" : "file.saveAs", Json{{"path", path.string()}});
        return v.value("version", std::uint64_t{0});
    }
};

struct LibraryFrames : test::AssetFrames {
    zelto::test::TempDir dir{"zelto-asset-libraries"};
    std::unique_ptr<KitFile> kit_;

    // A saved kit publishing "Card", not enabled here; the libraries page shown.
    const KitFile& card_kit_on_the_libraries_page() {
        kit_ = std::make_unique<KitFile>("Kit", dir.path / "Kit.zelto");
        kit_->component("Card");
        kit_->publish();
        ui.main_window.panels.libraries_open = true;
        started();
        frame();
        return *kit_;
    }

    std::shared_ptr<const PublishedLibrary> cached(const std::string& path) {
        const LibraryCacheEntry* e = lib_cache_lookup(ui.engine, path);
        const auto* lib = e ? std::get_if<std::shared_ptr<const PublishedLibrary>>(&e->outcome) : nullptr;
        return lib ? *lib : nullptr;
    }
    const std::vector<LibraryLink>& enabled() { return tab().document->libraries->enabled; }
    // When the tab last handed the enabled libraries to the reader.
    double checked() { return ui_mem_get_f64(ctx, ui_id("asset_libraries_checked")).value_or(-1); }
    bool labelled_from(std::string_view start) {
        for (const auto& [id, n] : ctx.current().a11y->nodes)
            if (n.label && n.label->starts_with(start)) return true;
        return false;
    }
    // A frame at this input time.
    void frame_at(double t) {
        time = t;
        frame();
    }
    // The a11y node a reader knows by this label; null when none is drawn.
    const A11yNode* node_labelled(std::string_view label) {
        for (const auto& [id, n] : ctx.current().a11y->nodes)
            if (n.label && *n.label == label) return &n;
        return nullptr;
    }
};

TEST_F(LibraryFrames, EnabledFilesAreHandedToTheReaderEveryTwoSecondsAndReadAgainWhenChanged) {
    KitFile kit("Kit", dir.path / "Kit.zelto");
    kit.component("Card");
    ASSERT_EQ(kit.publish(), 1u);
    run("library.add", Json{{"path", kit.path.string()}});
    time = 10;
    started();
    const double t0 = checked();
    ASSERT_GE(t0, 10);
    ASSERT_TRUE(find("Card"));
    ASSERT_TRUE(ui.repaint.after);
    EXPECT_LE(*ui.repaint.after, 2.0) << "every frame asks for a repaint within 2 s, so polling goes on while idle";
    const auto first = cached(kit.path.string());
    ASSERT_TRUE(first);

    kit.component("Chip", "#00FF00", 200);
    ASSERT_EQ(kit.publish(), 2u);
    frame_at(t0 + 1.99);
    EXPECT_EQ(cached(kit.path.string()), first) << "read again before 2 s had passed";
    EXPECT_FALSE(find("Chip"));
    frame_at(t0 + 2.0);
    const auto second = cached(kit.path.string());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->manifest.version, 2u);
    frame();
    EXPECT_TRUE(find("Chip")) << "the listing follows the library read again";

    // Unchanged on disk: handed to the reader again, which keeps what it read.
    frame_at(t0 + 4.5);
    EXPECT_EQ(cached(kit.path.string()), second);
    ASSERT_TRUE(ui.repaint.after);
    EXPECT_LE(*ui.repaint.after, 2.0);
}

TEST_F(LibraryFrames, TeamLibrariesAreAskedForAtMostEveryThirtySecondsOnceFetched) {
    auto link = std::make_shared<test::AnsweringLink>();
    ui.engine.set_live_link(link);
    const std::string kit = "wss://s.example/kit?token=one", icons = "wss://s.example/icons?token=two";
    doc_libraries_make_mut(doc_mut(tab())).enabled = {LibraryLink{"K", "Kit", kit, 1}, LibraryLink{"I", "Icons", icons, 1}};
    time = 10;
    started();
    const double t0 = checked();
    ASSERT_GE(t0, 10);
    ASSERT_EQ(link->library_jobs.size(), 1u) << "the first check asks the servers";
    EXPECT_EQ(link->library_jobs[0].size(), 2u) << "one request for both links";
    frame_at(t0 + 1.99);
    EXPECT_EQ(link->library_jobs.size(), 1u);
    frame_at(t0 + 2.0);
    EXPECT_EQ(link->library_jobs.size(), 2u) << "neither is fetched yet: asked again at the next check";

    // Both fetched: the checks every 2 s go on, the servers are asked again only after 30 s.
    test::LibraryCacheFill fill(ui.engine);
    for (const std::string& l : {kit, icons}) fill.put(l, std::make_shared<const PublishedLibrary>());
    for (double t = t0 + 4; t < t0 + 32; t += 2) frame_at(t);
    frame_at(t0 + 31.99);
    EXPECT_EQ(link->library_jobs.size(), 2u);
    frame_at(t0 + 32.0);
    EXPECT_EQ(link->library_jobs.size(), 3u) << "30 s after the last request";

    // One link whose fetch failed has an entry too (its error), so it waits the 30 s as well.
    lib_cache_put(lib_engine_cache(ui.engine), kit, std::string("the server can't be reached"));
    frame_at(t0 + 34.0);
    EXPECT_EQ(link->library_jobs.size(), 3u);
    // A link with no entry at all is asked for at the next check.
    doc_libraries_make_mut(doc_mut(tab())).enabled.push_back(LibraryLink{"N", "New", "wss://s.example/new", 1});
    frame_at(t0 + 36.0);
    EXPECT_EQ(link->library_jobs.size(), 4u);
}

TEST_F(LibraryFrames, LibraryTilesDragOntoTheCanvasAndSwapAnInstanceWithAlt) {
    KitFile kit("Kit", dir.path / "Kit.zelto");
    kit.component("Card");
    kit.publish();
    run("library.add", Json{{"path", kit.path.string()}});
    const std::string id = enabled().at(0).id;
    const NodeId chip = component("Chip", 200, 0);
    const NodeId holder = add(FrameKind{}, 300, 200, 200, 200);
    const NodeId inst = run("instance.create", Json{{"component", chip}, {"x", 600}, {"y", 500}})["id"].get<NodeId>();
    started();
    frame();
    ASSERT_EQ(listing().libraries.size(), 1u);
    const NodeId card = listing().libraries[0].groups.at(0).items.at(0).component;
    // Where the tile is: later the selected instance's name "Card" shows in the right panel too.
    const UiVec2 tile = at("Card");

    // Into the frame: library.place with the library, its component and the page point.
    std::size_t before = engine_command_log(ui.engine).size();
    drag(tile, screen_of(400, 300));
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"library.place"}));
    const Json& placed = *engine_command_log(ui.engine)[before].args;
    EXPECT_EQ(placed["library"], id);
    EXPECT_EQ(placed["component"], card);
    EXPECT_NEAR(placed["x"].get<double>(), 400, 1);
    EXPECT_NEAR(placed["y"].get<double>(), 300, 1);
    ASSERT_EQ(tab().selection.size(), 1u);
    const Node& copy = node(tab().selection[0]);
    EXPECT_EQ(copy.parent, holder);
    ASSERT_TRUE(copy.is<InstanceKind>());
    const NodeId main = copy.as<InstanceKind>()->component;
    EXPECT_TRUE(doc_is_in_library_store(*tab().document, main)) << "an instance of the library's copy";

    // With Alt over the local instance: library.swapAt, and it now uses the same copy.
    ImGui::GetIO().KeyAlt = true;
    before = engine_command_log(ui.engine).size();
    const UiVec2 over = screen_of(620, 510);
    hold_over(tile, over);
    EXPECT_EQ(ui.engine.tools().overlay.swap_target, inst) << "the preview marks the instance to swap";
    EXPECT_FALSE(ui.engine.tools().overlay.drop_target);
    release_at(over);
    ImGui::GetIO().KeyAlt = false;
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"library.swapAt"}));
    const Json& swapped = *engine_command_log(ui.engine)[before].args;
    EXPECT_EQ(swapped["library"], id);
    EXPECT_EQ(swapped["component"], card);
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, main);
    EXPECT_FALSE(ui.engine.tools().overlay.swap_target);

    // With Alt over empty canvas there is nothing to swap: the tile is placed as without Alt.
    ImGui::GetIO().KeyAlt = true;
    before = engine_command_log(ui.engine).size();
    drag(tile, screen_of(900, 100));
    ImGui::GetIO().KeyAlt = false;
    EXPECT_EQ(ran_since(before), (std::vector<std::string>{"library.place"}));
}

TEST_F(LibraryFrames, TheUpdatesBannerAcceptsNewerVersionsAndSaysHowMany) {
    KitFile kit("Kit", dir.path / "Kit.zelto");
    const NodeId card = kit.component("Card");
    kit.publish();
    run("library.add", Json{{"path", kit.path.string()}});
    a11y = true;
    started();
    const NodeId tile_card = listing().libraries.at(0).groups.at(0).items.at(0).component;
    run("library.place", Json{{"library", enabled().at(0).id}, {"component", tile_card}});
    frame();
    const auto banner = [&] { return find("Update"); };
    EXPECT_FALSE(banner()) << "nothing newer yet";
    EXPECT_EQ(listing().pending_updates, 0u);

    kit.run("node.set", Json{{"ids", {card}}, {"props", {{"width", 120}}}});
    ASSERT_EQ(kit.publish(), 2u);
    frame_at(checked() + 2.0);  // the next check reads the file again
    frame();
    EXPECT_EQ(listing().pending_updates, 1u);
    ASSERT_TRUE(banner());
    // The banner's tip counts what is newer.
    const UiVec2 label{banner()->x0 - 120, (banner()->y0 + banner()->y1) / 2};  // on its label
    for (int i = 0; i < 40; ++i) frame(label, false, {zelto::test::moved(label)});  // past the tooltip delay
    EXPECT_EQ(tooltip_glyphs(), "1componentorstylehasanewerversion");

    const std::size_t before = engine_command_log(ui.engine).size();
    press("Update");
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"library.acceptUpdates"}));
    EXPECT_EQ(*engine_command_log(ui.engine)[before].args, Json::object());
    EXPECT_EQ(status(), "Updated 1 component and 0 styles");
    frame();
    frame();
    EXPECT_FALSE(banner()) << "accepted: nothing newer is left";
    EXPECT_EQ(enabled().at(0).version, 2u);
}

TEST_F(LibraryFrames, AddLibraryFileAsksTheHostForAZeltoFileAndAddsWhatWasChosen) {
    const KitFile& kit = card_kit_on_the_libraries_page();
    // Cancelled: nothing runs.
    host->answers.push_back(std::nullopt);
    std::size_t before = engine_command_log(ui.engine).size();
    press("Add library file\u2026");
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "Add library");
    EXPECT_EQ(host->dialogs[0].extensions, (std::vector<std::string>{"zelto"}));
    EXPECT_TRUE(ran_since(before).empty());
    EXPECT_TRUE(enabled().empty());

    host->answers.push_back(kit.path);
    before = engine_command_log(ui.engine).size();
    press("Add library file\u2026");
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"library.add"}));
    EXPECT_EQ(*engine_command_log(ui.engine)[before].args, (Json{{"path", kit.path.string()}}));
    EXPECT_EQ(status(), "Added the library \"Kit\"");
    ASSERT_EQ(enabled().size(), 1u);
    frame();
    const A11yNode* row = node_labelled("Kit");
    ASSERT_TRUE(row) << "its row in the list";
    EXPECT_EQ(row->description, "Version 1 \u00b7 1 component \u00b7 0 styles \u00b7 0 variables");
}

TEST_F(LibraryFrames, TheLinkFieldAddsWhatWasCommittedTrimmedAndNothingForBlanks) {
    const KitFile& kit = card_kit_on_the_libraries_page();
    std::size_t before = engine_command_log(ui.engine).size();
    edit_text(ui_id("asset_add_link"), " \t ");
    EXPECT_TRUE(ran_since(before).empty()) << "a blank link runs nothing";

    edit_text(ui_id("asset_add_link"), "  " + kit.path.string() + "  ");
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"library.add"}));
    EXPECT_EQ(*engine_command_log(ui.engine)[before].args, (Json{{"path", kit.path.string()}}));
    EXPECT_EQ(status(), "Added the library \"Kit\"");
    ASSERT_EQ(enabled().size(), 1u);
}

// This file edited from its server: Show usage asks the server, shows the totals and at most eight
// components; Cancel forgets the question and a late answer changes nothing.
TEST_F(LibraryFrames, ShowUsageAsksTheServerAndShowsEightComponentsAtMost) {
    auto link = std::make_shared<test::AnsweringLink>();
    ui.engine.set_live_link(link);
    LiveSession s = test::live_session_on(3, tab().id);
    LiveParticipant p;
    p.guest = true;
    p.link = "wss://s.example/f?t=edit";
    s.participant = p;
    engine_live(ui.engine).sessions[3] = std::move(s);
    PublishedLibrary own;
    own.manifest.id = "own";
    own.manifest.name = "Menu";
    manage::library::Usage usage;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> counts;
    for (NodeId c = 1; c <= 12; ++c) {
        if (c != 5) own.manifest.components.push_back(LibraryAsset{c, "C" + std::to_string(c), false, 1, true});
        counts.emplace_back(c, static_cast<std::uint32_t>(20 - c));  // C1 busiest
    }
    own.manifest.components.push_back(LibraryAsset{13, "Unused", false, 1, true});
    own.document = std::make_shared<const Document>(new_empty_document("Menu"));
    doc_mut(tab()).published_library = std::make_shared<const PublishedLibrary>(own);
    // The server's copy of this file's library, fetched before: the report names its components.
    lib_cache_put(lib_engine_cache(ui.engine), "wss://s.example/f?t=edit", tab().document->published_library);
    component("Card", 0);  // something to publish: the form, and the usage block in it
    usage.files = {{manage::LibraryUsage{"App", counts}, 100},
                   {manage::LibraryUsage{"Site", {{1, 1}}}, 200}};
    ui.main_window.panels.libraries_open = true;
    started();
    frame();
    EXPECT_FALSE(find("Publish")) << "a file on a server publishes there";
    ASSERT_TRUE(find("Show usage"));

    // Asked, then cancelled: the late answer is dropped.
    press("Show usage");
    ASSERT_EQ(link->asked.size(), 1u);
    EXPECT_TRUE(find("Fetching from the server\u2026"));
    press("Cancel");
    EXPECT_FALSE(find("Fetching from the server\u2026"));
    link->answer(response::Library{manage::LibraryAnswer{usage}});
    frame();
    frame();
    EXPECT_FALSE(labelled_from("Used in ")) << "the answer to a cancelled question";

    press("Show usage");
    ASSERT_EQ(link->asked.size(), 2u);
    link->answer(response::Library{manage::LibraryAnswer{usage}});
    frame();
    frame();
    frame();
    ASSERT_TRUE(find("Used in 2 files \u00b7 163 instances"));
    // Busiest first: C1 (20 in two files) to C8; C5 is no longer published.
    for (int c = 1; c <= 8; ++c) {
        const std::string name = c == 5 ? "(no longer published)" : "C" + std::to_string(c);
        const A11yNode* line = node_labelled(name);
        ASSERT_TRUE(line) << name;
        const std::uint64_t n = 20 - c + (c == 1);
        EXPECT_EQ(line->description, std::to_string(n) + " instances in " + (c == 1 ? "2 files" : "1 file")) << name;
    }
    EXPECT_FALSE(node_labelled("C9")) << "eight lines at most";
    EXPECT_FALSE(node_labelled("Unused"));
}

// The main window shows the libraries page of its document while the engine's current tab is a new
// document in a second window (that window's command made it current); the other tab's id.
TabId main_window_page_beside_a_current_second_window(LibraryFrames& f) {
    const TabId main_tab = f.tab().id;
    EXPECT_TRUE(f.ui.engine.execute("file.new", Json::object()));
    const TabId other = f.ui.engine.tabs().back().id;
    SecondaryWindow w;
    w.id = 1;
    w.tabs = {other};
    w.remembered_tab = other;
    f.ui.secondary_windows.push_back(std::move(w));
    f.ui.main_window_tab = main_tab;
    engine_show_tab(f.ui.engine, f.ui.engine.tabs().size() - 1);
    f.ui.main_window.panels.libraries_open = true;
    f.started();
    EXPECT_EQ(window_tab(f.ui, 0)->id, main_tab);
    return other;
}

TEST_F(LibraryFrames, TeamLibrariesOfTheWindowsOwnDocumentAreAskedFor) {
    auto link = std::make_shared<test::AnsweringLink>();
    ui.engine.set_live_link(link);
    const std::string kit = "wss://s.example/kit?token=one";
    doc_libraries_make_mut(doc_mut(tab())).enabled = {LibraryLink{"K", "Kit", kit, 1}};
    main_window_page_beside_a_current_second_window(*this);
    ASSERT_EQ(link->library_jobs.size(), 1u) << "the main window's library is asked for";
    ASSERT_EQ(link->library_jobs[0].size(), 1u);
    EXPECT_EQ(link->library_jobs[0][0].link, kit);
}

// The status line follows the edit link of the window's own document: the main window's file edited
// from its server, or only the other window's.
TEST_F(LibraryFrames, TheStatusLineReadsTheEditLinkOfTheWindowsOwnDocument) {
    const TabId main_tab = tab().id;
    const TabId other = main_window_page_beside_a_current_second_window(*this);
    const std::string name = engine_tab_name(*ui.engine.tab_by_id(main_tab));
    for (const bool main_on_server : {true, false}) {
        LiveSession s = test::live_session_on(3, main_on_server ? main_tab : other);
        LiveParticipant p;
        p.guest = true;
        p.link = "wss://s.example/f?t=edit";
        s.participant = p;
        engine_live(ui.engine).sessions[3] = std::move(s);
        frame();
        EXPECT_EQ(node_labelled(name + " \u00b7 on a server") != nullptr, main_on_server) << main_on_server;
        EXPECT_EQ(node_labelled(name + " \u00b7 not published") != nullptr, !main_on_server) << main_on_server;
    }
}

TEST_F(LibraryFrames, ASwapSaysHowManyMovedAndHowManyHadNoMatch) {
    KitFile a("Kit", dir.path / "Kit.zelto"), b("Other", dir.path / "Other.zelto");
    a.component("Card");
    a.component("Chip", "#FF0000", 200);
    a.publish();
    b.component("Card", "#0000FF");
    b.publish();
    for (const KitFile* k : {&a, &b}) run("library.add", Json{{"path", k->path.string()}});
    for (const char* name : {"Card", "Chip"})
        run("library.place", Json{{"library", "Kit"}, {"component", name}});
    ui.main_window.panels.libraries_open = true;
    started();
    frame();
    const UiVec2 swap = at("Swap library: use another library's assets of the same names", 0);
    click_at(swap);
    EXPECT_FALSE(find("Swap to Kit")) << "a row never offers its own library";
    // The pointer resting on the row while its menu is open: no tip over the menu, the row's path neither.
    for (int i = 0; i < 40; ++i) frame(swap, false, {zelto::test::moved(swap)});  // past the tooltip delay
    EXPECT_TRUE(find("Swap to Other"));
    EXPECT_EQ(tooltip_glyphs(), "") << "a tip over the open menu";
    const std::size_t before = engine_command_log(ui.engine).size();
    press("Swap to Other");
    ASSERT_EQ(ran_since(before), (std::vector<std::string>{"library.swap"}));
    EXPECT_EQ(*engine_command_log(ui.engine)[before].args, (Json{{"from", enabled().at(0).id}, {"to", enabled().at(1).id}}));
    EXPECT_EQ(status(), "Swapped 1 asset; 1 had no match and still use the old library");
    EXPECT_EQ(enabled().size(), 2u) << "the Chip still uses the first kit";
}

TEST_F(LibraryFrames, ARowsTipShowsItsLinkWithTheTokenMasked) {
    const std::string team = "wss://s.example/lib?a=1&token=s3cr3t&b=2";
    const std::string file = (dir.path / "gone.zelto").string();
    doc_libraries_make_mut(doc_mut(tab())).enabled = {LibraryLink{"T", "Team kit", team, 1},
                                                      LibraryLink{"F", "File kit", file, 1}};
    ui.main_window.panels.libraries_open = true;
    a11y = true;
    started();
    frame();
    ASSERT_TRUE(node_labelled("Team kit"));
    EXPECT_EQ(node_labelled("Team kit")->description, "Fetching from the server\u2026") << "a link not fetched yet";
    const auto removes = test::a11y_bounds_known_as(ctx, "Remove library from this file");
    ASSERT_EQ(removes.size(), 2u);
    const auto tip_over = [&](const UiRect& remove) {
        const UiVec2 p{remove.x0 - 120, (remove.y0 + remove.y1) / 2};
        for (int i = 0; i < 40; ++i) frame(p, false, {zelto::test::moved(p)});  // past the tooltip delay
        return tooltip_glyphs();
    };
    // The token's place holds one mark (the test fonts draw the ellipsis as their fallback glyph).
    const std::string masked = tip_over(removes[0].y0 < removes[1].y0 ? removes[0] : removes[1]);
    EXPECT_TRUE(masked.starts_with("wss://s.example/lib?a=1&token=") && masked.ends_with("&b=2")) << masked;
    const std::string mark = masked.substr(std::min(masked.size(), std::string_view("wss://s.example/lib?a=1&token=").size()));
    EXPECT_TRUE(mark == "?&b=2" || mark == "\u2026&b=2") << masked;
    EXPECT_EQ(masked.find("s3cr3t"), std::string::npos) << "the token is never shown";
    EXPECT_EQ(tip_over(removes[0].y0 < removes[1].y0 ? removes[1] : removes[0]), file);
}

}  // namespace
}  // namespace zelto::shell
