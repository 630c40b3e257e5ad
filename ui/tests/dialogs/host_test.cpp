// The dialog host: the drawing order's rules, the Escape order, the terms and their ways out.
#include <gtest/gtest.h>

#include <cfloat>

#include "dialogs/dialog_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/text/font_db.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/prefs.hpp"
#include "a11y/node.hpp"
#include "zelto/testkit/required_install.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto::shell {
namespace {

using test::DialogFrames;

// Checks which dialog is closed by Escape, how menu actions open dialogs, how their tabs and
// layers are drawn, and how the terms and the unsaved question guard the way out. Two tests call
// plain functions; the others draw whole frames and compare the flags in the main window's state
// with what was drawn. A flag changed by hand shows only after a frame, and a new dialog needs two
// to be laid out. The colour profile dialog has a number in place of a flag: the tests meet 0 and
// 1 while it is open and 2 once it is closed.
TEST(DialogHost, EscapeClosesOneDialogAtATimeInItsOrder) {
    WindowUi w;
    w.dialogs.about_open = w.dialogs.preferences_open = w.dialogs.shortcuts_open = w.dialogs.export_open = w.plugins_window.plugins_open = true;
    w.dialogs.batch_rename = BatchRename{};
    w.menus.menu_ask = MenuAsk{};
    w.dialogs.find_replace = std::pair<std::string, std::string>{};
    w.dialogs.color_profile_dialog = 1;
    w.dialogs.unsaved_prompt_open = true;
    w.dialogs.left_out_open = true;
    // The expected priority, first to last. It is independent of the order in which the dialogs
    // were opened, since all of them are open at once here.
    const DialogKind order[] = {DialogKind::ColorProfile, DialogKind::FindReplace,   DialogKind::Rename,
                                DialogKind::MenuAsk,       DialogKind::UnsavedPrompt, DialogKind::LeftOut,     DialogKind::Export,
                                DialogKind::Shortcuts,     DialogKind::Preferences, DialogKind::About,
                                DialogKind::Plugins};
    for (DialogKind want : order) {
        const auto target = dialog_escape_target(w);
        // Must be fatal: the target is dereferenced in the next line. Each dialog has to be closed
        // before asking again, or the same one would be returned.
        ASSERT_EQ(target, want);
        dialog_close(w, *target);
    }
    EXPECT_EQ(dialog_escape_target(w), std::nullopt);
    EXPECT_EQ(w.dialogs.color_profile_dialog, 2);
    EXPECT_FALSE(w.dialogs.find_replace || w.dialogs.batch_rename || w.menus.menu_ask || w.dialogs.unsaved_prompt_open || w.dialogs.left_out_open || w.dialogs.export_open ||
                 w.dialogs.about_open || w.plugins_window.plugins_open);
    // The terms are not on the list.
    w.dialogs.eula_open = true;
    // With only the terms open there is nothing for Escape to close, so it can't be used to get
    // past them.
    EXPECT_EQ(dialog_escape_target(w), std::nullopt);
}

TEST_F(DialogFrames, EscapePressesCloseExportThenPreferencesThenAbout) {
    ui.main_window.dialogs.about_open = ui.main_window.dialogs.preferences_open = ui.main_window.dialogs.export_open = true;
    frame();
    frame();
    for (const char* window : {"###about", "###preferences", "###export"}) EXPECT_TRUE(drawn(window)) << window;
    // Gives Escape something to cancel on the canvas, to show whether a press gets through to it
    // while a dialog is open.
    ui.main_window.canvas.select_area = PageBox{0, 0, 10, 10};
    escape();
    EXPECT_FALSE(ui.main_window.dialogs.export_open);
    EXPECT_TRUE(ui.main_window.dialogs.preferences_open);
    escape();
    EXPECT_FALSE(ui.main_window.dialogs.preferences_open);
    EXPECT_TRUE(ui.main_window.dialogs.about_open);
    escape();
    EXPECT_FALSE(ui.main_window.dialogs.about_open);
    // The flag is cleared by the press, but the window is gone only from the next frame drawn.
    frame();
    EXPECT_FALSE(drawn("###about"));
    // The dialogs took every press: the selection box the keyboard would cancel is still there.
    EXPECT_TRUE(ui.main_window.canvas.select_area.has_value());
    // The fourth press finds no dialog open and reaches the canvas.
    escape();
    EXPECT_FALSE(ui.main_window.canvas.select_area.has_value());
}

TEST_F(DialogFrames, MenusOpenTheirDialogs) {
    struct Case {
        const char* action;
        const char* window;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        bool (*open)(const WindowUi&);
    };
    const Case cases[] = {
        {"app.preferences", "###preferences", [](const WindowUi& w) { return w.dialogs.preferences_open; }},
        {"help.about", "###about", [](const WindowUi& w) { return w.dialogs.about_open && w.dialogs.about_page == 0; }},
        {"help.shortcuts", "###shortcuts", [](const WindowUi& w) { return w.dialogs.shortcuts_open; }},
        {"file.export", "###export", [](const WindowUi& w) { return w.dialogs.export_open; }},
        {"edit.findReplace", "###Find and replace", [](const WindowUi& w) { return w.dialogs.find_replace.has_value(); }},
        {"file.colorProfile", "###color_profile", [](const WindowUi& w) { return w.dialogs.color_profile_dialog == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        canvas_menu_action(main_window_frame(ui), c.action);
        // Checked before the frame: the action itself sets the state, and drawing only follows it.
        EXPECT_TRUE(c.open(ui.main_window));
        frame();
        EXPECT_TRUE(drawn(c.window));
    }
}

TEST_F(DialogFrames, TheAboutTabsAreATabStripAndEveryDialogIsOnItsOwnLayer) {
    ui.main_window.dialogs.about_open = true;
    frame();
    frame();
    for (std::string_view tab : {"About", "Contributors", "Models", "Terms & EULA"}) {
        const A11yNode* n = node(tab, "###about");
        ASSERT_NE(n, nullptr) << tab;
        EXPECT_EQ(n->role, A11yRole::Tab);
        EXPECT_EQ(n->selected, tab == "About") << tab;
    }
    EXPECT_TRUE(press("Models", "###about"));
    // Pages are counted from 0 in the order of the strip, so Models, the third tab, is 2.
    EXPECT_EQ(ui.main_window.dialogs.about_page, 2);
    frame();
    EXPECT_EQ(node("Models", "###about")->selected, true);
    EXPECT_TRUE(press("Models", "###about"));
    EXPECT_EQ(ui.main_window.dialogs.about_page, 2) << "the current tab clicked again stays";
    // The dialog's controls are above the panels: none of them is on the panels' layer.
    const UiWindowFrame* w = ctx.find_window(ctx.current_window());
    ASSERT_NE(w, nullptr);
    const ImGuiWindow* about = ImGui::FindWindowByName("###about");
    ASSERT_NE(about, nullptr);
    int inside = 0;
    // Goes through the widgets recorded for the last frame, keeping those that lie wholly inside
    // the about window. The canvas is left out by its id, as it belongs below the dialogs.
    for (const UiWidget& widget : w->prev_widgets) {
        const UiRect& r = widget.rect;
        if (widget.id == ui.main_extra.regions_known.canvas_widget || r.x0 < about->Pos.x || r.x1 > about->Pos.x + about->Size.x ||
            r.y0 < about->Pos.y || r.y1 > about->Pos.y + about->Size.y)
            continue;
        ++inside;
        EXPECT_EQ(widget.layer.order, UiOrder::foreground);
    }
    // Keeps the loop from passing on nothing: the four tabs alone should make more than three.
    EXPECT_GT(inside, 3);
}

TEST(DialogHost, TheAcceptButtonsFadedFillIsTheDimColourAtThirtyPercentRounded) {
    struct Case {
        UiColor dim, want;
    };
    // #0D99FF is 13, 153, 255, and 30 % of that is 3.9, 45.9 and 76.5, rounded to 4, 46 and 77
    // with the half going up. Alpha is scaled the same way, from 255 to 77. For 1, 2, 3, 4 the
    // products 0.3, 0.6, 0.9 and 1.2 round to 0, 1, 1 and 1.
    for (const Case c : {Case{ui_rgb(0x0D99FF), {4, 46, 77, 77}}, Case{{255, 255, 255, 255}, {77, 77, 77, 77}},
                         Case{{1, 2, 3, 4}, {0, 1, 1, 1}}, Case{{0, 0, 0, 0}, {0, 0, 0, 0}}}) {
        EXPECT_EQ(terms_accept_fill(false, c.dim), c.want) << int(c.dim.r);
        // Once enabled the fill is the fixed blue, whatever dim colour is passed.
        EXPECT_EQ(terms_accept_fill(true, c.dim), ui_rgb(0x0D99FF));
    }
}

// The about window's and the shortcuts window's tabs are one strip, measured in the semibold face.
TEST_F(DialogFrames, TabStripsMeasureInSemiboldAndTheShortcutsCategoriesAreTabs) {
    // The interface's own faces, as the program builds them (the headless toolkit has one plain font).
    const UiFaceFiles faces = ui_interface_faces_system();
    ZELTO_REQUIRE_INSTALLED(faces.regular, "the interface's faces are not installed");
    FontDb db;
    ImGuiIO& io = ImGui::GetIO();
    ASSERT_TRUE(ui_fonts_build(ctx, *io.Fonts, ui_font_set(faces, false, 0), 1, db));
    unsigned char* pixels = nullptr;
    int tw = 0, th = 0;
    // Called so that the new font atlas is built before the next frame; the pixels themselves are
    // not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(1));
    ui.main_window.dialogs.about_open = true;
    ui.main_window.dialogs.shortcuts_open = true;
    frame();
    frame();
    ImFont* semibold = ui_font_family(ctx, "semibold");
    ASSERT_NE(semibold, nullptr);
    // Width of the text on one line at size 11: FLT_MAX sets no limit and 0 turns wrapping off.
    auto width = [](ImFont* f, std::string_view s) {
        return f->CalcTextSizeA(11, FLT_MAX, 0, s.data(), s.data() + s.size()).x;
    };
    // If both faces gave the same width, the comparison below could not tell which one the strip
    // was measured in.
    ASSERT_NE(width(semibold, "Contributors"), width(ImGui::GetFont(), "Contributors")) << "the faces differ";
    struct Case {
        const char* window;
        std::string_view tab;
    };
    for (const Case c : {Case{"###about", "Contributors"}, Case{"###shortcuts", "Components"}}) {
        const A11yNode* n = node(c.tab, c.window);
        ASSERT_NE(n, nullptr) << c.tab;
        EXPECT_EQ(n->role, A11yRole::Tab);
        // A tab is as wide as its semibold text plus 16.
        EXPECT_FLOAT_EQ(float(n->bounds->x1 - n->bounds->x0), width(semibold, c.tab) + 16) << c.tab;
    }
    EXPECT_EQ(node("Essential", "###shortcuts")->selected, true);
    EXPECT_TRUE(press("Zoom", "###shortcuts"));
    EXPECT_EQ(ui.main_window.dialogs.shortcuts_category, 3);
    frame();
    EXPECT_EQ(node("Zoom", "###shortcuts")->selected, true);
    EXPECT_EQ(node("Essential", "###shortcuts")->selected, false);
}

TEST_F(DialogFrames, DialogsThatNeedADocumentCloseWithoutOne) {
    ui.main_window.dialogs.export_open = true;
    ui.main_window.dialogs.color_profile_dialog = 1;
    engine_drop_tabs(ui.engine);
    // Dropping the tabs leaves the flags alone; it is this frame that closes the dialogs.
    frame();
    EXPECT_FALSE(ui.main_window.dialogs.export_open);
    EXPECT_EQ(ui.main_window.dialogs.color_profile_dialog, 2);
    EXPECT_FALSE(drawn("###export"));
}

TEST_F(DialogFrames, TermsUntilAcceptedThenOnlyWhenAsked) {
    // Not having accepted is enough to show the terms; nothing sets their open flag here.
    engine_prefs(ui.engine).eula_accepted = false;
    EXPECT_TRUE(press("I have read and agree to the Terms of Service and EULA"));
    EXPECT_TRUE(ui.main_window.dialogs.terms_agreed);
    // Clears the tick directly, so that the accept button can be checked in its disabled state.
    ui.main_window.dialogs.terms_agreed = false;
    frame();
    frame();
    // Escape never closes them, and the accept button waits for the box.
    escape();
    frame();
    EXPECT_TRUE(drawn("###terms"));
    const A11yNode* accept = node("Accept & Continue");
    ASSERT_NE(accept, nullptr);
    EXPECT_TRUE(accept->disabled);
    // Faded: the accent at 30 % (not the 40 % of other disabled buttons); #0D99FF once ticked.
    const A11yBounds b = *accept->bounds;
    // Kept for the colour checks before and after the tick, so it counts on the button staying in
    // place.
    const UiRect accept_rect{float(b.x0), float(b.y0), float(b.x1), float(b.y1)};
    const UiColor accent = ui_tokens_light().accent;
    EXPECT_TRUE(has_colour("###terms", terms_accept_fill(false, accent), accept_rect));
    EXPECT_FALSE(has_colour("###terms", ui_rgb(0x0D99FF), accept_rect));
    // press() still clicks a disabled button and returns true; the next line shows that the click
    // accepted nothing.
    EXPECT_TRUE(press("Accept & Continue"));
    EXPECT_FALSE(ui.engine.prefs().eula_accepted);
    EXPECT_TRUE(press("I have read and agree to the Terms of Service and EULA"));
    EXPECT_TRUE(has_colour("###terms", ui_rgb(0x0D99FF), accept_rect));
    EXPECT_TRUE(press("Accept & Continue"));
    EXPECT_TRUE(ui.engine.prefs().eula_accepted);
    // Calling back() on an empty list would be undefined, so this check is fatal. Accepting must
    // also save the preferences through the host, not only change them in memory.
    ASSERT_FALSE(host->saved.empty());
    EXPECT_TRUE(host->saved.back().eula_accepted);
    frame();
    EXPECT_FALSE(drawn("###terms"));
    // Asked for again: they show, and now Escape is still not theirs but the close button is.
    canvas_menu_action(main_window_frame(ui), "help.eula");
    frame();
    EXPECT_TRUE(drawn("###terms"));
    // The terms are accepted by now, so they show only because the menu asked for them.
    EXPECT_TRUE(dialog_terms_shown(main_window_frame(ui)));
}

TEST_F(DialogFrames, DeclineNeverDropsUnsavedWork) {
    struct Case {
        const char* name;
        bool unsaved;
        bool quit, close_asked;
    };
    const Case cases[] = {{"nothing unsaved: leave at once", false, true, false},
                          {"unsaved: the ordinary close with its question", true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run on the same state, so the flags set by the case before have to be
        // cleared.
        ui.quit_confirmed = ui.main_close_requested = false;
        engine_prefs(ui.engine).eula_accepted = false;
        // Makes the document count as saved, so that unsaved_extra alone decides whether there is
        // unsaved work.
        tab().saved = tab().document;
        tab().unsaved_extra = c.unsaved;
        ASSERT_EQ(engine_tab_unsaved(tab()), c.unsaved);
        EXPECT_TRUE(press("Decline & Exit"));
        // With nothing unsaved, declining confirms the quit directly. Otherwise it only requests a
        // close, which leaves room for the question about unsaved work. Neither way counts as
        // accepting.
        EXPECT_EQ(ui.quit_confirmed, c.quit);
        EXPECT_EQ(ui.main_close_requested, c.close_asked);
        EXPECT_FALSE(ui.engine.prefs().eula_accepted);
    }
}

TEST_F(DialogFrames, TheUnsavedQuestionIsTheHostsLastDialogAndEscapeCancelsIt) {
    tab().unsaved_extra = true;
    ui.main_window.dialogs.export_open = ui.main_window.dialogs.unsaved_prompt_open = true;
    frame();
    frame();
    // The toolkit takes a window's identity from the part after ###, so the title before it may
    // change without losing the window.
    const ImGuiWindow* prompt = ImGui::FindWindowByName("Unsaved changes###unsaved_changes");
    const ImGuiWindow* exporting = ImGui::FindWindowByName("Export###export");
    // The toolkit keeps windows it has seen before, so a found pointer does not prove that one is
    // showing; Active does.
    ASSERT_TRUE(prompt && prompt->Active);
    ASSERT_TRUE(exporting && exporting->Active);
    // Drawn last, so it lies over the dialog it was opened above.
    EXPECT_GT(ImGui::FindWindowDisplayIndex(const_cast<ImGuiWindow*>(prompt)),
              ImGui::FindWindowDisplayIndex(const_cast<ImGuiWindow*>(exporting)));
    // The dialog style: the body is the question's 340 points.
    EXPECT_NEAR(prompt->ContentSize.x, 340, 0.5f);
    // Escape takes the question before the export dialog, and cancels: nothing is queued to close.
    escape();
    EXPECT_FALSE(ui.main_window.dialogs.unsaved_prompt_open);
    EXPECT_TRUE(ui.main_window.dialogs.export_open);
    // Cancelling must leave no window waiting to be closed, or the unsaved work could still be
    // lost.
    EXPECT_TRUE(ui.pending_window_closes.empty());
    escape();
    EXPECT_FALSE(ui.main_window.dialogs.export_open);
}

}  // namespace
}  // namespace zelto::shell
