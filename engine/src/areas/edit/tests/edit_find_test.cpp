/*
 * Exercises find and replace, rename and batch rename through their commands, checking results,
 * refusal texts and undo steps. A typical test puts a string straight into a layer, runs a command
 * and reads the layer back. Searching ignores case while replacing matches it exactly, so a search
 * can list layers that a replacement leaves as they are. Batch rename numbers layers by stacking
 * order and expands `$` codes, with either a literal or a regular-expression find. Names persist
 * between calls within a test, so a later step may start from the result of an earlier one.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine_test_support.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/rename_pattern.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::add_rect;
using test::args_of;

// The strings are chosen so that "ok" occurs in the characters of `text` ("OK") and in the name of
// `rect` ("Book"), but not in the name of `text` ("Label"). That separates a search in text from
// one that includes layer names.
struct FindFixture : test::EngineFixture {
    NodeId text = 0, rect = 0;
    void SetUp() override {
        Document doc = new_empty_document("Doc");
        TextData t;
        t.characters = "OK";
        text = *doc_create_node(doc, doc.pages.front(), t, "Label", 0, 0, 100, 20);
        rect = add_rect(doc, 0, 50, 10, 10);
        doc_node_mut_opt(doc, rect)->name = "Book";
        open(std::move(doc));
    }
    // For text layers only: the result of `as<TextData>()` is dereferenced unchecked.
    std::string chars(NodeId id) { return (*node(id).as<TextData>()).characters; }
    void set_chars(NodeId id, std::string s) {
        (*edit(id).as_mut<TextData>()).characters = std::move(s);
    }
    void set_name(NodeId id, std::string s) { edit(id).name = std::move(s); }
};

TEST_F(FindFixture, FindMatchesIgnoringCaseAndSelects) {
    EXPECT_EQ(run("edit.findReplace", args_of({{"find", "ok"}})), args_of({{"matches", ids({text})}}));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{text});
    // With `layerNames` the name "Book" matches as well, so `rect` joins the result.
    EXPECT_EQ(run("edit.findReplace", args_of({{"find", "ok"}, {"layerNames", true}})),
              args_of({{"matches", ids({text, rect})}}));
    // Nothing found clears the selection; select false leaves it alone.
    EXPECT_EQ(run("edit.findReplace", args_of({{"find", "zzz"}})), args_of({{"matches", Json::array()}}));
    EXPECT_TRUE(tab().selection.empty());
    engine_set_selection(e, {rect});
    run("edit.findReplace", args_of({{"find", "ok"}, {"select", false}}));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{rect});

    // Unicode lower-casing on both sides.
    set_name(rect, "STRASSE ÄRGER");
    EXPECT_EQ(run("edit.findReplace", args_of({{"find", "ärger"}, {"layerNames", true}})),
              args_of({{"matches", ids({rect})}}));

    // Two characters beyond ASCII lower-case into ASCII: the Kelvin sign and the dotted capital I.
    set_name(rect, "\xE2\x84\xAA" "ELVIN \xC4\xB0STANBUL");
    for (const char* find : {"kel", "i", "stan", "\xC4\xB0st", "i\xCC\x87stan"})
        EXPECT_EQ(run("edit.findReplace", args_of({{"find", find}, {"layerNames", true}})),
                  args_of({{"matches", ids({rect})}}))
            << find;

    // A missing `find` and an empty one are refused with different messages.
    EXPECT_EQ(fail("edit.findReplace", Json::object()), "invalid parameters for `edit.findReplace`: `find` must be a string");
    EXPECT_EQ(fail("edit.findReplace", args_of({{"find", ""}})), "invalid parameters for `edit.findReplace`: `find` is empty");
}

TEST_F(FindFixture, SearchAloneNeverTakesTheDocument) {
    const DocPtr before = tab().document;
    run("edit.findReplace", args_of({{"find", "ok"}, {"layerNames", true}}));
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(tab().undo.empty());
    // A replacement that changes nothing (found only in another case) records nothing either.
    run("edit.findReplace", args_of({{"find", "ok"}, {"replace", "yes"}}));
    // The layer holds "OK" and the find is "ok": it matches as a search, but a replacement
    // compares case, so nothing is written.
    EXPECT_EQ(tab().document, before);
    EXPECT_TRUE(tab().undo.empty());

    // While an earlier version is shown a search still works; a replacement is refused.
    tab().version_preview = VersionPreview{"v1", "Version", 0, {}, tab().document, tab().page};
    // The previewed version here is the tab's own document, so the expected match is the same as
    // before.
    EXPECT_EQ(run("edit.findReplace", args_of({{"find", "ok"}})), args_of({{"matches", ids({text})}}));
    // Uses the exact case "OK", so this replacement would change the text if it were let through.
    EXPECT_EQ(fail("edit.findReplace", args_of({{"find", "OK"}, {"replace", "no"}})),
              "command `edit.findReplace` is not available right now: you're viewing an earlier version: restore it "
              "or go back to the current version to edit");
    EXPECT_EQ(chars(text), "OK");
}

TEST_F(FindFixture, ReplaceIsOneLeftToRightPassInTextAndNames) {
    struct Case {
        const char* before;
        const char* find;
        const char* replace;
        const char* after;
    };
    // Inserted text is not searched again: "aaa" with a → ba gives "bababa" and stops, although
    // each "ba" holds another a. Matches do not overlap either: "aaaa" holds two "aa", so aa → a
    // gives "aa" and is not reduced further. An empty replacement deletes, and "Hello" survives a
    // find of "hello".
    for (auto [before, find, replace, after] : std::to_array<Case>({
             {"aaa", "a", "ba", "bababa"},
             {"aaaa", "aa", "a", "aa"},
             {"abcabc", "abc", "", ""},
             {"x.y.z", ".", "::", "x::y::z"},
             {"café café", "é", "e", "cafe cafe"},
             {"hello Hello", "hello", "bye", "bye Hello"},
         })) {
        // Text and name get the same string, so one command must give the same result in both
        // places.
        set_chars(text, before);
        set_name(text, before);
        run("edit.findReplace", args_of({{"find", find}, {"replace", replace}, {"layerNames", true}}));
        EXPECT_EQ(chars(text), after) << before << " " << find;
        EXPECT_EQ(node(text).name, after) << before << " " << find;
    }
    EXPECT_EQ(tab().undo.back().label, "Find and replace");
}

TEST_F(FindFixture, ReplaceKeepsStyleRuns) {
    TextStyle bold;
    bold.font_style = "Bold";
    {
        auto& t = (*edit(text).as_mut<TextData>());
        t.characters = "ab XY ab";
        t.runs = {{3, 5, bold}};  // "XY"
    }
    run("edit.findReplace", args_of({{"find", "ab"}, {"replace", "long"}}));
    const auto& t = (*node(text).as<TextData>());
    EXPECT_EQ(t.characters, "long XY long");
    ASSERT_EQ(t.runs.size(), 1u);
    // The first "ab" grows by two characters, which moves the run from 3..5 to 5..7. The second
    // lies after the run and leaves it alone.
    EXPECT_EQ(t.runs[0].start, 5u);
    EXPECT_EQ(t.runs[0].end, 7u);

    // The one-pass result equals replacing range by range from the right.
    struct Case {
        const char* text;
        std::uint64_t start, end;
        const char* find;
        const char* replace;
    };
    // Runs lie before, on, across and after the matches. Two cases are odd on purpose: an empty
    // run at 2..2, and a run that ends at 9 in a text of five characters.
    for (auto c : std::to_array<Case>({
             {"aXaXa", 0, 1, "X", "yy"},
             {"aXaXa", 1, 2, "X", ""},
             {"aXaXa", 1, 4, "X", "yyy"},
             {"XXXX", 2, 2, "X", "ab"},
             {"aXXb", 0, 1, "X", "é"},
             {"aXXb", 1, 3, "XX", "q"},
             {"abXcd", 0, 2, "X", "zz"},
             {"abXcd", 3, 9, "X", "zz"},
         })) {
        TextData want;
        want.characters = c.text;
        want.runs = {{c.start, c.end, bold}};
        std::vector<std::uint64_t> at;
        // Moves on by the whole length of the find, so the matches do not overlap, as in the
        // command's own pass.
        for (std::size_t p = want.characters.find(c.find); p != std::string::npos;
             p = want.characters.find(c.find, p + std::string_view(c.find).size()))
            at.push_back(p);  // ASCII texts: bytes are characters
        // Copied before `want` is changed, so `got` is the untouched input that goes into the
        // layer.
        TextData got = want;
        // Goes from the last match to the first, because a replacement shifts what follows it and
        // the offsets still to be used must stay valid. The unsigned index is tested before it is
        // lowered, so the loop ends after 0 and does nothing when there is no match.
        for (std::size_t i = at.size(); i-- > 0;)
            doc_text_replace_range(want, at[i], at[i] + std::string_view(c.find).size(), c.replace);
        (*edit(text).as_mut<TextData>()) = got;
        run("edit.findReplace", args_of({{"find", c.find}, {"replace", c.replace}}));
        // Compares the whole text data, so a wrong style run fails as well as wrong characters.
        EXPECT_EQ((*node(text).as<TextData>()), want) << c.text << " " << c.start << "-" << c.end;
    }
}

TEST_F(FindFixture, ReplaceRefusesRunawayGrowth) {
    // A text layer is held to its character limit, with the text layer's own message.
    set_chars(text, std::string(100'000, 'a'));
    // 100,000 matches × 1,000 characters make 100,000,000. The eleven-character replacement
    // further down makes 1,100,000, just over the 1,000,000 limit for text but far below the
    // 16,777,216 bytes allowed for a name.
    const std::string big(1000, 'b');
    EXPECT_EQ(fail("edit.findReplace", args_of({{"find", "a"}, {"replace", big}})),
              "invalid parameters for `edit.findReplace`: a text layer holds at most 1000000 characters, not "
              "100000000");
    EXPECT_EQ(chars(text).size(), 100'000u);
    // Just past the limit, where the bytes would still fit.
    EXPECT_EQ(fail("edit.findReplace", args_of({{"find", "a"}, {"replace", std::string(11, 'c')}})),
              "invalid parameters for `edit.findReplace`: a text layer holds at most 1000000 characters, not "
              "1100000");
    EXPECT_EQ(chars(text).size(), 100'000u);

    // A layer name has no character limit: its bound is in bytes.
    set_chars(text, "OK");
    // The text is back to "OK", which holds no "a", so the refusal must come from the name:
    // 100,000 × 1,000 bytes is more than 16,777,216.
    set_name(rect, std::string(100'000, 'a'));
    EXPECT_EQ(fail("edit.findReplace", args_of({{"find", "a"}, {"replace", big}, {"layerNames", true}})),
              fmt::format("invalid parameters for `edit.findReplace`: replacing would make layer {} longer than "
                          "16777216 bytes",
                          rect));
    // The name is checked as well as the message: a refused replacement must not leave it partly
    // replaced.
    EXPECT_EQ(node(rect).name.size(), 100'000u);
}

TEST_F(FindFixture, RenameSetsOrAsksForAName) {
    // A number is no name: refused, not written as its JSON text.
    for (const Json& bad : {Json(42), Json(-1), Json(true)})
        EXPECT_EQ(fail("object.rename", args_of({{"ids", ids({text, rect})}, {"name", bad}})),
                  "invalid parameters for `object.rename`: `name` must be a string")
            << bad.dump();
    EXPECT_EQ(run("object.rename", args_of({{"ids", ids({text, rect})}, {"name", "42"}})), cmd_ok_value());
    EXPECT_EQ(node(text).name, "42");
    EXPECT_EQ(node(rect).name, "42");
    EXPECT_EQ(tab().undo.back().label, "Rename");
    // An empty string is a valid name. It is not the same as a null, which is refused below, or as
    // no `name` at all, which asks for one.
    EXPECT_EQ(run("object.rename", args_of({{"id", rect}, {"name", ""}})), cmd_ok_value());
    EXPECT_EQ(node(rect).name, "");
    EXPECT_EQ(fail("object.rename", args_of({{"id", rect}, {"name", nullptr}})),
              "invalid parameters for `object.rename`: `name` must be a string");
    const std::size_t steps = tab().undo.size();
    // Without `name` nothing is renamed and no undo step is added. The command answers ok and
    // emits a `layers.rename` effect with the ids, leaving the name to be asked for elsewhere.
    EXPECT_EQ(run("object.rename", args_of({{"id", rect}})), cmd_ok_value());
    EXPECT_EQ(tab().undo.size(), steps);
    // Must stop the test when it fails, since `back()` on an empty list is undefined.
    ASSERT_FALSE(e.effects().empty());
    EXPECT_EQ(e.effects().back().name, "layers.rename");
    EXPECT_EQ(e.effects().back().args, args_of({{"ids", ids({rect})}}));
    EXPECT_EQ(fail("object.rename", args_of({{"ids", Json::array()}, {"name", "x"}})),
              "command `object.rename` is not available right now: nothing is selected (pass `ids`)");
}

// Three stacked rectangles, bottom first: r0, r1, r2.
struct BatchFixture : FindFixture {
    NodeId r[3] = {0, 0, 0};
    // The base set-up comes first because it opens the document that the rectangles are added to.
    // They are added bottom first, so index order is stacking order.
    void SetUp() override {
        FindFixture::SetUp();
        Document& doc = doc_mut(tab());
        for (int i = 0; i < 3; ++i) r[i] = add_rect(doc, 100.0 * i, 200, 10, 10);
        for (int i = 0; i < 3; ++i) doc_node_mut_opt(doc, r[i])->name = "Rect";
    }
    // Names of the result, in its order.
    std::vector<std::string> batch(Json args) {
        // The default ids are deliberately out of stacking order, so the results show that
        // numbering follows the stack and not the list. `args` is a copy, and the caller's object
        // stays as it was.
        if (!args.contains("ids")) args["ids"] = ids({r[2], r[0], r[1]});
        Json out = run("object.batchRename", args);
        std::vector<std::string> names;
        for (const Json& n : out["names"]) names.push_back(n["name"].get<std::string>());
        return names;
    }
    using V = std::vector<std::string>;
};

TEST_F(BatchFixture, NumbersInStackingOrder) {
    // Two n's pad the number to two digits.
    EXPECT_EQ(batch(args_of({{"name", "Item $nn"}})), (V{"Item 01", "Item 02", "Item 03"}));
    EXPECT_EQ(node(r[0]).name, "Item 01");
    EXPECT_EQ(node(r[2]).name, "Item 03");
    EXPECT_EQ(batch(args_of({{"name", "$N"}})), (V{"3", "2", "1"}));
    // `$n` counts up from the start and `$N` counts down to it: with start 0 and three layers they
    // give 0, 1, 2 and 2, 1, 0.
    EXPECT_EQ(batch(args_of({{"name", "$n/$N"}, {"start", 0}})), (V{"0/2", "1/1", "2/0"}));
    // A negative start is raised to 0.
    EXPECT_EQ(batch(args_of({{"name", "$n"}, {"start", -5}})), (V{"0", "1", "2"}));
    // A fractional start is rounded: 2.5 gives 3.
    EXPECT_EQ(batch(args_of({{"name", "$n"}, {"start", 2.5}})), (V{"3", "4", "5"}));
    EXPECT_EQ(outcome("object.batchRename", args_of({{"ids", ids({r[0]})}, {"name", "$n"}, {"start", "many"}})),
              "invalid parameters for `object.batchRename`: `start` must be a number");
    // The largest start stays exact and nothing wraps.
    EXPECT_EQ(batch(args_of({{"name", "$nN"}, {"start", 1e300}})),
              (V{"1000000000000N", "1000000000001N", "1000000000002N"}));
    EXPECT_EQ(tab().undo.back().label, "Batch rename");
    // The result lists every target in numbering order.
    Json out = run("object.batchRename", args_of({{"ids", ids({r[1], r[0]})}, {"name", "x"}}));
    // `r[1]` was passed first, but `r[0]` lies lower in the stack and so leads the result.
    EXPECT_EQ(out["names"][0]["id"], Json(static_cast<std::uint64_t>(r[0])));
}

TEST_F(BatchFixture, CountersSaturate) {
    RenameContext ctx;
    // The largest 64-bit value must print with every digit, which a trip through a double would
    // lose. The addition below stays at that value instead of wrapping to 0.
    ctx.n = UINT64_MAX;
    EXPECT_EQ(rename_expand("$n", ctx), "18446744073709551615");
    EXPECT_EQ(saturating_add<std::uint64_t>(UINT64_MAX, 1), UINT64_MAX);
}

TEST_F(BatchFixture, LiteralAndRegexFinds) {
    set_name(r[0], "left-right");
    set_name(r[1], "axb");
    set_name(r[2], "caf\xC3\xA9-na\xC3\xAFve");
    // Renames a single layer and returns its new name. The name stays on the layer, so a further
    // call on it works on that result unless `set_name` comes between.
    auto one = [&](NodeId id, Json args) {
        args["ids"] = ids({id});
        return batch(args).at(0);
    };
    EXPECT_EQ(one(r[0], args_of({{"find", "(\\w+)-(\\w+)"}, {"regex", true}, {"replace", "$2-$1"}})), "right-left");
    set_name(r[0], "left-right");
    // Without `regex` the pattern is plain text, which "left-right" does not contain, so the name
    // stays.
    EXPECT_EQ(one(r[0], args_of({{"find", "(\\w+)-(\\w+)"}, {"replace", "$2-$1"}})), "left-right");
    // The three codes stand for the text before the match, the match and the text after it: in
    // "axb" they are a, x and b, and the bracketed result replaces only the x.
    EXPECT_EQ(one(r[1], args_of({{"find", "x"}, {"replace", "[$`|$&|$']"}})), "a[a|x|b]b");
    // Starts from "a[a|x|b]b" and replaces its one x. A literal find has no groups, so `$1` and
    // `$7` stay as written.
    EXPECT_EQ(one(r[1], args_of({{"find", "x"}, {"replace", "$1$7"}})), "a[a|$1$7|b]b");
    // Unicode word characters: accented letters belong to \w.
    EXPECT_EQ(one(r[2], args_of({{"find", "(\\w+)-(\\w+)"}, {"regex", true}, {"replace", "$2 $1"}})),
              "na\xC3\xAFve caf\xC3\xA9");
    set_name(r[2], "x\xC2\xA0y 7\xD9\xA3");  // no-break space, Arabic-Indic digit
    // `\s` takes the no-break space as well as the plain one, so both become underscores.
    EXPECT_EQ(one(r[2], args_of({{"find", "\\s"}, {"regex", true}, {"replace", "_"}})), "x_y_7\xD9\xA3");
    // `\d+` takes 7 and the Arabic-Indic digit as one run, so a single dot replaces the two.
    EXPECT_EQ(one(r[2], args_of({{"find", "\\d+"}, {"regex", true}, {"replace", "."}})), "x_y_.");
    // The underscore is a word character, so `[\W]` finds only the dot and replaces it with
    // itself.
    EXPECT_EQ(one(r[2], args_of({{"find", "[\\W]"}, {"regex", true}, {"replace", "."}})), "x_y_.");
    // (?i) turns case-insensitive matching on; ^ matches once.
    set_name(r[1], "aAa");
    EXPECT_EQ(one(r[1], args_of({{"find", "(?i)A"}, {"regex", true}, {"replace", "b"}})), "bbb");
    EXPECT_EQ(one(r[1], args_of({{"find", "^b"}, {"regex", true}, {"replace", "c"}})), "cbb");
}

TEST_F(BatchFixture, EmptyMatchesStepOneCharacter) {
    set_name(r[0], "\xC3\xA9t\xC3\xA9");  // été
    auto one = [&](Json args) {
        args["ids"] = ids({r[0]});
        return batch(args).at(0);
    };
    // `x*` matches empty text at the start, between characters and at the end, which makes four
    // dashes. Stepping by bytes instead would put a dash inside the two-byte é.
    EXPECT_EQ(one(args_of({{"find", "x*"}, {"regex", true}, {"replace", "-"}})), "-\xC3\xA9-t-\xC3\xA9-");
    set_name(r[0], "baaac");
    // There is an empty match before b, then "aaa" as one match, then an empty match right after
    // it and one at the end. The two in the middle give the double dash.
    EXPECT_EQ(one(args_of({{"find", "a*"}, {"regex", true}, {"replace", "-"}})), "-b--c-");
}

TEST_F(BatchFixture, BadPatternsFailClearly) {
    const std::string err = "invalid parameters for `object.batchRename`: ";
    EXPECT_EQ(fail("object.batchRename", args_of({{"ids", ids({r[0]})}, {"find", std::string(1001, 'x')}})),
              err + "the match is longer than 1000 characters");
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "\xC3\xA9";  // 1000 characters, 2000 bytes
    // The same limit counts characters, so 1,000 of two bytes each still pass. The name holds no
    // match, and the command succeeds all the same.
    EXPECT_TRUE(run("object.batchRename", args_of({{"ids", ids({r[0]})}, {"find", thousand}})).contains("names"));
    auto bad = fail("object.batchRename", args_of({{"ids", ids({r[0]})}, {"find", "(a"}, {"regex", true}}));
    EXPECT_TRUE(bad.starts_with(err + "invalid regular expression: missing )")) << bad;
    // The first four are constructs that this command refuses. The last nests three repeats, which
    // comes to 100 × 100 × 100 = 1,000,000 copies of a.
    for (const char* p : {"\\bx", "a\\B", "\\C", "[^\\W]", "(((a{100}){100}){100})"}) {
        auto msg = fail("object.batchRename", args_of({{"ids", ids({r[0]})}, {"find", p}, {"regex", true}}));
        EXPECT_TRUE(msg.starts_with(err + "invalid regular expression: ")) << p << ": " << msg;
    }
    // Ids of another document are unknown here.
    EXPECT_EQ(fail("object.batchRename", args_of({{"ids", ids({r[0], 0x700000001ull})}, {"name", "x"}})),
              "no such node 30064771073");
    // The bad pattern is reported before the missing document.
    test::add_test_commands(e);
    // Closes the only document. A bad pattern is still reported first, while the request with a
    // plain name gets as far as the check for a document.
    run("test.close", Json::object());
    EXPECT_TRUE(fail("object.batchRename", args_of({{"ids", ids({5})}, {"find", "("}, {"regex", true}}))
                    .starts_with(err + "invalid regular expression"));
    EXPECT_EQ(fail("object.batchRename", args_of({{"ids", ids({5})}, {"name", "x"}})), "no open document");
}

TEST_F(BatchFixture, HostileInputsStayBounded) {
    // Expansion far beyond the limit is cut at exactly 10,000 characters.
    std::string many;
    for (int i = 0; i < 3000; ++i) many += "$&";
    set_name(r[0], "\xC3\xA9t\xC3\xA9!");
    // 6,000 copies of `$&` are 12,000 characters even before they are expanded, so the cut must
    // take effect.
    auto names = batch(args_of({{"ids", ids({r[0]})}, {"name", many + many}}));
    ASSERT_EQ(names.size(), 1u);
    // Decoded before counting because the limit is in characters, and an é in the result takes two
    // bytes.
    EXPECT_EQ(std::u32string(utf8_decode(names[0])).size(), 10'000u);

    // A costly expression over a long name ends with a message, not a hang.
    set_name(r[1], std::string(200'000, 'a'));
    // From each start `a*` can run to the end of the name looking for a b that never comes, and
    // then falls back to a single a. Over 200,000 starts that is about 20 billion steps, so the
    // work has to be limited, not just the lengths of pattern and name.
    auto msg = fail("object.batchRename", args_of({{"ids", ids({r[1]})}, {"find", "a*b|a"}, {"regex", true}}));
    EXPECT_EQ(msg, fmt::format("invalid parameters for `object.batchRename`: the regular expression needs too much "
                               "work on the name of layer {}",
                               r[1]));
    // The refusal leaves the name whole, without the matches made before the work ran out.
    EXPECT_EQ(node(r[1]).name.size(), 200'000u);
}

}  // namespace
}  // namespace zelto
