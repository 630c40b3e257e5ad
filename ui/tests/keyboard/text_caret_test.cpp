// The text pass's input-method caret rectangle and triple-click line selection.
#include <gtest/gtest.h>

#include "fixtures/keys_fixture.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/routines/text_routines.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/keyboard/text.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto::shell {
namespace {

struct TextCaret : test::KeysFixture {
    NodeId text = 0;
    void SetUp() override {
        KeysFixture::SetUp();
        ui.main_window.canvas.canvas_rect = UiRect{0, 0, 800, 600};
        TextData t = text_data_default();
        t.characters = "first\nsecond";
        text = add(t, 100, 50, 200, 80);
        TextEditState edit;
        edit.node = text;
        tab().text_edit = edit;
    }
    UiVec2 screen(double x, double y) {
        const auto [sx, sy] = page_to_screen(main_window_frame(ui), x, y);
        return {static_cast<float>(sx), static_cast<float>(sy)};
    }
};

TEST_F(TextCaret, ImeRectangleIsTheCaretOnePointWide) {
    const auto first = text_ime_caret_rect(main_window_frame(ui));
    ASSERT_TRUE(first);
    const UiVec2 origin = screen(100, 50);
    EXPECT_NEAR(first->x0, origin.x, 0.5);
    EXPECT_NEAR(first->width(), 1, 1e-3);
    EXPECT_NEAR(first->y0, origin.y, 0.5);
    EXPECT_GT(first->height(), 4);
    // On the second line the caret is lower, back at the left edge.
    tab().text_edit->caret = 8;
    const auto second = text_ime_caret_rect(main_window_frame(ui));
    ASSERT_TRUE(second);
    EXPECT_NEAR(second->y0, first->y1, 1);
    EXPECT_GT(second->x0, first->x0) << "two characters in";
    // At twice the zoom the caret is twice as tall.
    tab().viewport.zoom = 2;
    const auto zoomed = text_ime_caret_rect(main_window_frame(ui));
    ASSERT_TRUE(zoomed);
    EXPECT_NEAR(zoomed->height(), second->height() * 2, 0.5);
    EXPECT_NEAR(zoomed->width(), 1, 1e-3) << "one point wide at any zoom";
    // Without a session, or with a session on a layer that is gone: no rectangle.
    tab().text_edit->node = 987654;
    EXPECT_FALSE(text_ime_caret_rect(main_window_frame(ui)));
    tab().text_edit.reset();
    EXPECT_FALSE(text_ime_caret_rect(main_window_frame(ui)));
}

TEST_F(TextCaret, TripleClickSelectsTheLineUnderThePointer) {
    struct Case {
        const char* name;
        UiVec2 at;
        bool hits;
    };
    const Case cases[] = {
        {"on the first line", screen(102, 52), true},
        {"outside the text's box", screen(90, 52), false},
        {"outside the canvas", UiVec2{900, 52}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_triple_click_index(main_window_frame(ui), c.at).has_value(), c.hits);
    }
    EXPECT_EQ(text_triple_click_index(main_window_frame(ui), screen(101, 52)), 0u);
    // The dispatcher selects that line, its line feed left out.
    KeyFrame f;
    std::vector<UiEvent> events = {test::plain_event(UiEventKind::pointer_button)};
    f.events = events;
    f.triple_click = true;
    f.pointer = screen(102, 52);
    keyboard_dispatch(main_window_frame(ui), f);
    EXPECT_FALSE(ui.status) << ui.status->text;
    EXPECT_EQ(tab().text_edit->anchor, 0u);
    EXPECT_EQ(tab().text_edit->caret, 5u);
    // No triple click: nothing.
    tab().text_edit->caret = tab().text_edit->anchor = 2;
    f.triple_click = false;
    keyboard_dispatch(main_window_frame(ui), f);
    EXPECT_EQ(tab().text_edit->caret, 2u);
}

// Typed text, editing keys, a composition and its commit reach the session through the engine's
// commands; ending is one undo step.
TEST_F(TextCaret, KeysAndTextGoToTheEditedLayer) {
    tab().text_edit.reset();
    ASSERT_TRUE(ui.engine.execute("text.edit.begin", Json{{"id", text}, {"caret", 5}}));
    const std::size_t depth = tab().undo.size();
    auto ev = [](UiEventKind kind, std::string typed) {
        UiEvent e = test::plain_event(kind);
        e.text = std::move(typed);
        return e;
    };
    frame({ev(UiEventKind::text, "!!")});
    frame({test::key_event("Backspace")});
    UiEvent composing = ev(UiEventKind::ime, "ka");
    composing.ime_cursor = 1;
    frame({composing});
    ASSERT_TRUE(tab().text_edit->preedit);
    EXPECT_EQ(tab().text_edit->preedit->cursor, 1u);
    frame({ev(UiEventKind::text, "カ")});
    EXPECT_FALSE(tab().text_edit->preedit);
    EXPECT_EQ(doc_node(doc(), text)->as<TextData>()->characters, "first!カ\nsecond");
    frame({test::key_event("Escape")});
    EXPECT_FALSE(tab().text_edit);
    EXPECT_FALSE(ui.status);
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "Edit text");
}

// The editing commands sent for a window go to the tab it names, whatever tab the engine has current; a
// tab that is gone while others are open refuses instead of handing the keys to another document.
TEST_F(TextCaret, EditingCommandsGoToTheNamedTab) {
    tab().text_edit.reset();
    const TabId first = tab().id;
    ASSERT_TRUE(ui.engine.execute("text.edit.begin", Json{{"id", text}, {"caret", 5}}));
    const TabId other = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Other"), std::nullopt, *ui.engine.context().services())).id;
    engine_show_tab(ui.engine, ui.engine.tabs().size() - 1);
    const DocPtr other_doc = ui.engine.tab_by_id(other)->document;
    ASSERT_TRUE(text_edit_send_insert(ui.engine, first, "!!"));
    ASSERT_TRUE(text_edit_send_key(ui.engine, first, "Backspace", {}));
    EXPECT_EQ(ui.engine.active_tab()->id, other);
    const DocTab& edited = *ui.engine.tab_by_id(first);
    EXPECT_EQ(doc_node(*edited.document, text)->as<TextData>()->characters, "first!\nsecond");
    EXPECT_EQ(ui.engine.tab_by_id(other)->document, other_doc);
    const auto refused = text_edit_send_insert(ui.engine, other + 100, "lost");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, CmdError::Kind::NoDocument);
    EXPECT_EQ(doc_node(*ui.engine.tab_by_id(first)->document, text)->as<TextData>()->characters, "first!\nsecond");
    ASSERT_TRUE(text_edit_send_end(ui.engine, first));
    EXPECT_FALSE(ui.engine.tab_by_id(first)->text_edit);
    EXPECT_EQ(ui.engine.active_tab()->id, other);
}

}  // namespace
}  // namespace zelto::shell
