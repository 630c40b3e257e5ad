// ui.set: members applied in their fixed order, each with its value forms and error texts.
#include <gtest/gtest.h>

#include <chrono>

#include "control_fixture.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/plugin/limits.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/panels/plugins/browse.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {
namespace {

using UiSet = test::ControlCalls;

// The rows run in order against one fixture, so many expect what an earlier row left behind:
// `{"rightTab", 3}` still reads Prototype from the row before it, and the unknown member expects
// the `home` that an earlier row set. Moving a row, or putting one in between, can change the
// wanted values.
TEST_F(UiSet, MembersAreReadAsTheTableSays) {
    struct Case {
        Json params;
        const char* key;  // snapshot member checked afterwards
        Json want;
    };
    // A text that matches no tab is not ignored but falls to the first listed behaviour: "Inspect"
    // gives Design and "Assets" gives File, while a number leaves the tab alone. In the row with
    // three members, `devCompareMode` and `devCompareSplit` act on the view that `devCompare`
    // opens in the same request, and the split of 3 is held to 1.0. The "x" row after it then
    // closes that view.
    const Case cases[] = {
        {{{"rightTab", "Inspect"}}, "rightTab", "Design"},  // compared exactly
        {{{"rightTab", "inspect"}}, "rightTab", "Inspect"},
        {{{"rightTab", "prototype"}}, "rightTab", "Prototype"},
        {{{"rightTab", 3}}, "rightTab", "Prototype"},  // another type: left alone
        {{{"leftTab", "assets"}}, "leftTab", "Assets"},
        {{{"leftTab", "Assets"}}, "leftTab", "File"},
        {{{"home", true}}, "home", true},
        {{{"homeSection", "templates"}}, "homeSection", "templates"},
        {{{"homeSection", "elsewhere"}}, "homeSection", "templates"},
        {{{"focusRegion", "CANVAS"}}, "focus", Json{{"region", "canvas"}, {"keyboard", false}}},
        {{{"palette", true}}, "palette", true},
        {{{"palette", false}}, "palette", false},
        {{{"mainMenu", "Edit"}}, "mainMenu", true},
        {{{"mainMenu", false}}, "mainMenu", false},
        {{{"devCompareMode", "overlay"}}, "devCompare", nullptr},  // no compare view: nothing
        {{{"devCompare", 5}, {"devCompareMode", "overlay"}, {"devCompareSplit", 3}},
         "devCompare",
         Json{{"id", 5}, {"mode", "overlay"}, {"split", 1.0}}},
        {{{"devCompare", "x"}}, "devCompare", nullptr},
        {{{"colorProfileDialog", "Display P3"}}, "colorProfileDialog", "displayP3"},
        {{{"colorProfileDialog", "cmyk"}}, "colorProfileDialog", nullptr},
        {{{"annotationFilter", "none"}}, "annotationFilter", "none"},
        {{{"annotationFilter", " ALL "}}, "annotationFilter", "all"},
        {{{"noSuchMember", 1}}, "home", true},
        {{{"holdToasts", true}}, "toasts", Json{{"count", 0}, {"recent", Json::array()}, {"held", true}}},
        {{{"holdToasts", false}}, "toasts", Json{{"count", 0}, {"recent", Json::array()}, {"held", false}}},
    };
    // The answer to `ui.set` is itself the snapshot, so the values are checked as the same call
    // left them; the dumped params tell which row failed.
    for (const Case& c : cases) {
        const Json s = ok("ui.set", c.params);
        EXPECT_EQ(s[c.key], c.want) << c.params.dump();
    }
    // A params value that is no object applies nothing and still answers the snapshot.
    EXPECT_TRUE(ok("ui.set", Json::array()).contains("framesDrawn"));
    // A later row closed the main menu again, yet the name of the menu it was opened on remains.
    // The snapshot's `mainMenu` flag therefore cannot be read off this field alone.
    EXPECT_EQ(ui->main_extra.keys.main_open, "Edit");
}

// Two things are checked: the exact text for each refused value, then how much of a request with
// several members takes effect when one of them is refused.
TEST_F(UiSet, ErrorsStopAtTheFailingMemberInTableOrder) {
    struct Case {
        Json params;
        const char* error;
    };
    // Some rows need a second member to reach their error: `devCompareMode` is only judged while a
    // compare view is open, so `devCompare` opens one first, and opening comment 99 is no error
    // itself, only editing a message in it. For `pluginRunLimit`, 0 and 600001 lie just outside
    // the range on either side, "3000" is a number given as text, and 1e300 is too large for any
    // integer type, so the range has to be tested before a conversion.
    const Case cases[] = {
        {{{"focusRegion", "nav"}}, "unknown region `nav`"},
        {{{"commentFilter", "new"}}, "commentFilter: open|resolved|mine|unread|all"},
        {{{"commentSort", "size"}}, "commentSort: date|page"},
        {{{"protoEditor", Json::array({"12"})}}, "protoEditor: [layer id, interaction index]"},
        {{{"protoEditor", Json::array()}}, "protoEditor: [layer id, interaction index]"},
        {{{"pluginForm", Json{{"command", "run"}}}}, "pluginForm: {id, command?}"},
        {{{"pluginRunLimit", 0}}, "pluginRunLimit: milliseconds from 1 to 600000, or null"},
        {{{"pluginRunLimit", 600001}}, "pluginRunLimit: milliseconds from 1 to 600000, or null"},
        {{{"pluginRunLimit", "3000"}}, "pluginRunLimit: milliseconds from 1 to 600000, or null"},
        {{{"pluginRunLimit", 1e300}}, "pluginRunLimit: milliseconds from 1 to 600000, or null"},
        {{{"presentScroll", Json::array({0, 400})}}, "nothing is presented"},
        {{{"annotationFilter", "nowhere"}}, "annotationFilter: all|none|a category id or name"},
        {{{"devCompare", 4}, {"devCompareMode", "stacked"}}, "devCompareMode: sideBySide|overlay"},
        {{{"commentOpen", 99}, {"commentEdit", 0}}, "commentEdit: no such message"},
        {{{"holdToasts", "yes"}}, "holdToasts: true|false"},
        {{{"holdFileReads", 1}}, "holdFileReads: true|false"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_of("ui.set", c.params), c.error) << c.params.dump();
    // The members before the failing one (in table order, not request order) stay applied; the
    // failing one and those after it are not.
    ui->main_window.home_view.home = false;
    // `exportPreview` is written first but not applied, while `home` and `colorProfileDialog` are
    // written after the refused `commentSort` and are applied. Only an order that ignores how the
    // request is written gives this result. `home` was set to false just before, so that its
    // change can be seen.
    EXPECT_EQ(error_of("ui.set", Json{{"exportPreview", true}, {"commentSort", "size"}, {"home", true},
                                      {"colorProfileDialog", "srgb"}}),
              "commentSort: date|page");
    EXPECT_TRUE(ui->main_window.home_view.home);
    EXPECT_EQ(ui->main_window.dialogs.color_profile_dialog, 2);
    EXPECT_FALSE(ui->main_window.dialogs.export_preview) << "it comes after commentSort in table order";
    // Sent without a failing member, `exportPreview` does take effect, so the false above came
    // from stopping early and not from the member being ignored.
    ok("ui.set", Json{{"exportPreview", true}});
    EXPECT_TRUE(ui->main_window.dialogs.export_preview);
    ok("ui.set", Json{{"exportPreview", false}});
    EXPECT_FALSE(ui->main_window.dialogs.export_preview);
}

// The value comes in four forms: an object names library and collection, a text names the
// collection only, true opens the window and false closes it.
TEST_F(UiSet, VariablesOpensTheWindowOnALibraryAndCollectionOrClosesIt) {
    ASSERT_TRUE(call("ui.set", Json{{"variables", Json{{"library", "L"}, {"collection", "Brand"}}}}));
    ASSERT_TRUE(ui->main_window.pickers.variables.has_value());
    EXPECT_EQ(ui->main_window.pickers.variables->library, "L");
    EXPECT_EQ(ui->main_window.pickers.variables->collection, "Brand");
    // A text replaces the open window's state, keeping nothing of it.
    ui->main_window.pickers.variables->search = "x";
    ASSERT_TRUE(call("ui.set", Json{{"variables", "Spacing"}}));
    EXPECT_FALSE(ui->main_window.pickers.variables->library.has_value());
    EXPECT_EQ(ui->main_window.pickers.variables->collection, "Spacing");
    EXPECT_EQ(ui->main_window.pickers.variables->search, "");
    ASSERT_TRUE(call("ui.set", Json{{"variables", false}}));
    EXPECT_FALSE(ui->main_window.pickers.variables.has_value());
    ASSERT_TRUE(call("ui.set", Json{{"variables", true}}));
    EXPECT_TRUE(ui->main_window.pickers.variables.has_value());
}

// The open confirmation is an optional id kept in the plugin browser's state, which is reached
// through `ctx` and not through `ui->main_window`.
TEST_F(UiSet, ThePluginConfirmationOpensOnAnIdAndClosesOnNull) {
    ASSERT_TRUE(call("ui.set", Json{{"pluginConfirm", "p"}}));
    EXPECT_EQ(shell::plugin_browse_state(ctx).confirm, "p");
    ASSERT_TRUE(call("ui.set", Json{{"pluginConfirm", nullptr}}));
    EXPECT_FALSE(shell::plugin_browse_state(ctx).confirm.has_value());
}

// The run-time limit of the program's plugin runs, for tests of long runs on a busy machine; null gives the
// shipped one back.
TEST_F(UiSet, ThePluginRunLimitIsSetAndGivenBack) {
    // The expected value comes from a default-constructed `PluginLimits`, not from the limit in
    // force, so the last check holds even if something changed the limit before this test.
    const std::chrono::milliseconds shipped = PluginLimits{}.max_run_time;
    ASSERT_TRUE(call("ui.set", Json{{"pluginRunLimit", 600000}}));
    // 600000 milliseconds is the highest value accepted, which makes this the upper edge of the
    // range as well as a plain set.
    EXPECT_EQ(plugin_run_time_limit(), std::chrono::minutes(10));
    (void)error_of("ui.set", Json{{"pluginRunLimit", 0}});
    EXPECT_EQ(plugin_run_time_limit(), std::chrono::minutes(10)) << "a refused limit changed it";
    ASSERT_TRUE(call("ui.set", Json{{"pluginRunLimit", nullptr}}));
    EXPECT_EQ(plugin_run_time_limit(), shipped);
}

TEST_F(UiSet, ClosingWhatCannotBeOpenSucceeds) {
    // The picks row depends on no review being open: with one open, the value "neither" is refused
    // with an error, as the branch review test shows, but here there is nothing to record picks in
    // and the call succeeds.
    for (const Json& params :
         {Json{{"pluginsWindow", false}}, Json{{"pluginConfirm", nullptr}}, Json{{"pluginForm", nullptr}},
          Json{{"protoEditor", nullptr}}, Json{{"stylePicker", "Fill"}},
          Json{{"branchReview", nullptr}}, Json{{"branchReviewPicks", Json{{"k", "neither"}}}}})
        EXPECT_TRUE(call("ui.set", params)) << params.dump();
}

// The steps build on each other: the list opens on a slot, then on one style's page, then on the
// list again, and closes last.
TEST_F(UiSet, TheStylePickerOpensOnASlotOrAStylesPageAndSwitchesItsView) {
    ok("ui.set", Json{{"stylePicker", "effect"}});
    ASSERT_TRUE(ui->main_window.pickers.style_picker);
    EXPECT_EQ(ui->main_window.pickers.style_picker->slot, 2);
    // The request gives no position, so this is the place the handler itself picks for the picker.
    EXPECT_EQ(ui->main_window.pickers.style_picker->anchor_y, 140);
    EXPECT_FALSE(ui->main_window.pickers.style_picker->edited);
    // The style is made through the engine directly, because its id is needed below to show that
    // the picker turns the name "Brand" into an id and keeps that.
    const auto made = ui->engine.execute("style.create", Json{{"type", "paint"}, {"name", "Brand"}, {"value", "#FF0000"}});
    ASSERT_TRUE(made);
    // A style named by its name opens its page; an unknown one opens the list.
    ok("ui.set", Json{{"stylePicker", "fill"}, {"stylePickerEdit", "Brand"}});
    ASSERT_TRUE(ui->main_window.pickers.style_picker && ui->main_window.pickers.style_picker->edited);
    EXPECT_EQ(ui->main_window.pickers.style_picker->edited->id, (*made)["id"].get<std::string>());
    // Brand's page is still open at this point, so an unknown name has to clear `edited`; leaving
    // it as it was would fail here.
    ok("ui.set", Json{{"stylePicker", "fill"}, {"stylePickerEdit", "Nothing"}});
    EXPECT_FALSE(ui->main_window.pickers.style_picker->edited);
    // The grid choice is stored beside the picker and not inside it, and it can be sent without
    // `stylePicker`.
    ok("ui.set", Json{{"stylePickerView", "grid"}});
    EXPECT_TRUE(ui->main_window.pickers.picker_grid);
    ok("ui.set", Json{{"stylePicker", nullptr}});
    EXPECT_FALSE(ui->main_window.pickers.style_picker);
}

TEST_F(UiSet, BranchReviewOpensOnABranchAndRecordsPicksInKeyOrder) {
    const CmdResult made = ui->engine.execute("branch.create", Json{{"name", "Idea"}});
    ASSERT_TRUE(made) << cmd_error_fmt(made.error());
    const std::string id = (*made).at("id").get<std::string>();
    // A name no branch has opens nothing and is no error.
    ASSERT_TRUE(call("ui.set", Json{{"branchReview", "nope"}}));
    EXPECT_FALSE(shell::branch_review_is_open(shell::main_window_frame(*ui)));
    ASSERT_TRUE(call("ui.set", Json{{"branchReview", id}}));
    ASSERT_TRUE(shell::branch_review_is_open(shell::main_window_frame(*ui)));
    // Picks before a bad value stay recorded.
    EXPECT_EQ(error_of("ui.set", Json{{"branchReviewPicks", {{"a", "main"}, {"b", "neither"}, {"c", "branch"}}}}),
              "branchReviewPicks: \"branch\" or \"main\"");
    // The picks are read one by one: "a" is recorded, "b" is refused and ends the reading, and "c"
    // is never reached although its value is valid. The snapshot therefore holds "a" alone.
    EXPECT_EQ(shell::branch_review_snapshot(shell::main_window_frame(*ui).win),
              (Json{{"id", id}, {"mode", "sideBySide"}, {"picks", {{"a", "main"}}}}));
    ASSERT_TRUE(call("ui.set", Json{{"branchReview", nullptr}}));
    EXPECT_FALSE(shell::branch_review_is_open(shell::main_window_frame(*ui)));
}

TEST_F(UiSet, CommentsFiltersAndLayers) {
    // Spaces around the name and its case are ignored, and the filter is stored as a number:
    // "mine" is 3 and "unread" is 4.
    ok("ui.set", Json{{"commentFilter", " Mine "}});
    EXPECT_EQ(ui->main_window.comments->filter, 3);
    // commentFilter comes after showResolvedComments and wins.
    ok("ui.set", Json{{"commentFilter", "unread"}, {"showResolvedComments", true}});
    EXPECT_EQ(ui->main_window.comments->filter, 4);
    ok("ui.set", Json{{"showResolvedComments", false}, {"commentSort", "PAGE"}, {"commentSearch", "logo"}});
    // Without a `commentFilter` in the request, `showResolvedComments` false picks the filter
    // itself and replaces the 4 left by the call before.
    EXPECT_EQ(ui->main_window.comments->filter, 1);
    EXPECT_TRUE(ui->main_window.comments->sort_by_page);
    EXPECT_EQ(ui->main_window.comments->search, "logo");

    const Json added = run("comment.add", Json{{"x", 10}, {"y", 20}, {"text", "first"}});
    const std::uint64_t id = added["id"].get<std::uint64_t>();
    run("comment.reply", Json{{"id", id}, {"text", "second"}});
    // `commentEdit` counts messages within the open thread from 0, so 1 is the reply "second" and
    // `commentOpen` has to be applied before it. The thread then holds two messages, which makes
    // the 2 sent further down the first index past the end.
    ok("ui.set", Json{{"commentOpen", id}, {"commentEdit", 1}, {"commentReply", "draft"}});
    ASSERT_TRUE(ui->main_window.comments->edit.has_value());
    EXPECT_EQ(ui->main_window.comments->edit->text, "second");
    EXPECT_EQ(ui->main_window.comments->reply_draft, "draft");
    EXPECT_EQ(error_of("ui.set", Json{{"commentEdit", 2}}), "commentEdit: no such message");
    ok("ui.set", Json{{"commentEdit", "stop"}});
    EXPECT_FALSE(ui->main_window.comments->edit.has_value());
    // Starting a new comment closes the open thread. A draft that lacks one coordinate, as in the
    // next request, is no error but removes the draft already there.
    ok("ui.set", Json{{"commentDraft", Json{{"x", 1.5}, {"y", 2}}}});
    EXPECT_FALSE(ui->main_window.comments->open_thread.has_value());
    EXPECT_EQ(ui->main_window.comments->new_comment, (std::pair{1.5, 2.0}));
    ok("ui.set", Json{{"commentDraft", Json{{"x", 1}}}});
    EXPECT_FALSE(ui->main_window.comments->new_comment.has_value());

    // The filter text is cut to 200 characters and not refused, and setting it also opens the
    // search field; null empties the text and closes the field.
    ok("ui.set", Json{{"layerFilter", std::string(250, 'n')}});
    EXPECT_EQ(ui->main_window.layers->search, std::string(200, 'n'));
    EXPECT_TRUE(ui->main_window.layers->search_open);
    ok("ui.set", Json{{"layerFilter", nullptr}});
    EXPECT_EQ(ui->main_window.layers->search, "");
    EXPECT_FALSE(ui->main_window.layers->search_open);
    // Two expanded layers are put in by hand so that both values show: false changes nothing, and
    // does not mean "expand", while true empties the set.
    ui->main_window.layers->expanded = {1, 2};
    ok("ui.set", Json{{"collapseLayers", false}});
    EXPECT_EQ(ui->main_window.layers->expanded.size(), 2u);
    ok("ui.set", Json{{"collapseLayers", true}});
    EXPECT_TRUE(ui->main_window.layers->expanded.empty());
}

TEST_F(UiSet, PickersHomeAndFrameStats) {
    const Json r = run("node.create", Json{{"type", "rectangle"}, {"width", 10}, {"height", 10}});
    (void)r;
    // An index outside the range is moved to its nearest end, not refused: 5000 becomes 1000 here
    // and -1 becomes 0 below. Without `fills` the target is a fill, and the target's ids are those
    // selected in the active tab.
    ok("ui.set", Json{{"colorPicker", Json{{"index", 5000}}}});
    auto* paint = std::get_if<color_target::NodePaint>(&*ui->main_window.pickers.color_popup);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->index, 1000u);
    EXPECT_TRUE(paint->fill);
    EXPECT_EQ(paint->ids, ui->engine.active_tab()->selection);
    ok("ui.set", Json{{"colorPicker", Json{{"index", -1}, {"fills", false}}}});
    // The pointer is fetched again because it points into the popup's own value, which the call
    // has just replaced.
    paint = std::get_if<color_target::NodePaint>(&*ui->main_window.pickers.color_popup);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->index, 0u);
    EXPECT_FALSE(paint->fill);
    // A value that is no object closes the popup, even true.
    ok("ui.set", Json{{"colorPicker", true}});
    EXPECT_FALSE(ui->main_window.pickers.color_popup.has_value());

    // Choosing a sort also sets the order that goes with it, ascending for names and descending
    // for the modified time. `homeRecentsOrder` afterwards changes the order alone and leaves the
    // sort at "modified".
    ok("ui.set", Json{{"homeRecentsSort", "name"}});
    EXPECT_EQ(ui->engine.prefs().home_order, "asc");
    ok("ui.set", Json{{"homeRecentsSort", "modified"}});
    EXPECT_EQ(ui->engine.prefs().home_order, "desc");
    ok("ui.set", Json{{"homeRecentsOrder", "asc"}, {"homeRecentsView", "list"}, {"theme", "Dark"}});
    EXPECT_EQ(ui->engine.prefs().home_sort, "modified");
    EXPECT_EQ(ui->engine.prefs().home_order, "asc");
    EXPECT_EQ(ui->engine.prefs().theme, "Dark");

    // The counters are filled by hand so the reset has something to clear, and the snapshot
    // answered by that same call must already show them empty.
    ui->frames_drawn = 7;
    ui->repaint_causes[{"a11y", 0}] = 3;
    const Json s = ok("ui.set", Json{{"resetFrameStats", true}});
    EXPECT_EQ(s["framesDrawn"], 0);
    EXPECT_EQ(s["repaintCauses"], Json::array());
}

TEST_F(UiSet, RepaintCausesMostFrequentFirst) {
    EXPECT_EQ(ok("ui.inspect")["repaintCauses"], Json::array());
    // Thirteen places: "b.cpp" lines 1..12 once each (b:12 sorts last), "a.cpp":9 five times.
    for (std::uint32_t line = 1; line <= 12; ++line) ui->repaint_causes[{"b.cpp", line}] = 1;
    ui->repaint_causes[{"a.cpp", 9}] = 5;
    ui->repaint_causes[{"b.cpp", 3}] = 2;
    const Json causes = ok("ui.inspect")["repaintCauses"];
    ASSERT_EQ(causes.size(), 12u);
    EXPECT_EQ(causes[0], (Json{{"at", "a.cpp:9"}, {"count", 5}}));
    EXPECT_EQ(causes[1], (Json{{"at", "b.cpp:3"}, {"count", 2}}));
    // Ties in file-then-line order (line 10 sorts after 1 by number, not by text); b.cpp:12 drops.
    EXPECT_EQ(causes[2]["at"], "b.cpp:1");
    EXPECT_EQ(causes[3]["at"], "b.cpp:2");
    EXPECT_EQ(causes[11]["at"], "b.cpp:11");
}

TEST_F(UiSet, ContextMenuAndPreview) {
    // A coordinate that is no number counts as 0, and the menu still opens.
    ok("ui.set", Json{{"contextMenu", Json::array({"a", 30})}});
    ASSERT_TRUE(ui->main_window.menus.context_menu.has_value());
    EXPECT_EQ(ui->main_window.menus.context_menu->x, 0);
    EXPECT_EQ(ui->main_window.menus.context_menu->y, 30);
    ok("ui.set", Json{{"contextMenu", nullptr}});
    EXPECT_FALSE(ui->main_window.menus.context_menu.has_value());
    // proto.preview's own error is the answer; null closes whatever preview there is.
    auto preview = call("ui.set", Json{{"preview", true}});
    auto direct = ui->engine.execute("proto.preview", Json::object());
    // Whether a preview can start here is left open: the two answers are compared only when the
    // direct command fails, and then `ui.set` must fail with the same formatted text.
    if (!direct) {
        ASSERT_FALSE(preview);
        EXPECT_EQ(preview.error(), cmd_error_fmt(direct.error()));
    }
    ok("ui.set", Json{{"preview", nullptr}});
    EXPECT_FALSE(ui->main_window.present.preview);
}

}  // namespace
}  // namespace zelto
