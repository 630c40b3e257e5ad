// Typing into an edited text: insertion and its list shortcut, deletion, caret keys, list nesting
// and the input method's composition.
#include <gtest/gtest.h>

#include "text_fixture.hpp"
#include "zelto/text/font_db.hpp"

namespace zelto {
namespace {

using test::args_of;

// Reads and plants list settings directly in the layer's data. Equal level-0 records are folded
// into the layer-wide list, leaving paragraphs empty, so kind_of falls back to d.list and
// indent_of to 0. Ask these two rather than indexing paragraphs, which may have no entries.
struct TextTyping : test::TextFixture {
    std::vector<ParaList> records(NodeId t) { return td(t).paragraphs; }
    ListKind kind_of(NodeId t, std::size_t p) {
        const TextData& d = td(t);
        return p < d.paragraphs.size() ? d.paragraphs[p].list : d.list;
    }
    unsigned indent_of(NodeId t, std::size_t p) {
        const TextData& d = td(t);
        return p < d.paragraphs.size() ? d.paragraphs[p].indent : 0;
    }
    // A plain assignment with no folding or checks, so pass one record per paragraph, in order,
    // before the session begins.
    void set_lists(NodeId t, std::vector<ParaList> recs) { td_mut(t).paragraphs = std::move(recs); }
};

TEST_F(TextTyping, InsertionTurnsLineBreaksIntoLineFeedsAndDropsControls) {
    EXPECT_EQ(err("text.edit.insert", args_of({{"text", "\a"}})), "ok") << "nothing left to type needs no session";
    EXPECT_EQ(err("text.edit.insert", args_of({{"text", "x"}})), "not editing text");
    const NodeId t = text("");
    begin(t, 0);
    // CR LF counts as one break, and a lone CR, U+2028 and U+2029 each become a line feed. U+0001
    // and U+0085 vanish, while the tab stays. That leaves 11 characters, which is where the caret
    // ends up.
    type("a\r\nb\rc\u2028d\u2029e\x01\u0085\tf");
    EXPECT_EQ(chars(t), "a\nb\nc\nd\ne\tf");
    EXPECT_EQ(sel(), std::make_pair(std::size_t{11}, std::size_t{11}));
    // A selection is replaced by what is typed.
    caret(0);
    // Selects "a" and the line feed after it, so typing over them joins the first two lines. The
    // caret then stands at 1, although é takes two bytes in UTF-8: positions count characters, not
    // bytes.
    caret(2, true);
    type("é");
    EXPECT_EQ(chars(t), "éb\nc\nd\ne\tf");
    EXPECT_EQ(sel(), std::make_pair(std::size_t{1}, std::size_t{1}));
    // Only a text is typed: no value becomes its JSON text, and none deletes the selection as if empty.
    caret(0);
    // A real selection is needed here: if a bad value were taken as empty text, "éb" would
    // disappear and the checks after the loop would notice.
    caret(2, true);
    for (const Json& bad : {Json::object(), Json(nullptr), Json::array(), Json::array({1, 2}), Json(true), Json(12.5)})
        EXPECT_EQ(fail("text.edit.insert", args_of({{"text", bad}})),
                  "invalid parameters for `text.edit.insert`: `text` must be a string")
            << bad.dump();
    EXPECT_EQ(fail("text.edit.insert", Json::object()), "invalid parameters for `text.edit.insert`: `text` must be a string");
    EXPECT_EQ(chars(t), "éb\nc\nd\ne\tf");
    EXPECT_EQ(sel(), std::make_pair(std::size_t{0}, std::size_t{2}));
}

TEST_F(TextTyping, ASpaceAfterAMarkerStartsAList) {
    struct Case {
        const char* before;
        std::size_t caret;
        ListKind want;
        const char* after;
    };
    // The marker must be all that stands before the caret in its paragraph, and it is removed
    // along with the space. "a-" fails that test, and "2." does not start a numbered list as "1."
    // does.
    for (Case c : {Case{"-", 1, ListKind::bulleted, ""}, Case{"x\n*", 3, ListKind::bulleted, "x\n"},
                   Case{"1.", 2, ListKind::numbered, ""}, Case{"2.", 2, ListKind::none, "2. "},
                   Case{"a-", 2, ListKind::none, "a- "}}) {
        const NodeId t = text(c.before);
        begin(t, static_cast<long long>(c.caret));
        type(" ");
        EXPECT_EQ(chars(t), c.after) << c.before;
        // The marker sits in the last paragraph, which is number 1 when the text has a line break
        // and number 0 otherwise.
        const std::size_t para = std::string_view(c.before).find('\n') == std::string_view::npos ? 0 : 1;
        EXPECT_EQ(kind_of(t, para), c.want) << c.before;
        run("text.edit.end");
    }
    // In a list item the space is typed; a composed space commits the same way as a typed one.
    const NodeId item = text("-");
    // The paragraph is already an item, so the shortcut must not run a second time and swallow the
    // hyphen.
    td_mut(item).list = ListKind::bulleted;
    begin(item, 1);
    type(" ");
    EXPECT_EQ(chars(item), "- ");
    const NodeId star = text("*");
    begin(star, 1);
    // The composed space is only shown at first; the insert that follows commits it. The shortcut
    // has to fire on that commit and leave no composition behind.
    run("text.edit.preedit", args_of({{"text", " "}}));
    run("text.edit.insert", args_of({{"text", " "}}));
    EXPECT_EQ(chars(star), "");
    EXPECT_EQ(kind_of(star, 0), ListKind::bulleted);
    EXPECT_FALSE(tab().text_edit->preedit);
}

TEST_F(TextTyping, DeletionByGraphemeWordAndParagraph) {
    struct Case {
        const char* chars;
        std::size_t caret;
        const char* key;
        bool alt, cmd;
        const char* want;
    };
    // Carets count code points, so the accent in "café" is the fifth and goes together with its e,
    // and the two halves of the flag go at once. Alt deletes to a word's edge: forwards it leaves
    // the space after "one". Cmd deletes to the paragraph's edge and keeps the line break.
    // Backspace in an empty text does nothing.
    for (Case c : {
             Case{"cafe\u0301", 5, "Backspace", false, false, "caf"},
             Case{"e\u0301x", 0, "Delete", false, false, "x"},
             Case{"one, two", 8, "Backspace", true, false, "one, "},
             Case{"one two", 0, "Delete", true, false, " two"},
             Case{"ab\ncd ef", 8, "Backspace", false, true, "ab\n"},
             Case{"ab cd\nef", 0, "Delete", false, true, "\nef"},
             Case{"🇫🇷x", 2, "Backspace", false, false, "x"},
             Case{"", 0, "Backspace", false, false, ""},
         }) {
        const NodeId t = text(c.chars);
        begin(t, static_cast<long long>(c.caret));
        key(c.key, false, c.alt, c.cmd);
        EXPECT_EQ(chars(t), c.want) << c.chars << " " << c.key;
        run("text.edit.end");
    }
    const NodeId t = text("hello");
    // With no caret given the whole text starts out selected, so one Delete clears it instead of
    // removing a single character.
    begin(t);
    key("Delete");
    EXPECT_EQ(chars(t), "");
}

TEST_F(TextTyping, CaretKeys) {
    const NodeId t = text("one two\nthree");
    begin(t, 0);
    struct Case {
        std::size_t anchor, caret;
        const char* key;
        bool shift, alt, cmd;
        std::size_t want_anchor, want_caret;
    };
    // The words span 0-3, 4-7 and 8-13, with the line feed at 7. A plain arrow collapses a
    // selection to its edge, so 2-6 gives 2 or 6 and doesn't step further; with shift only the
    // caret moves, from 6 to 5. Home and End stay in the paragraph unless cmd is held, while cmd
    // with Left or Right does the same as plain Home or End.
    for (Case c : {
             Case{2, 6, "Left", false, false, false, 2, 2},
             Case{2, 6, "Right", false, false, false, 6, 6},
             Case{2, 6, "Left", true, false, false, 2, 5},
             Case{2, 6, "ArrowLeft", true, false, false, 2, 5},
             Case{6, 6, "Left", false, true, false, 4, 4},
             Case{1, 1, "Right", false, true, false, 3, 3},
             Case{10, 10, "Home", false, false, false, 8, 8},
             Case{2, 2, "End", false, false, false, 7, 7},
             Case{10, 10, "Home", false, false, true, 0, 0},
             Case{2, 2, "End", true, false, true, 2, 13},
             Case{10, 10, "Left", false, false, true, 8, 8},
             Case{2, 2, "Right", false, false, true, 7, 7},
             Case{3, 3, "SelectAll", false, false, false, 0, 13},
         }) {
        // The first call puts anchor and caret together and the second moves only the caret. Each
        // case thus sets its own selection, and one session serves them all.
        run("text.edit.caret", args_of({{"index", c.anchor}}));
        run("text.edit.caret", args_of({{"index", c.caret}, {"extend", true}}));
        key(c.key, c.shift, c.alt, c.cmd);
        EXPECT_EQ(sel(), std::make_pair(c.want_anchor, c.want_caret)) << c.key << " from " << c.anchor << "," << c.caret;
    }
    EXPECT_EQ(fail("text.edit.key", Json::object()), "invalid parameters for `text.edit.key`: `key` must be a string");
    // A key the editor doesn't know changes nothing: refused, as a number for the key is.
    const auto before = sel();
    for (const char* unknown : {"Arrow", "F5", "Banana"})
        EXPECT_EQ(fail("text.edit.key", args_of({{"key", unknown}})),
                  "invalid parameters for `text.edit.key`: `key` must be one of Backspace, Delete, Left, Right, Up, "
                  "Down, Home, End, Enter, Tab, Escape, SelectAll")
            << unknown;
    EXPECT_EQ(fail("text.edit.key", args_of({{"key", 7}})), "invalid parameters for `text.edit.key`: `key` must be a string");
    EXPECT_EQ(sel(), before);
    // Escape ends the session itself, which is why the next key is refused without a text.edit.end
    // in between.
    key("Escape");
    EXPECT_FALSE(tab().text_edit);
    EXPECT_EQ(fail("text.edit.key", args_of({{"key", "Left"}})), "not editing text");
}

TEST_F(TextTyping, UpAndDownFollowTheLaidOutLines) {
    text_fonts_scan_system();
    const NodeId t = text("ab\ncd\nef");
    // Lines start at 0, 3 and 6. Position 4 is one character into "cd", so Up lands one character
    // into "ab", at 1.
    begin(t, 4);
    key("Up");
    EXPECT_EQ(sel().second, 1u);
    key("Up");
    EXPECT_EQ(sel().second, 0u) << "the first line goes to the start";
    caret(7);
    key("Down");
    EXPECT_EQ(sel().second, 8u) << "the last line goes to the end";
    caret(1);
    // Shift keeps the anchor at 1 while the caret goes down a line to 4. The cmd+Up after it jumps
    // to the start of the text and not just one line up.
    key("Down", true);
    EXPECT_EQ(sel(), std::make_pair(std::size_t{1}, std::size_t{4}));
    key("Up", false, false, true);
    EXPECT_EQ(sel().second, 0u);
}

TEST_F(TextTyping, ListKeys) {
    // Enter inside an item splits it at its level; on an empty item it moves the item out.
    const NodeId t = text("ab");
    set_lists(t, {{ListKind::bulleted, 2}});
    begin(t, 1);
    key("Enter");
    EXPECT_EQ(chars(t), "a\nb");
    // Both records are equal yet stay in place, because a level above 0 would be lost if they
    // folded into the layer-wide list.
    EXPECT_EQ(records(t), (std::vector<ParaList>{{ListKind::bulleted, 2}, {ListKind::bulleted, 2}}));
    run("text.edit.end");
    const NodeId empty = text("a\n");
    // The text ends in a line feed, so it has two paragraphs, the second one empty with the caret
    // in it at 2. Three Enters take it from level 2 to 1, to 0 and then out of the list, and no
    // line feed is typed on the way.
    set_lists(empty, {{ListKind::bulleted, 0}, {ListKind::bulleted, 2}});
    begin(empty, 2);
    key("Enter");
    EXPECT_EQ(chars(empty), "a\n");
    EXPECT_EQ(indent_of(empty, 1), 1u);
    key("Enter");
    key("Enter");
    EXPECT_EQ(kind_of(empty, 1), ListKind::none);
    EXPECT_EQ(chars(empty), "a\n");
    run("text.edit.end");
    // Backspace at an item's start leaves the list, then joins the paragraphs.
    const NodeId numbered = text("a\nb");
    set_lists(numbered, {{ListKind::none, 0}, {ListKind::numbered, 0}});
    begin(numbered, 2);
    // The first Backspace only clears the list kind, which makes both records plain and level 0.
    // The second finds no list left and deletes the line feed.
    key("Backspace");
    EXPECT_EQ(chars(numbered), "a\nb");
    EXPECT_EQ(kind_of(numbered, 1), ListKind::none);
    EXPECT_TRUE(records(numbered).empty()) << "uniform records fold away";
    key("Backspace");
    EXPECT_EQ(chars(numbered), "ab");
    run("text.edit.end");
    // Tab nests up to 8; in plain text Tab and Shift+Tab type a tab.
    const NodeId deep = text("x");
    set_lists(deep, {{ListKind::bulleted, 8}});
    begin(deep, 0);
    // At the deepest level Tab is still taken as a list key: the level stays at 8 and no tab
    // character is typed.
    key("Tab");
    EXPECT_EQ(indent_of(deep, 0), 8u);
    EXPECT_EQ(chars(deep), "x");
    key("Tab", true);
    EXPECT_EQ(indent_of(deep, 0), 7u);
    run("text.edit.end");
    const NodeId plain = text("x");
    begin(plain, 0);
    // Unlike the Tab key, the command never falls back to typing; on plain text it reports that
    // nothing changed. It answers the same after the session has ended.
    EXPECT_EQ(run("text.listIndent").dump(), R"({"changed":false})");
    key("Tab");
    key("Tab", true);
    EXPECT_EQ(chars(plain), "\t\tx");
    run("text.edit.end");
    EXPECT_EQ(run("text.listOutdent").dump(), R"({"changed":false})");
}

TEST_F(TextTyping, CompositionIsShownButNotTyped) {
    const NodeId t = text("abc");
    begin(t);
    // The composed text is cut to 1000 characters, and with no cursor given the cursor goes to its
    // end.
    run("text.edit.preedit", args_of({{"text", std::string(1500, 'k')}}));
    EXPECT_EQ(chars(t), "") << "a composition over a selection deletes it first";
    ASSERT_TRUE(tab().text_edit->preedit);
    EXPECT_EQ(tab().text_edit->preedit->text.size(), 1000u);
    EXPECT_EQ(tab().text_edit->preedit->cursor, 1000u);
    run("text.edit.preedit", args_of({{"text", ""}}));
    EXPECT_FALSE(tab().text_edit->preedit);
    EXPECT_EQ(chars(t), "") << "cancelling does not bring the selection back";
    type("xyz");
    // The line feed is dropped from the composition, and the cursor of 99 is pulled back to the
    // end of the remaining two characters.
    run("text.edit.preedit", args_of({{"text", "k\na"}, {"cursor", 99}}));
    EXPECT_EQ(tab().text_edit->preedit->text, "ka");
    EXPECT_EQ(tab().text_edit->preedit->cursor, 2u);
    EXPECT_EQ(chars(t), "xyz");
    caret(1);
    auto shown = text_edit_preedit_document(e, tab().id);
    EXPECT_FALSE(shown) << "moving the caret drops the composition";
    run("text.edit.preedit", args_of({{"text", "ka"}, {"cursor", 1}}));
    // The composition is spliced in at the caret, 1, of a document made for display, so it spans 1
    // to 3. Its own cursor of 1 becomes 2 in the text. The stored characters stay "xyz".
    shown = text_edit_preedit_document(e, tab().id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(doc_node(*shown->document, t)->as<TextData>()->characters, "xkayz");
    EXPECT_EQ(shown->start, 1u);
    EXPECT_EQ(shown->end, 3u);
    EXPECT_EQ(shown->cursor, 2u);
    EXPECT_EQ(chars(t), "xyz");
    // Here the cursor is counted from the start of the composition, unlike shown->cursor, which
    // counts from the start of the text.
    const Json report = run("text.edit.selection");
    EXPECT_EQ(report.at("preedit").dump(), R"({"cursor":1,"text":"ka"})");
    type("カ");
    EXPECT_EQ(chars(t), "xカyz");
    EXPECT_FALSE(tab().text_edit->preedit);
}

TEST_F(TextTyping, EditsOfAnInstanceLayerAreOverrides) {
    const NodeId t = text("a");
    // Setting source is all it takes here to make the layer count as part of an instance; no
    // component is built for it.
    edit(t).source = NodeId{12345};
    begin(t, 1);
    type("b");
    EXPECT_TRUE(node(t).overrides().contains("characters"));
}

}  // namespace
}  // namespace zelto
