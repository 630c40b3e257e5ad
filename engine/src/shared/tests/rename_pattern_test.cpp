/*
 * Fixes how rename patterns expand and how matches are found, by exact expected texts. A search,
 * plain or regex, gives matches; rename_context_of turns one of them into a RenameContext, and
 * expansion replaces the `$` codes from that context. The later tests cover the rewriting of ASCII
 * regex classes into Unicode ones and the bounds on output length and search cost.
 */
#include "zelto/engine/routines/rename_pattern.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zelto {
namespace {

// The two numbers differ, as do the texts before and after, so a mix-up of `$n` with `$N` or of
// the two sides shows in the result.
RenameContext ctx(std::uint64_t n = 7, std::uint64_t N = 3) {
    RenameContext c;
    c.whole = "Hello";
    c.before = "<";
    c.after = ">";
    c.n = n;
    c.N = N;
    return c;
}

TEST(RenamePattern, CodesAndLiterals) {
    struct Case {
        const char* pattern;
        const char* want;
    };
    // The length of a run of n is the least width: `$nnn` with 7 gives 007. Another letter ends
    // the run, so `$nN` is 7 and a literal N. A `$` that starts no known code stays as it is; in
    // `$$$` the first two give one `$` and the last is kept.
    for (auto [pattern, want] : std::to_array<Case>({
             {"Frame $nnn", "Frame 007"},
             {"$n", "7"},
             {"$N-$NN", "3-03"},
             {"$nN", "7N"},
             {"$$n", "$n"},
             {"$&/$`/$'", "Hello/</>"},
             {"a$", "a$"},
             {"$", "$"},
             {"$x", "$x"},
             {"$$$", "$$"},
             {"$1", "$1"},
             {"caf\xC3\xA9 $n \xE2\x82\xAC", "caf\xC3\xA9 7 \xE2\x82\xAC"},
             {"$\xE2\x82\xAC", "$\xE2\x82\xAC"},
         }))
        EXPECT_EQ(rename_expand(pattern, ctx()), want) << pattern;
}

TEST(RenamePattern, PaddingNeverCutsAndStopsAtTwelve) {
    EXPECT_EQ(rename_expand("Frame $nnn", ctx(1234)), "Frame 1234");
    // Fifteen letters ask for width 15 but get 12: eleven zeros and the 5.
    EXPECT_EQ(rename_expand("$" + std::string(15, 'n'), ctx(5)), "000000000005");
    EXPECT_EQ(rename_expand("$nnn", ctx(UINT64_MAX)), "18446744073709551615");
}

TEST(RenamePattern, GroupsFromRegex) {
    auto m = rename_find_matches("ab-12", "([a-z]+)-(\\d+)(x)?", true);
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->size(), 1u);
    RenameContext c = rename_context_of("ab-12", m->at(0), 1, 1);
    // Group 3 exists but took no part in the match, so `$3` is empty; the regex has no groups 4
    // and 5, so those codes stay as text.
    EXPECT_EQ(rename_expand("$2_$1[$3]$4$5", c), "12_ab[]$4$5");
    EXPECT_EQ(c.whole, "ab-12");
}

TEST(RenamePattern, FindMatches) {
    // In a plain search the dot stands for itself: two matches, where a regex dot would give five.
    auto plain = rename_find_matches("a.a.a", ".", false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), 2u);
    EXPECT_FALSE(plain->at(0).groups.has_value());
    RenameContext c = rename_context_of("a.a.a", plain->at(1), 1, 1);
    EXPECT_EQ(c.before, "a.a");
    EXPECT_EQ(c.after, "a");

    EXPECT_TRUE(rename_find_matches("abc", "", false)->empty());
    // Empty regex matches step over whole characters and end.
    auto empty = rename_find_matches("\xC3\xA9x", "", true);
    ASSERT_TRUE(empty);
    // The matches lie at bytes 0, 2 and 3; stepping by bytes would add one at 1, inside the
    // two-byte character.
    EXPECT_EQ(empty->size(), 3u);
    EXPECT_FALSE(rename_find_matches("x", "(", true).has_value());
    // A pattern too large for the memory bound is refused, not compiled.
    EXPECT_FALSE(rename_find_matches("x", "(((a{100}){100}){100})", true).has_value());
}

}  // namespace
}  // namespace zelto

namespace zelto {
namespace {

TEST(RenamePattern, UnicodeClassesReplaceAsciiOnes) {
    struct Case {
        const char* pattern;
        const char* want;
    };
    for (auto [pattern, want] : std::to_array<Case>({
             {"\\w+", "[\\p{L}\\p{M}\\p{Nd}\\p{Pc}]+"},
             {"\\d\\D", "\\p{Nd}\\P{Nd}"},
             {"\\s", "[\\t-\\r\\x{85}\\p{Z}]"},
             {"[\\w.-]", "[\\p{L}\\p{M}\\p{Nd}\\p{Pc}.-]"},
             {"[a\\W]", "(?:[a]|[^\\p{L}\\p{M}\\p{Nd}\\p{Pc}])"},
             {"\\\\w", "\\\\w"},
             {"\\Q\\w\\E\\w", "\\Q\\w\\E[\\p{L}\\p{M}\\p{Nd}\\p{Pc}]"},
             {"[]\\d]", "[]\\p{Nd}]"},
             {"[[:alpha:]\\d]", "[[:alpha:]\\p{Nd}]"},
         }))
        EXPECT_EQ(rename_regex_unicode(pattern).value_or("<error>"), want) << pattern;
    // A negated set can't be split into alternatives as `[a\W]` is above, so `[^\S]` is refused.
    for (const char* refused : {"\\b", "x\\B", "\\C", "[^\\S]"}) EXPECT_FALSE(rename_regex_unicode(refused)) << refused;
}

TEST(RenamePattern, ExpansionStopsAtTheCap) {
    RenameContext c;
    c.whole = "abc";
    std::string out;
    rename_expand_into(out, std::string(100000, 'x') + "$&$&$&", c, 10);
    EXPECT_EQ(out, std::string(10, 'x'));
    out.clear();
    // A code's value goes in whole: after one `abc` the length 3 is below 5, so a second follows
    // and the result is 6 long.
    rename_expand_into(out, "$&$&$&$&", c, 5);
    EXPECT_EQ(out, "abcabc");
}

TEST(RenamePattern, CostlySearchesEndWithAMessage) {
    // At each start `a*b` reads on to the end looking for a b before the single a matches, so the
    // work grows with the square of the length: about 5 billion steps for 100000 letters, 2
    // million for 2000.
    auto f = RenameFinder::regex("a*b|a");
    ASSERT_TRUE(f);
    std::size_t seen = 0;
    // The callback returns true throughout, so it is the search that gives up and not the caller.
    auto r = f->for_each_match(std::string(100000, 'a'), [&](const RenameMatch&) { return ++seen, true; });
    EXPECT_FALSE(r);
    // Short names are never cut short.
    seen = 0;
    EXPECT_TRUE(f->for_each_match(std::string(2000, 'a'), [&](const RenameMatch&) { return ++seen, true; }));
    EXPECT_EQ(seen, 2000u);
}

}  // namespace
}  // namespace zelto
