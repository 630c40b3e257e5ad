/*
 * Checks the text helpers for comment mentions and relative times through plain calls, with no
 * shared state or fixture. The mention tests cover a path: the query at the caret is found as a
 * byte range, and an insert takes such a range and answers with the new caret. Finished text is
 * then split into runs for highlighting. The time test passes the clock in, so results don't
 * depend on when it runs.
 */
#include "comments/text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zelto::shell {
namespace {

using Range = std::optional<std::pair<std::size_t, std::size_t>>;

TEST(CommentMentions, QueryAtTheCaret) {
    const std::string long_query = "@" + std::string(41, 'a');
    const std::string just_fits = "@" + std::string(40, 'a');
    const struct {
        const char* what;
        std::string text;
        // Counted in characters, unlike the byte offsets in want; the two differ once the text
        // before the caret holds a non-ASCII letter.
        std::size_t caret;
        Range want;
    } cases[] = {
        {"at sign and two letters", "hi @an", 6, std::pair{3, 6}},
        {"a space after them ends it", "hi @an ", 7, std::nullopt},
        {"after a letter, as in an address", "me@an", 5, std::nullopt},
        {"after a digit", "4@an", 4, std::nullopt},
        {"after punctuation", "(@an", 4, std::pair{1, 4}},
        {"only an at sign: an empty query", "@", 1, std::pair{0, 1}},
        {"41 characters are too many", long_query, 42, std::nullopt},
        {"40 are not", just_fits, 41, std::pair{0, 41}},
        {"a line feed ends it", "@an\nb", 5, std::nullopt},
        {"no at sign", "hello", 5, std::nullopt},
        {"only the last at sign is tried", "@ann b@c", 8, std::nullopt},
        {"white space inside is kept", "@ann lee", 8, std::pair{0, 8}},
        {"caret in the middle", "@ann rest", 3, std::pair{0, 3}},
        {"caret past the end is the end", "@an", 99, std::pair{0, 3}},
        {"after a non-ASCII letter", "é@a", 3, std::nullopt},
        {"a no-break space ends it", "@an\u00a0", 4, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(mention_query_at(c.text, c.caret), c.want) << c.what;
    // "x @é" with the caret after é: four characters, five bytes.
    EXPECT_EQ(mention_query_at("x @é", 4), (Range{std::pair{2, 5}}));
}

TEST(CommentMentions, InsertAReplacesTheQuery) {
    std::string text = "hi @an";
    // The insert adds the at sign and a trailing space itself, so the caret lands at 3 + 1 + 5 + 1
    // = 10.
    EXPECT_EQ(insert_mention(text, 3, 6, "Annie"), 10u);
    EXPECT_EQ(text, "hi @Annie ");
    // Counted in characters: "é @x" → "é @Zoë " with the caret after the space.
    std::string accented = "é @x";
    EXPECT_EQ(insert_mention(accented, 3, 5, "Zoë"), 7u);
    EXPECT_EQ(accented, "é @Zoë ");
    // A range off the text or inside a character changes nothing.
    for (auto [s, e] : {std::pair<std::size_t, std::size_t>{4, 3}, {0, 99}, {1, 2}}) {
        std::string t = "é @x";
        // The answer is the end of the unchanged text: 4 characters, though 5 bytes. The pair 1, 2
        // starts on the second byte of é.
        EXPECT_EQ(insert_mention(t, s, e, "Bob"), 4u) << s << ".." << e;
        EXPECT_EQ(t, "é @x");
    }
}

TEST(CommentMentions, RunsHighlightKnownPeople) {
    const std::vector<std::string> people{"Ann", "Bob"};
    // Names match whatever their case, and the runs keep the text's own spelling.
    EXPECT_EQ(mention_runs("hi @ann and @bob!", people),
              (std::vector<MentionRun>{{"hi ", false}, {"@ann", true}, {" and ", false}, {"@bob", true}, {"!", false}}));
    // A known name that only begins a longer word is no mention, and the word stays one run.
    EXPECT_EQ(mention_runs("@annie", people), (std::vector<MentionRun>{{"@annie", false}}));
    EXPECT_TRUE(mention_runs("", people).empty());
}

TEST(CommentTime, ShortRelativeTexts) {
    const std::int64_t now = 1'000'000'000;
    const struct {
        std::int64_t age;
        const char* want;
    } cases[] = {
        {0, "now"},         {59, "now"},     {60, "1m"},      {3599, "59m"}, {3600, "1h"},
        {86399, "23h"},     {86400, "1d"},   {604799, "6d"},  {604800, "1w"}, {6048000, "10w"},
    };
    // Ages round down to the largest whole unit: 86399 s is 23h, one second more is 1d.
    for (const auto& c : cases)
        EXPECT_EQ(comment_time_short_at(static_cast<std::uint64_t>(now - c.age), now), c.want) << c.age;
    EXPECT_EQ(comment_time_short_at(static_cast<std::uint64_t>(now + 1), now), "");  // in the future
    // Zero means no time is known; taken as a real time it would show as 1653w.
    EXPECT_EQ(comment_time_short_at(0, now), "");
    EXPECT_EQ(comment_time_short_at(5, -1), "");  // a clock before 1970
    // Stored times past the signed range are in the future of any clock, not a wrapped age.
    EXPECT_EQ(comment_time_short_at(std::numeric_limits<std::uint64_t>::max(), now), "");
    EXPECT_EQ(comment_time_short_at(std::uint64_t{1} << 63, std::numeric_limits<std::int64_t>::max()), "");
}

}  // namespace
}  // namespace zelto::shell
