/*
 * Checks how keyboard shortcut text is read and shown. Single key names are normalised to a key
 * plus a flag, whole chords are parsed into modifiers and such a key, and chords are written out
 * again as words or as symbols. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <array>

#include "zelto/base/shortcut_text.hpp"

namespace zelto {
namespace {

TEST(ShortcutText, KeyNormalisation) {
    EXPECT_EQ(engine_shortcut_key("Plus"), (ShortcutKey{"=", true}));
    // The flag marks a character that already implies Shift: "?" is the "/" key with Shift held.
    EXPECT_EQ(engine_shortcut_key("?"), (ShortcutKey{"/", true}));
    EXPECT_EQ(engine_shortcut_key("@"), (ShortcutKey{"@", false}));
    EXPECT_EQ(engine_shortcut_key("Backspace"), (ShortcutKey{"Delete", false}));
    EXPECT_EQ(engine_shortcut_key("é"), (ShortcutKey{"é", false}));
    EXPECT_EQ(engine_shortcut_key("pageup"), (ShortcutKey{"pageup", false}));
    EXPECT_EQ(engine_shortcut_key("f12"), (ShortcutKey{"f12", false}));
    EXPECT_EQ(engine_shortcut_key("F13"), std::nullopt);
    EXPECT_EQ(engine_shortcut_key(""), std::nullopt);
    EXPECT_EQ(engine_shortcut_key("Whatever"), std::nullopt);
}

TEST(ShortcutText, Parsing) {
    auto c = engine_parse_shortcut("Ctrl+Shift+?");
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (KeyChord{true, false, false, true, "/"}));
    EXPECT_EQ(engine_parse_shortcut("Option+X")->alt, true);
    // Rejected in turn: two keys, modifiers without a key, a missing key, empty text and an
    // unknown key.
    for (auto bad : {"A+B", "Ctrl+Shift", "Ctrl+", "", "Ctrl+Nope"})
        EXPECT_FALSE(engine_parse_shortcut(bad)) << bad;
}

TEST(ShortcutText, DisplayForms) {
    struct Case {
        const char* text;
        const char* words;
        const char* symbols;
    };
    // Modifiers come out in a fixed order, not as typed, and Cmd reads as Ctrl in words. Shift
    // plus "=" folds into "+", hence "Ctrl++".
    for (auto [text, words, symbols] : std::to_array<Case>({
             {"Alt+Cmd+Enter", "Ctrl+Alt+Enter", "⌥⌘↵"},
             {"Shift+Cmd+=", "Ctrl++", "⌘+"},
             {"Shift+Delete", "Shift+Backspace", "⇧⌫"},
             {"PageDown", "PgDn", "⇟"},
             {"Ctrl+Alt+Shift+Tab", "Ctrl+Alt+Shift+Tab", "⌃⌥⇧⇥"},
             {"Escape", "Esc", "Esc"},
             {"Shift+ArrowUp", "Shift+↑", "⇧↑"},
         })) {
        EXPECT_EQ(format_shortcut(text, true), words) << text;
        EXPECT_EQ(format_shortcut(text, false), symbols) << text;
    }
    EXPECT_EQ(format_shortcut(std::nullopt, true), "");
}

}  // namespace
}  // namespace zelto
