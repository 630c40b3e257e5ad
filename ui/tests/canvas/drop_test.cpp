// Files dropped on the canvas: one import per file at the pointer's page point, paths that are not
// valid UTF-8 refused rather than altered, the queue of each window kept apart.
#include <gtest/gtest.h>


#include "fixtures/shell_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "canvas/drop.hpp"
#include "host/drop_queue.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/ui/host/input.hpp"
#include "live/online_dialogs.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

struct DropFixture : test::ShellFixture {
    UiContext ctx;
    void SetUp() override {
        ShellFixture::SetUp();
        show_canvas_800x600(2);
    }
};

// The import itself belongs to the file commands; where this build lacks it the engine refuses each
// call, which the runner logs: one refusal per file with a valid path, none for the refused path.
TEST_F(DropFixture, EachFileIsOneImportAndBadPathsAreRefusedUnaltered) {
    canvas_drop_push(ctx, 0, "/nowhere/a.svg");
    canvas_drop_push(ctx, 0, "/nowhere/b.png");
    canvas_drop_push(ctx, 0, std::string("/nowhere/bad-\xff-name.svg"));
    canvas_drop_push(ctx, 7, "/nowhere/c.svg");  // another window's drop waits for that window
    ui_push_event(ctx, 0, zelto::test::moved({600, 500}));
    ui_frame_begin(ctx, 0, 0, false);
    canvas_import_dropped_files(main_window_frame(ui), ctx, ui.main_window.canvas.canvas_rect);
    int imports = 0;
    for (const auto& [target, line] : host->warnings) imports += line.starts_with("file.import") ? 1 : 0;
    EXPECT_EQ(imports, 2);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->text, "path is not valid UTF-8");
    EXPECT_TRUE(canvas_drops_take(ctx, 0).empty());
    EXPECT_EQ(canvas_drops_take(ctx, 7), std::vector<std::string>{"/nowhere/c.svg"});
    // Nothing queued: nothing runs.
    host->warnings.clear();
    canvas_import_dropped_files(main_window_frame(ui), ctx, ui.main_window.canvas.canvas_rect);
    EXPECT_TRUE(host->warnings.empty());
}

TEST_F(DropFixture, TheCanvasDescribesTheSelectionOrThePage) {
    const NodeId card = add(RectangleKind{}, 0, 0, 120, 45.5);
    doc_node_mut(doc_mut(tab()), card).value()->name = "Card";
    const NodeId unnamed = add(RectangleKind{}, 0, 0, 33.333, 2.999999999);
    doc_node_mut(doc_mut(tab()), unnamed).value()->name = "";
    const NodeId third = add(EllipseKind{}, 0, 0, 5, 5);
    const std::string page_name = doc_node(*tab().document, page)->name;
    const struct {
        std::vector<NodeId> selection;
        std::string text;
    } cases[] = {
        {{}, page_name + ", nothing selected"},
        {{card}, "Card, Rectangle, 120 by 45.5, selected"},
        {{unnamed}, "Rectangle, Rectangle, 33.33 by 3, selected"},
        {{card, unnamed, third}, "3 layers selected"},
        {{424242}, ""},
    };
    for (const auto& c : cases) {
        tab().selection = c.selection;
        EXPECT_EQ(canvas_a11y_description(main_window_frame(ui)), c.text);
    }
    engine_drop_tabs(ui.engine);
    EXPECT_EQ(canvas_a11y_description(main_window_frame(ui)), "");
}

UiMods held(bool alt, bool ctrl, bool shift) {
    UiMods m;
    m.alt = alt;
    m.ctrl = ctrl;
    m.shift = shift;
    return m;
}

TEST_F(DropFixture, EscapeClosesTheOnlineFileDialogsUnlessCtrlIsHeld) {
    const struct {
        const char* what;
        bool remove, rename;
        std::string key;
        UiMods mods;
        bool closes;
    } cases[] = {
        {"remove open", true, false, "Escape", {}, true},
        {"rename open", false, true, "Escape", {}, true},
        {"with Shift", true, false, "Escape", held(false, false, true), true},
        {"with Alt", false, true, "Escape", held(true, false, false), true},
        {"with Ctrl", true, true, "Escape", held(false, true, false), false},
        {"another key", true, false, "Enter", {}, false},
        {"nothing open", false, false, "Escape", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiContext frame;
        if (c.remove) ui.live.online_remove = OnlineFileAsk{"wss://s.example/", "file-1", "A"};
        if (c.rename) ui.live.online_rename = OnlineFileAsk{"wss://s.example/", "file-2", "B"};
        ui_push_event(frame, 0, zelto::test::key(c.key, c.mods));
        ui_frame_begin(frame, 0, 0, false);
        online_dialogs_escape(ui, frame);
        const bool open = c.remove || c.rename;
        EXPECT_EQ(!ui.live.online_remove && !ui.live.online_rename, c.closes || !open);
        // A closing press is taken from the frame: nothing else sees it.
        EXPECT_EQ(ui_key_pressed(frame, c.key), !c.closes);
        ui.live.online_remove.reset();
        ui.live.online_rename.reset();
    }
}

}  // namespace
}  // namespace zelto::shell
