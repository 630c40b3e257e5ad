// Starting plugin commands from the interface: the form's title and defaults, which commands open a
// form, the output toast, and where the panel windows start.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/shell_fixture.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/actions/plugin_start.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/panels/plugins/windows.hpp"
#include "zelto/ui/state/plugin_form.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

using test::ShellFixture;

Param param(std::string name, ParamKind type) {
    Param p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

TEST(PluginFormTitle, DropsTrailingDotsAndEllipsesAndNamesThePluginWhenTheLabelDoesNot) {
    struct Case {
        std::string plugin, label, title;
    };
    for (const Case& c : {Case{"Resize", "Resize layers\u2026", "Resize layers"},
                          Case{"Resize", "Scale\u2026", "Resize: Scale"},
                          Case{"Resize", "Scale.\u2026. ", "Resize: Scale.\u2026."},
                          Case{"Resize", " Scale .\u2026..", "Resize: Scale"},
                          Case{"", "Go", "Go"},
                          Case{"resize", "Resize", "resize: Resize"}}) {
        Manifest m;
        m.name = c.plugin;
        PluginCommand command{"c", c.label, {}};
        EXPECT_EQ(plugin_form_title(m, command), c.title) << c.label;
    }
}

TEST(PluginFormValues, EachParameterStartsAtItsDefaultTheLaterOfTwoNamesWinning) {
    Param n = param("n", ParamKind::number);
    n.min = 5;
    Param mode = param("mode", ParamKind::list);
    mode.options = {"fit", "fill"};
    Param first = param("twice", ParamKind::text);
    Param second = param("twice", ParamKind::boolean);
    const PluginCommand c{"scale", "Scale", {n, param("tone", ParamKind::color), mode, param("keep", ParamKind::boolean),
                                             param("kind", ParamKind::select), first, second}};
    const ParamForm form = plugin_form_new("p", "scale", c);
    EXPECT_EQ(form.values, json_parse(R"({"n": 5, "tone": "#000000", "mode": "fit", "keep": false, "kind": null,)"
                                      R"( "twice": false})"));
}

TEST(PluginOutputToast, OnlyATextThatIsNotBlankCutToTwoHundredCharacters) {
    EXPECT_EQ(plugin_output_toast(Json{{"output", "done"}}), "done");
    EXPECT_EQ(plugin_output_toast(Json{{"output", " \n\t "}}), std::nullopt);
    EXPECT_EQ(plugin_output_toast(Json{{"output", 3}}), std::nullopt);
    EXPECT_EQ(plugin_output_toast(Json{{"output", Json::object()}}), std::nullopt);
    EXPECT_EQ(plugin_output_toast(Json("done")), std::nullopt);
    std::string long_text;
    for (int i = 0; i < 300; ++i) long_text += "\u00e9";
    const auto cut = plugin_output_toast(Json{{"output", " " + long_text}});
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, " " + long_text.substr(0, 199 * 2)) << "characters are counted, not bytes, and the text is not trimmed";
}

TEST(PluginPanelWindows, ThreeARowEach372ApartAndTheFirstOnTheScreen) {
    const UiVec2 first = plugin_panel_window_pos(0, 1600), second = plugin_panel_window_pos(1, 1600),
                 fourth = plugin_panel_window_pos(3, 1600);
    EXPECT_FLOAT_EQ(first.x - second.x, 372);
    EXPECT_FLOAT_EQ(fourth.x, first.x);
    EXPECT_FLOAT_EQ(fourth.y - first.y, 28);
    EXPECT_FLOAT_EQ(first.y, 52);
    EXPECT_LE(first.x + 360, 1600) << "the window (body and padding) stays on the screen";
}

CmdResult echo_output(Engine&, const Json& args) {
    if (args.value("fail", false)) return std::unexpected(CmdError::message("no luck"));
    return Json{{"output", args.value("output", Json(nullptr))}};
}

struct PluginStart : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        ui.engine.local_commands.push_back({"test.output", "Output", "{}", echo_output, false});
        Manifest m;
        m.id = "p";
        m.name = "Resize";
        Param n = param("n", ParamKind::number);
        n.min = 5;
        m.commands = {PluginCommand{"plain", "Plain", {}}, PluginCommand{"scale", "Scale\u2026", {n}}};
        ui.engine.prefs->plugins.push_back(InstalledPlugin{m, std::nullopt, std::nullopt});
    }
};

TEST_F(PluginStart, ACommandWithParametersOpensItsFormAndRunsNothing) {
    plugin_ui_start_command(ui, "p", "scale");
    ASSERT_TRUE(ui.plugin_form);
    EXPECT_EQ(ui.plugin_form->plugin, "p");
    EXPECT_EQ(ui.plugin_form->command, "scale");
    EXPECT_EQ(ui.plugin_form->values, json_parse(R"({"n": 5})"));
    EXPECT_FALSE(ui.last_error);
    // A second start replaces the form with fresh defaults.
    ui.plugin_form->values["n"] = 9;
    plugin_ui_start_command(ui, "p", "scale");
    EXPECT_EQ(ui.plugin_form->values["n"], 5);
}

TEST_F(PluginStart, OthersRunAtOnceAndTheEngineReportsWhatIsMissing) {
    for (const auto& [plugin, command] : {std::pair{"p", "plain"}, std::pair{"p", ""}, std::pair{"p", "gone"},
                                          std::pair{"nobody", "scale"}}) {
        ui.last_error.reset();
        plugin_ui_start_command(ui, plugin, command);
        EXPECT_FALSE(ui.plugin_form) << plugin << "/" << command;
        // The plugin has no module here, so every run fails through the runner.
        EXPECT_TRUE(ui.last_error) << plugin << "/" << command;
    }
}

TEST_F(PluginStart, TheOutputBecomesTheToastUnlessTheRunAlreadyReplacedIt) {
    ASSERT_TRUE(ui_plugins_run_with_output(ui, "test.output", Json{{"output", "made two"}}));
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "made two");
    set_status(ui, "earlier");
    ASSERT_TRUE(ui_plugins_run_with_output(ui, "test.output", Json{{"output", "   "}}));
    EXPECT_EQ(ui.status->text, "earlier") << "a blank output shows nothing";
    EXPECT_FALSE(ui_plugins_run_with_output(ui, "test.output", Json{{"output", "x"}, {"fail", true}}));
    EXPECT_EQ(ui.status->text, "no luck") << "a failure keeps the runner's error";
}

TEST(PluginInstalledSummary, VersionAccessAndOrigin) {
    struct Case {
        std::string version;
        PluginAccess access;
        std::optional<std::string> path, source;
        std::string summary;
    };
    for (const Case& c : {Case{"", PluginAccess::read, {}, {}, "reads the document \u00b7 this session only"},
                          Case{"1.2", PluginAccess::write, "/p/zelto-plugin.json", {}, "1.2 \u00b7 can edit the document \u00b7 development: /p/zelto-plugin.json"},
                          Case{"2", PluginAccess::read, "/x", "ws://dir", "2 \u00b7 reads the document \u00b7 from ws://dir"}}) {
        InstalledPlugin p;
        p.manifest.version = c.version;
        p.manifest.permissions.access = c.access;
        p.path = c.path;
        p.source = c.source;
        EXPECT_EQ(ui_plugin_installed_summary(p), c.summary);
    }
}

TEST_F(PluginStart, ImportAsksForAManifestAndACancelChangesNothing) {
    host->answers.push_back(std::nullopt);
    ui_plugins_import(ui);
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].title, "Import plugin from manifest");
    EXPECT_EQ(host->dialogs[0].extensions, std::vector<std::string>{"json"});
    EXPECT_FALSE(ui.status);
    // A manifest that does not read is the runner's error, with no toast of its own.
    host->answers.push_back(std::filesystem::path("/no/such/zelto-plugin.json"));
    ui_plugins_import(ui);
    ASSERT_TRUE(ui.last_error);
    EXPECT_EQ(ui.status->text, *ui.last_error);
}

}  // namespace
}  // namespace zelto::shell
