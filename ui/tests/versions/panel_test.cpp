// The version history panel: its forms and pending deletion as the actions leave them, the commands it
// runs, the rows it copies from the tabs, the runs of autosaves, and whole frames of the panel and the
// preview banner.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "versions/published_tree.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/state/layers.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/versions/versions.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto::shell {
namespace {

using K = VersionActionKind;

struct Versions : test::FrameFixture {
    void SetUp() override {
        FrameFixture::SetUp();
        ImGuiIO& io = ImGui::GetIO();
        for (int k : {ImGuiKey_Enter, ImGuiKey_Escape, ImGuiKey_Tab, ImGuiKey_Backspace}) io.KeyMap[k] = k;
    }
    VersionsUi& v() { return *ui.main_window.versions; }
    VersionRows rows() const { return version_rows_of(main_window_frame(ui)); }
    void perform(K kind, std::string id = {}) { version_panel_perform(main_window_frame(ui), rows(), VersionPanelAction{kind, std::move(id)}); }
    // The commands run since the last call.
    std::vector<std::string> ran() {
        std::vector<std::string> out;
        const std::vector<LogEntry>& log = engine_command_log(ui.engine);
        for (std::size_t i = seen_; i < log.size(); ++i) out.push_back(log[i].id);
        seen_ = log.size();
        return out;
    }
    std::size_t seen_ = 0;
    // Whether the panel ran the command: it succeeded (the log has it) or the runner reported its failure.
    bool attempted(std::string_view id) const {
        for (const LogEntry& e : engine_command_log(ui.engine))
            if (e.id == id) return true;
        for (const auto& [target, line] : host->warnings)
            if (line.starts_with(std::string(id) + ":")) return true;
        return false;
    }
};

// What each form action leaves, from a given start.
TEST_F(Versions, FormsAndPendingDeletionFollowTheActions) {
    const VersionForm fresh = version_form_new(std::nullopt, "", "");
    const VersionForm rename = version_form_new("v1", "Old", "Desc");
    const VersionForm branch = version_form_branch();
    struct Case {
        std::optional<VersionForm> form;
        std::optional<std::string> pending;
        K kind;
        std::optional<VersionForm> want_form;
        std::optional<std::string> want_pending;
    };
    const std::vector<Case> cases{
             {std::nullopt, std::nullopt, K::ToggleSaveForm, fresh, std::nullopt},
             {fresh, std::nullopt, K::ToggleSaveForm, std::nullopt, std::nullopt},
             {rename, std::nullopt, K::ToggleSaveForm, fresh, std::nullopt},
             {std::nullopt, "v1", K::ToggleSaveForm, fresh, std::nullopt},
             {fresh, std::nullopt, K::ToggleBranchForm, branch, std::nullopt},
             {branch, std::nullopt, K::ToggleBranchForm, std::nullopt, std::nullopt},
             {fresh, std::nullopt, K::AskDelete, std::nullopt, "v9"},
             {std::nullopt, "v9", K::CancelDelete, std::nullopt, std::nullopt},
             {rename, std::nullopt, K::CancelForm, std::nullopt, std::nullopt},
             // A rename of a version no row shows closes the form.
             {fresh, "v2", K::Rename, std::nullopt, std::nullopt},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        v().version_form = c.form;
        v().version_delete_pending = c.pending;
        perform(c.kind, "v9");
        EXPECT_EQ(v().version_form, c.want_form) << i;
        EXPECT_EQ(v().version_delete_pending, c.want_pending) << i;
    }
}

TEST_F(Versions, AutosaveRunsAreTwoOrMoreInARow) {
    const auto rows_of = [](std::string_view autos) {
        std::vector<VersionRow> out;
        for (char c : autos) out.push_back(VersionRow{std::to_string(out.size()), "v", "", 1, c == 'a'});
        return out;
    };
    using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Case {
        const char* autos;  // newest first: a autosave, n named
        Runs want;
    };
    for (const auto& [autos, want] : std::vector<Case>{
             {"aa", {{0, 2}}},
             {"nan", {}},
             {"aaanaa", {{0, 3}, {4, 2}}},
             {"naaan", {{1, 3}}},
             {"", {}},
         })
        EXPECT_EQ(version_autosave_runs(rows_of(autos)), want) << autos;
}

TEST_F(Versions, AFailedSubmitPutsTheFormBackAsItWas) {
    // Renaming a version that does not exist fails in the engine: the form comes back with its texts.
    VersionForm form = version_form_new("missing", "  New name ", "text");
    form.focus_pending = false;
    v().version_form = form;
    perform(K::SubmitForm);
    EXPECT_EQ(v().version_form, form);
    EXPECT_TRUE(ui.status.has_value());
}

TEST_F(Versions, ClosingEndsThePanelAndItsStateButLeavingByTheRailKeepsAPreview) {
    version_history_show(main_window_frame(ui), version_form_new(std::nullopt, "x", ""));
    v().version_unfolded_runs = {"a", "b"};
    EXPECT_TRUE(ui.main_window.versions->version_history_open);
    perform(K::ClosePanel);
    EXPECT_FALSE(ui.main_window.versions->version_history_open);
    EXPECT_FALSE(v().version_form);
    EXPECT_TRUE(v().version_unfolded_runs.empty());
    EXPECT_TRUE(attempted("version.exitPreview"));
    // The rail closes it without a command.
    version_history_show(main_window_frame(ui), std::nullopt);
    v().version_unfolded_runs = {"a"};
    (void)ran();
    const std::size_t warnings = host->warnings.size();
    version_history_leave(main_window_frame(ui));
    EXPECT_FALSE(ui.main_window.versions->version_history_open);
    EXPECT_TRUE(v().version_unfolded_runs.empty());
    EXPECT_TRUE(ran().empty());
    EXPECT_EQ(host->warnings.size(), warnings);
}

TEST_F(Versions, RowsAreNewestFirstAndABranchTabListsItsMainFilesBranches) {
    tab().version_list.push_back(VersionEntry{"v1", "First", "", 10, {}, false});
    tab().version_list.push_back(VersionEntry{"v2", "Second", "d", 20, {}, true});
    BranchRecord b;
    b.id = "b1";
    b.name = "Idea";
    tab().branches.push_back(b);
    const std::uint64_t main_id = tab().id;
    VersionRows r = rows();
    ASSERT_EQ(r.versions.size(), 2u);
    EXPECT_EQ(r.versions[0].id, "v2");
    EXPECT_TRUE(r.versions[0].automatic);
    ASSERT_EQ(r.branches.size(), 1u);
    // A branch tab of that file: the main tab's branches while it is open, its own when it is not.
    DocTab branch_tab = engine_tab_new(new_empty_document("Idea"), std::nullopt, *ui.engine.context().services());
    branch_tab.branch = BranchLink{main_id, "b1"};
    engine_add_tab(ui.engine, std::move(branch_tab));
    engine_show_tab(ui.engine, 1);
    r = rows();
    ASSERT_EQ(r.branches.size(), 1u);
    EXPECT_EQ(r.branches[0].name, "Idea");
    EXPECT_TRUE(r.versions.empty());
    ui.engine.tabs().front().id = 999;
    EXPECT_TRUE(rows().branches.empty());
}

TEST_F(Versions, TheMenuActionsOpenTheirForms) {
    ui.main_window.layers->collapsed = true;
    v().version_delete_pending = "v1";
    canvas_menu_action(main_window_frame(ui), "file.saveVersion");
    EXPECT_TRUE(ui.main_window.versions->version_history_open);
    EXPECT_FALSE(ui.main_window.layers->collapsed);
    EXPECT_EQ(v().version_form, version_form_new(std::nullopt, "", ""));
    EXPECT_FALSE(v().version_delete_pending);
    canvas_menu_action(main_window_frame(ui), "branch.create");
    EXPECT_EQ(v().version_form, version_form_branch());
}

TEST_F(Versions, TypingAndEnterInTheNewVersionFormRunsSaveVersion) {
    started();
    canvas_menu_action(main_window_frame(ui), "file.saveVersion");
    frame();
    frame();
    type("Draft");
    ASSERT_TRUE(v().version_form);
    EXPECT_EQ(v().version_form->name, "Draft");
    enter();
    ASSERT_TRUE(attempted("file.saveVersion"));
    // Saved under the typed name, or refused with the form back as typed.
    if (tab().version_list.empty()) {
        ASSERT_TRUE(v().version_form);
        EXPECT_EQ(v().version_form->name, "Draft");
    } else {
        EXPECT_EQ(tab().version_list.back().name, "Draft");
        EXPECT_FALSE(v().version_form);
    }
}

TEST_F(Versions, TheBannerShowsWhileAVersionIsPreviewed) {
    started();
    EXPECT_FALSE(drawn("version_preview_banner"));
    tab().version_preview = VersionPreview{"v1", "Version 1", 0, {}, tab().document, tab().page};
    frame();
    frame();
    EXPECT_TRUE(drawn("version_preview_banner"));
    tab().version_preview.reset();
    frame();
    EXPECT_FALSE(drawn("version_preview_banner"));
}

// The panel as a reader meets it: the tree as published.
struct VersionsRead : Versions {
    void SetUp() override {
        Versions::SetUp();
        a11y = true;
    }
    A11yPublished published() { return test::published_tree(ctx); }
    static std::optional<A11yPubNode> find(const A11yPublished& p, std::string_view name, std::uint32_t role) {
        return test::published_node(p, name, role);
    }
    static bool in_panel(const A11yPublished& p, const A11yPubNode& n) {
        return test::published_within(p, n, [](const A11yPubNode& a) { return a.name == "Version history"; });
    }
    static UiVec2 centre(const A11yPubNode& n) { return test::published_centre(n); }

    // Two autosaves (a run), then a named version, oldest first; a branch of each state.
    void history() {
        tab().version_list.push_back(VersionEntry{"v1", "First", "", 10, {}, false});
        tab().version_list.push_back(VersionEntry{"v2", "Autosave", "", 20, {}, true});
        tab().version_list.push_back(VersionEntry{"v3", "Autosave", "", 30, {}, true});
        for (auto [id, name, state] : {std::tuple{"b1", "Idea", BranchState::active},
                                       std::tuple{"b2", "Old", BranchState::merged}}) {
            BranchRecord b;
            b.id = id;
            b.name = name;
            b.state = state;
            b.base = tab().document;
            b.head = tab().document;
            tab().branches.push_back(b);
        }
        version_history_show(main_window_frame(ui), std::nullopt);
        started();
        frame();
    }
};

TEST_F(VersionsRead, RowsButtonsAndTheRunAreNamedWithTheirRolesAndStates) {
    history();
    using namespace atspi;
    const A11yPublished p = published();
    struct Case {
        const char* name;
        std::uint32_t role;
        std::vector<State> on, off;
    };
    const std::vector<Case> cases{
        {"Close version history", kRolePushButton, {kSensitive, kFocusable}, {}},
        {"Save version", kRoleToggleButton, {kSensitive}, {kPressed, kChecked}},
        {"Create branch", kRolePushButton, {kSensitive}, {}},
        {"Branch Idea", kRoleListItem, {kSelectable, kFocusable}, {kSelected}},
        {"Branch Old", kRoleListItem, {kSelectable}, {kSelected}},
        {"Current version", kRoleListItem, {kSelectable, kSelected}, {}},
        {"2 autosave versions", kRolePushButton, {kExpandable}, {kExpanded}},
        {"First", kRoleListItem, {kSelectable}, {kSelected}},
        {"More", kRolePushButton, {kHasPopup, kExpandable}, {kExpanded}},
    };
    for (const Case& c : cases) {
        const std::optional<A11yPubNode> n = find(p, c.name, c.role);
        ASSERT_TRUE(n) << c.name;
        EXPECT_TRUE(in_panel(p, *n)) << c.name;
        for (State s : c.on) EXPECT_TRUE(n->has(s)) << c.name << " " << s;
        for (State s : c.off) EXPECT_FALSE(n->has(s)) << c.name << " " << s;
    }
    EXPECT_EQ(find(p, "Save version", kRoleToggleButton)->shortcut, "Ctrl+Alt+S");
    // Folded: the run's rows are not there to read.
    EXPECT_FALSE(find(p, "Autosave", kRoleListItem));
}

TEST_F(VersionsRead, TheStatesFollowTheFormThePreviewTheRunAndAnOpenMenu) {
    history();
    using namespace atspi;
    // The save button is pressed while its form is open; the form's fields are entries with their texts.
    click(centre(*find(published(), "Save version", kRoleToggleButton)));
    frame();
    type("mid");
    A11yPublished p = published();
    EXPECT_TRUE(find(p, "Save version", kRoleToggleButton)->has(kPressed));
    // Shown selected: the accent icon on the selected fill.
    const UiRect save = find(p, "Save version", kRoleToggleButton)->bounds;
    const Tokens look = ui_tokens(ctx).value_or(ui_tokens_light());
    EXPECT_TRUE(drawn_anywhere(look.link, save));
    EXPECT_TRUE(drawn_anywhere(look.selected_bg, save));
    const std::optional<A11yPubNode> title = find(p, "Title", kRoleEntry);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->value, "mid");
    EXPECT_TRUE(title->has(kFocused)) << "the form's name field takes the keyboard when it opens";
    EXPECT_EQ(ui_a11y_focus_label_get(ctx), "Title");
    ASSERT_TRUE(find(p, "Describe what changed", kRoleEntry));
    ASSERT_TRUE(find(p, "Save", kRolePushButton));
    ASSERT_TRUE(find(p, "Cancel", kRolePushButton));
    click(centre(*find(p, "Cancel", kRolePushButton)));
    frame();
    EXPECT_FALSE(v().version_form);

    // Previewing a version of the run selects its row, unfolds the run and unselects "Current version".
    tab().version_preview = VersionPreview{"v2", "Autosave", 20, {}, tab().document, tab().page};
    // The banner's window is new: its first frame only measures it, and a reader meets it in the next.
    frame();
    frame();
    p = published();
    EXPECT_FALSE(find(p, "Current version", kRoleListItem)->has(kSelected));
    EXPECT_TRUE(find(p, "2 autosave versions", kRolePushButton)->has(kExpanded));
    std::size_t selected = 0;
    for (const A11yPubNode& n : p.nodes)
        if (n.role == kRoleListItem && n.name == "Autosave") selected += n.has(kSelected) ? 1 : 0;
    EXPECT_EQ(selected, 1u);
    // The banner over the canvas says which version shows.
    const std::optional<A11yPubNode> viewing = find(p, "Viewing “Autosave”", kRoleStatusBar);
    ASSERT_TRUE(viewing);
    EXPECT_FALSE(viewing->description.empty());
    tab().version_preview.reset();

    // The first "More" opens the branch menu: expanded, its items read as menu items.
    click(centre(*find(published(), "More", kRolePushButton)));
    frame();
    p = published();
    EXPECT_TRUE(find(p, "More", kRolePushButton)->has(kExpanded));
    for (const char* item : {"Open", "Review and merge", "Archive"}) EXPECT_TRUE(find(p, item, kRoleMenuItem)) << item;
}

TEST_F(VersionsRead, AFocusedRowIsAnnouncedAndEnterActsOnIt) {
    history();
    struct Case {
        const char* name;
        const char* command;  // what Enter on the row runs
    };
    for (const Case& c : std::to_array<Case>({{"First", "version.preview"}, {"Branch Idea", "branch.open"}})) {
        SCOPED_TRACE(c.name);
        const std::optional<A11yPubNode> n = find(published(), c.name, atspi::kRoleListItem);
        ASSERT_TRUE(n);
        ui_focus_request(ctx, n->id);
        frame();
        frame();
        const A11yPublished p = published();
        EXPECT_TRUE(p.nodes[std::size_t(p.index_of(n->id))].has(atspi::kFocused));
        EXPECT_EQ(ui_a11y_focus_label_get(ctx), c.name);
        (void)ran();
        frame(std::nullopt, false, {zelto::test::key("Enter")});
        frame();
        EXPECT_TRUE(attempted(c.command));
    }
}

}  // namespace
}  // namespace zelto::shell
