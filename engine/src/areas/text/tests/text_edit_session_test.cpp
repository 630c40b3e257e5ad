// The text-editing session: beginning and ending, one "Edit text" step, caret and selection, words
// and paragraphs, and the gesture that belongs to the session.
#include <gtest/gtest.h>

#include "text_fixture.hpp"
#include "zelto/engine/tools/pointer.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "current_tab_tools.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::args_of;

// Drives text editing sessions through commands, keys and pointer events, and checks the caret,
// the text and the undo list after each. A session lives in the tab's `text_edit` and holds a
// gesture open, so whatever happens between begin and end becomes one "Edit text" step, or none
// when nothing changed. Ending can also remove an empty layer or name a new one. A selection is
// compared as a pair of anchor and caret, in that order, so the caret may come first in the text.
// Most tests note the undo depth beforehand and compare against it, so setup that adds steps
// belongs before that line.
struct TextEdit : test::TextFixture {};

TEST_F(TextEdit, BeginPlacesTheCaretOrSelectsEverything) {
    const NodeId t = text("hello");
    struct Case {
        long long caret;
        std::size_t anchor, want;
    };
    // The helper's -1 selects all five characters and 99 is held at the end of the text. Each
    // round begins again on the same layer without ending the session before it.
    for (Case c : {Case{-1, 0, 5}, Case{99, 5, 5}, Case{2, 2, 2}}) {
        begin(t, c.caret);
        EXPECT_EQ(sel(), std::make_pair(c.anchor, c.want)) << c.caret;
    }
    // Passed to the command itself, a negative caret is held at 0 and does not select everything
    // as the helper's -1 does.
    run("text.edit.begin", args_of({{"id", t}, {"caret", -3}}));
    EXPECT_EQ(sel(), std::make_pair(std::size_t{0}, std::size_t{0}));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{t});
    EXPECT_EQ(tab().gesture->name, "Edit text");
}

TEST_F(TextEdit, BeginRefusesWhatIsNotText) {
    const NodeId r = rect(0, 0, 10, 10);
    // Selected first, so the last check can show that a refused begin leaves the selection alone
    // as well as opening no session.
    select({r});
    EXPECT_EQ(fail("text.edit.begin", args_of({{"id", r}})), fmt::format("{} is not a text layer", r));
    EXPECT_EQ(fail("text.edit.begin", args_of({{"id", 9999}})), "no such node 9999");
    EXPECT_EQ(fail("text.edit.begin", Json::object()), "invalid parameters for `text.edit.begin`: `id` must be a node id");
    EXPECT_FALSE(tab().text_edit);
    EXPECT_FALSE(tab().gesture);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{r});
}

TEST_F(TextEdit, TypingIsOneUndoStepThatRestoresTheText) {
    const NodeId t = text("abc");
    const std::size_t depth = tab().undo.size();
    begin(t, 3);
    type("d");
    type("e");
    // Backspace takes the "e" away again, which leaves "abcd". The keys and the typing still add
    // up to a single step.
    key("Backspace");
    key("Left");
    run("text.edit.end");
    EXPECT_EQ(chars(t), "abcd");
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "Edit text");
    run("edit.undo");
    EXPECT_EQ(chars(t), "abc");
    // Ending without a change records nothing.
    begin(t, 1);
    key("Right");
    run("text.edit.end");
    // The depth is back at its starting value because the undo above took the first edit's step
    // off, and moving the caret added none.
    EXPECT_EQ(tab().undo.size(), depth);
}

// Undo or redo asked while a text is edited does what the keys do: the edit ends as its own step and
// that step is what goes; the step before it (a rectangle) stays, and with none before the typing
// still has its step to undo.
TEST_F(TextEdit, UndoWhileEditingEndsTheEditAndUndoesOnlyTheTyping) {
    for (const bool step_before : {true, false}) {
        const NodeId t = text("abc");
        // Emptying the list gives the second round no step at all before the edit. In the first
        // round the rectangle is made afterwards, so it is the step that has to stay.
        tab().undo.clear();
        const NodeId r = step_before ? rect(0, 0, 10, 10) : 0;
        const std::size_t depth = tab().undo.size();
        begin(t, 3);
        type("xyz");
        EXPECT_EQ(run("edit.undo"), (Json{{"undone", true}})) << step_before;
        EXPECT_FALSE(tab().text_edit) << step_before;
        EXPECT_EQ(chars(t), "abc") << step_before;
        // Ending the edit adds the typing as a step and the undo takes it off again, so the depth
        // matches the one before the edit.
        EXPECT_EQ(tab().undo.size(), depth) << step_before;
        if (step_before) {
            EXPECT_NE(doc_node(doc(), r), nullptr) << "the rectangle went with the typing";
        }
        EXPECT_EQ(run("edit.redo"), (Json{{"redone", true}})) << step_before;
        EXPECT_EQ(chars(t), "abcxyz") << step_before;
        // Redo while editing ends the edit too; with nothing typed it leaves no step of its own.
        begin(t, 1);
        // The typing has already been redone, so nothing is left to redo and the answer is false.
        // The session ends all the same.
        EXPECT_EQ(run("edit.redo"), (Json{{"redone", false}})) << step_before;
        EXPECT_FALSE(tab().text_edit) << step_before;
        EXPECT_EQ(tab().undo.size(), depth + 1) << step_before;
    }
}

TEST_F(TextEdit, EndingRemovesAnEmptyLayer) {
    struct Case {
        const char* chars;
        bool removed;
    };
    // A layer counts as empty when it holds nothing but white space, including the wide space
    // U+3000. One visible character, as in " x ", is enough to keep it.
    for (Case c : {Case{" \n\t\u3000", true}, Case{"", true}, Case{" x ", false}}) {
        const NodeId t = text(c.chars);
        begin(t);
        run("text.edit.end");
        EXPECT_EQ(doc_node(doc(), t) == nullptr, c.removed) << c.chars;
        // A removed layer must also leave the selection, which would otherwise name a node that no
        // longer exists.
        EXPECT_EQ(tab().selection.empty(), c.removed) << c.chars;
        EXPECT_FALSE(tab().text_edit);
        EXPECT_FALSE(tab().gesture);
    }
}

TEST_F(TextEdit, ALayerMadeForTheEditLeavesNoStepWhenLeftEmpty) {
    const std::size_t depth = tab().undo.size();
    // A press and a release at one point with the Text tool make an empty layer and begin editing
    // it at once. The tool is chosen anew for each click.
    auto click = [&] {
        tool_select(e, tool_kind::Text);
        PointerEvent ev;
        ev.x = 50;
        ev.y = 50;
        ev.kind = PointerKind::Press;
        ASSERT_TRUE(tool_pointer(e, ev));
        ev.kind = PointerKind::Release;
        ASSERT_TRUE(tool_pointer(e, ev));
    };
    click();
    // A failed ASSERT inside `click` returns from the lambda and not from the test, so the session
    // is checked here before it is read.
    ASSERT_TRUE(tab().text_edit);
    EXPECT_TRUE(tab().text_edit->created);
    const NodeId made = tab().text_edit->node;
    run("text.edit.end");
    EXPECT_FALSE(doc_node(doc(), made));
    // The layer was made and removed inside one gesture, so the two cancel out and leave no step
    // behind.
    EXPECT_EQ(tab().undo.size(), depth);
    // Typed into, it stays as one step.
    click();
    type("Hi");
    run("text.edit.end");
    // Making the layer and typing into it share one step, so a single undo takes back both.
    EXPECT_EQ(tab().undo.size(), depth + 1);
}

TEST_F(TextEdit, ATextTypedInPlaceIsNamedByItsFirstLine) {
    auto click = [&](double x) {
        tool_select(e, tool_kind::Text);
        PointerEvent ev;
        ev.x = x;
        ev.y = 50;
        ev.kind = PointerKind::Press;
        ASSERT_TRUE(tool_pointer(e, ev));
        ev.kind = PointerKind::Release;
        ASSERT_TRUE(tool_pointer(e, ev));
    };
    struct Case {
        const char* typed;
        std::string name;
    };
    const std::string long_line(100, 'w');
    // The name is the first line with something in it, without the spaces around it and cut at 64
    // characters. "\n \nEmail\nPassword" therefore gives "Email", and 100 letters give 64.
    for (const Case& c : {Case{"  Sign in ", "Sign in"}, Case{"\n \nEmail\nPassword", "Email"},
                          Case{long_line.c_str(), std::string(64, 'w')}, Case{"Größe", "Größe"}}) {
        click(50);
        ASSERT_TRUE(tab().text_edit);
        const NodeId made = tab().text_edit->node;
        type(c.typed);
        run("text.edit.end");
        ASSERT_TRUE(doc_node(doc(), made)) << c.typed;
        EXPECT_EQ(node(made).name, c.name) << c.typed;
        // Removes the layer so the next click, at the same point, starts a new text instead of
        // landing on this one.
        run("edit.delete", args_of({{"ids", Json::array({made})}}));
    }
    // A layer that was there keeps its name however its text changes.
    const NodeId kept = text("hello");
    begin(kept);
    // The layer was begun with all its text selected, so this replaces "hello". The name stays
    // because the session did not create the layer.
    type("Other words");
    run("text.edit.end");
    EXPECT_EQ(node(kept).name, "T");
}

TEST_F(TextEdit, WordSelection) {
    const NodeId t = text("hello, world");
    begin(t, 0);
    struct Case {
        std::uint64_t index;
        std::size_t a, c;
    };
    // In "hello, world" index 5 lies between the word and the comma and takes the word before it,
    // 0 to 5. Index 6 takes the space alone, and index 12, the end of the text, takes the last
    // word, 7 to 12.
    for (Case c : {Case{5, 0, 5}, Case{6, 6, 7}, Case{12, 7, 12}, Case{2, 0, 5}}) {
        run("text.edit.selectWord", args_of({{"index", c.index}}));
        EXPECT_EQ(sel(), std::make_pair(c.a, c.c)) << c.index;
    }
    const NodeId end_space = text("ab. ");
    begin(end_space, 0);
    run("text.edit.selectWord", args_of({{"index", 4}}));
    // After a closing space there is no word to take, so the selection is an empty one at the
    // index.
    EXPECT_EQ(sel(), std::make_pair(std::size_t{4}, std::size_t{4}));
    // Scripts without spaces group by their own blocks; a combining accent belongs to its letter.
    const NodeId cjk = text("漢字カターひら");
    begin(cjk, 0);
    // Indexes count characters and not bytes. The long-vowel mark at 4 belongs to the katakana,
    // giving 2 to 5, and index 5, on the border, takes the hiragana after it.
    for (Case c : {Case{1, 0, 2}, Case{3, 2, 5}, Case{5, 5, 7}}) {
        run("text.edit.selectWord", args_of({{"index", c.index}}));
        EXPECT_EQ(sel(), std::make_pair(c.a, c.c)) << c.index;
    }
    const NodeId accent = text("cafe\u0301 noir");
    begin(accent, 0);
    run("text.edit.selectWord", args_of({{"index", 1}}));
    // The accent is a character of its own, so "café" is five long here. Stopping at 4 would
    // separate the accent from its letter.
    EXPECT_EQ(sel(), std::make_pair(std::size_t{0}, std::size_t{5}));
}

TEST_F(TextEdit, LineSelectionAndTheSelectionReport) {
    const NodeId t = text("abc\ndef\ng");
    EXPECT_EQ(run("text.edit.selection"), Json(nullptr));
    begin(t, 0);
    // Index 5 is inside "def", which spans 4 to 7. The line break at 7 is not part of the line's
    // selection.
    run("text.edit.selectLine", args_of({{"index", 5}}));
    EXPECT_EQ(sel(), std::make_pair(std::size_t{4}, std::size_t{7}));
    // Index 3 is the line break after "abc" and still belongs to the first line.
    run("text.edit.selectLine", args_of({{"index", 3}}));
    EXPECT_EQ(sel(), std::make_pair(std::size_t{0}, std::size_t{3}));
    const Json got = run("text.edit.selection");
    EXPECT_EQ(got.dump(), fmt::format(R"({{"anchor":0,"caret":3,"id":{},"preedit":null,"text":"abc"}})", t));
    EXPECT_EQ(fail("text.edit.caret", Json::object()), "invalid parameters for `text.edit.caret`: `index` must be a number");
    caret(99);
    EXPECT_EQ(sel(), std::make_pair(std::size_t{9}, std::size_t{9}));
    caret(2, true);
    // Extending backwards keeps the anchor at 9 and moves the caret to 2; the pair is not put in
    // order.
    EXPECT_EQ(sel(), std::make_pair(std::size_t{9}, std::size_t{2}));
}

TEST_F(TextEdit, ADeletedLayerEndsTheSessionAndKeepsWhatWasTyped) {
    const NodeId t = text("abc");
    const NodeId other = text("keep");
    begin(t, 3);
    type("d");
    run("edit.delete", args_of({{"ids", ids({t})}}));
    EXPECT_FALSE(tab().text_edit);
    EXPECT_FALSE(tab().gesture) << "the session's gesture closes with it";
    EXPECT_EQ(run("text.edit.selection"), Json(nullptr));
    // The typing and the deletion are two steps; commands after them get their own.
    const auto labels = undo_labels();
    ASSERT_GE(labels.size(), 2u);
    // The labels come newest first, so the deletion is at 0 and the typing before it at 1.
    EXPECT_EQ(labels[1], "Edit text");
    run("text.set", args_of({{"ids", ids({other})}, {"characters", "x"}}));
    EXPECT_EQ(undo_labels().front(), "Set text");
    // Three undos go back in turn through the text set on the other layer, the deletion and the
    // typing. The layer returns with "abcd" first and then with "abc".
    run("edit.undo");
    run("edit.undo");
    EXPECT_EQ(chars(t), "abcd");
    run("edit.undo");
    EXPECT_EQ(chars(t), "abc");
}

TEST_F(TextEdit, BeginningOnAnotherLayerKeepsOneGesture) {
    const NodeId a = text("");
    const NodeId b = text("x");
    const std::size_t depth = tab().undo.size();
    begin(a, 0);
    // Moves the session to `b` without ending it on `a`. The open gesture carries on, so the
    // typing in `b` still gives one step.
    begin(b, 1);
    type("2");
    run("text.edit.end");
    EXPECT_TRUE(doc_node(doc(), a)) << "the first layer is not ended, so not removed";
    EXPECT_EQ(tab().undo.size(), depth + 1);
    EXPECT_FALSE(tab().gesture);
}

// A panel's drag inside a text edit joins the edit's gesture: its end closes nothing, and the whole
// edit is still one step.
TEST_F(TextEdit, APanelGestureInsideTheEditJoinsIt) {
    const NodeId t = text("abcd");
    const std::size_t depth = tab().undo.size();
    begin(t, 0);
    run("text.edit.caret", args_of({{"index", 2}, {"extend", true}}));
    // A colour popup dragging over the range, through both gesture forms.
    auto token = engine_gesture_begin(e, "Edit", "panel");
    ASSERT_TRUE(token);
    // False means the call joined a gesture that was already open. Ending with such a token leaves
    // the edit's gesture in place.
    EXPECT_FALSE(token->opened);
    run("text.style", args_of({{"ids", ids({t})}, {"start", 0}, {"end", 2}, {"textFills", "#ff0000"}}));
    ASSERT_TRUE(engine_gesture_end(e, *token));
    // The form without a token has to join and leave in the same way; the check after it finds the
    // edit's gesture still open.
    ASSERT_TRUE(engine_gesture_begin(e, "Edit"));
    run("text.style", args_of({{"ids", ids({t})}, {"start", 0}, {"end", 2}, {"textFills", "#00ff00"}}));
    ASSERT_TRUE(engine_gesture_end(e));
    ASSERT_TRUE(tab().gesture);
    // Puts the caret at the end and drops the range from 0 to 2, which the typing would otherwise
    // replace.
    key("End");
    type("e");
    type("f");
    run("text.edit.end");
    EXPECT_EQ(chars(t), "abcdef");
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "Edit text");
}

TEST_F(TextEdit, GestureTokensCloseOnlyTheirOwnGesture) {
    const NodeId r = rect(0, 0, 10, 10);
    auto outer = engine_gesture_begin(e, "Outer", "test");
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->opened);
    auto inner = engine_gesture_begin(e, "Inner", "other");
    ASSERT_TRUE(inner);
    EXPECT_FALSE(inner->opened);
    run("node.set", args_of({{"ids", ids({r})}, {"props", args_of({{"name", "Moved"}})}}));
    // The inner token did not open the gesture, so cancelling with it takes nothing back. The
    // cancel without a token does not reach the outer gesture either, and the new name stays.
    ASSERT_TRUE(engine_gesture_cancel(e, *inner));
    ASSERT_TRUE(engine_gesture_cancel(e));
    EXPECT_EQ(node(r).name, "Moved");
    ASSERT_TRUE(engine_gesture_end(e, *outer));
    EXPECT_FALSE(tab().gesture);
    EXPECT_EQ(tab().undo.back().label, "Outer");
    // A token of a gesture already closed closes nothing later.
    auto next = engine_gesture_begin(e, "Next", "test");
    ASSERT_TRUE(next);
    // The call succeeds but closes nothing, since the token belongs to a gesture that has already
    // ended. The newer one stays open until its own token cancels it.
    ASSERT_TRUE(engine_gesture_end(e, *outer));
    EXPECT_TRUE(tab().gesture);
    ASSERT_TRUE(engine_gesture_cancel(e, *next));
    EXPECT_FALSE(tab().gesture);
}

TEST_F(TextEdit, CaretsStayInsideATextSetShorter) {
    const NodeId t = text("abcdef");
    begin(t);
    run("text.set", args_of({{"ids", ids({t})}, {"characters", "ab"}}));
    // The whole text was selected, 0 to 6, and the new text has two characters, so the caret moves
    // back to 2. The typing that follows replaces that range and leaves just "Z".
    EXPECT_EQ(sel(), std::make_pair(std::size_t{0}, std::size_t{2}));
    type("Z");
    EXPECT_EQ(chars(t), "Z");
}

}  // namespace
}  // namespace zelto
