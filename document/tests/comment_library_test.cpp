/*
 * Checks comment threads (who takes part, who has read them, reactions, mentions), equality of dev
 * snapshots, and lookups in a document's libraries. The editing calls return whether they changed
 * anything, so tests check that result next to the stored lists, whose order also matters. Tests
 * change their own local values step by step, so lines within a test depend on the ones before.
 */
#include <gtest/gtest.h>

#include "zelto/document/comment.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/node.hpp"

namespace zelto {
namespace {

// Leaves read_by unset. Ann appears twice and one author is empty, so the participants come to
// three: Ann, Bob and the empty name, in order of first appearance.
Comment thread() {
    Comment c;
    c.message.author = "Ann";
    c.replies = {Message{"Bob", "hi", 1, 0, {}}, Message{"Ann", "yo", 2, 0, {}}, Message{"", "?", 3, 0, {}}};
    return c;
}

using Views = std::vector<std::string_view>;
using Names = std::vector<std::string>;

TEST(Comments, ParticipantsAndReadState) {
    Comment c = thread();
    EXPECT_EQ(doc_comment_participants(c), (Views{"Ann", "Bob", ""}));

    EXPECT_FALSE(doc_comment_set_read(c, "Ann", true));  // absent: read by everyone
    // The first unread mark turns the absent list into an explicit one: all participants except
    // Bob. Marking him read later appends him, so the list does not keep the thread's order.
    EXPECT_TRUE(doc_comment_set_read(c, "Bob", false));
    EXPECT_EQ(c.read_by, (Names{"Ann", ""}));
    EXPECT_FALSE(doc_comment_set_read(c, "Bob", false));
    EXPECT_TRUE(doc_comment_set_read(c, "Bob", true));
    EXPECT_EQ(c.read_by, (Names{"Ann", "", "Bob"}));
    EXPECT_FALSE(doc_comment_set_read(c, "Bob", true));

    Comment d = thread();
    EXPECT_TRUE(doc_comment_set_read(d, "Zed", false));  // not a participant, still a change
    EXPECT_EQ(d.read_by, (Names{"Ann", "Bob", ""}));

    // Replaces the whole list, even with a name that is not in the thread.
    doc_comment_mark_read_only_by(d, "Cy");
    EXPECT_EQ(d.read_by, (Names{"Cy"}));
}

TEST(Comments, Reactions) {
    Message m;
    m.reactions = {{"\U0001F44D", {"Ann"}}};
    Message before = m;
    // Without a wanted state the call toggles, so two calls must restore the message exactly,
    // leaving no empty reaction behind.
    EXPECT_TRUE(doc_message_react(m, "\U0001F389", "Bob", std::nullopt));
    EXPECT_TRUE(doc_message_react(m, "\U0001F389", "Bob", std::nullopt));
    EXPECT_EQ(m, before);

    // Asking for a state that already holds returns false.
    EXPECT_FALSE(doc_message_react(m, "\U0001F44D", "Ann", true));
    EXPECT_TRUE(doc_message_react(m, "\U0001F44D", "Bob", true));
    EXPECT_TRUE(doc_message_react(m, "\u2764", "Cy", true));
    EXPECT_EQ(m.reactions[0].users, (Names{"Ann", "Bob"}));
    EXPECT_TRUE(doc_message_has_reaction(m, "\U0001F44D", "Bob"));
    EXPECT_FALSE(doc_message_has_reaction(m, "\U0001F44D", "bob"));
    EXPECT_FALSE(doc_message_react(m, "\u2764", "Ann", false));

    EXPECT_TRUE(doc_message_react(m, "\U0001F44D", "Ann", false));
    EXPECT_TRUE(doc_message_react(m, "\U0001F44D", "Bob", false));
    ASSERT_EQ(m.reactions.size(), 1u);  // the emptied reaction goes, the others keep their order
    EXPECT_EQ(m.reactions[0].emoji, "\u2764");
}

TEST(Comments, Mentions) {
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    Names ann{"Ann"};
    // Ranges are byte offsets, start included and end excluded, and cover the at sign: @Ann takes
    // bytes 4 to 7.
    EXPECT_EQ(doc_comment_mentions("hey @Ann, look", ann), (Ranges{{4, 8}}));
    EXPECT_EQ(doc_comment_mentions("@ANN", ann), (Ranges{{0, 4}}));
    EXPECT_TRUE(doc_comment_mentions("mail ann@Ann.com", ann).empty());
    EXPECT_TRUE(doc_comment_mentions("caf\u00e9@Ann", ann).empty());  // a non-ASCII letter before the at sign
    EXPECT_TRUE(doc_comment_mentions("@Annabel", ann).empty());
    EXPECT_TRUE(doc_comment_mentions("@Ann\u00e9", ann).empty());
    // The longest matching candidate wins, whatever the order of the names.
    EXPECT_EQ(doc_comment_mentions("@Annabel", Names{"Ann", "Annabel"}), (Ranges{{0, 8}}));
    EXPECT_EQ(doc_comment_mentions("@Ann Lee!", Names{"Ann", "Ann Lee"}), (Ranges{{0, 8}}));
    EXPECT_EQ(doc_comment_mentions("@Ann @Ann", ann), (Ranges{{0, 4}, {5, 9}}));
    // The accented letter takes two bytes in UTF-8, so the range ends at 6, not 5.
    EXPECT_EQ(doc_comment_mentions("(@\u00c9va)", Names{"\u00c9va"}), (Ranges{{1, 6}}));
    EXPECT_TRUE(doc_comment_mentions("@\u00e9va", Names{"\u00c9va"}).empty());  // only ASCII folds
    EXPECT_TRUE(doc_comment_mentions("@", Names{""}).empty());
    // A candidate whose bytes end inside a character of the text does not match.
    EXPECT_TRUE(doc_comment_mentions("@\u00e9", Names{"\xc3"}).empty());

    Message msg{"Bob", "thanks @ann", 0, 0, {}};
    EXPECT_TRUE(doc_message_involves(msg, "Bob"));
    EXPECT_TRUE(doc_message_involves(msg, "Ann"));
    EXPECT_FALSE(doc_message_involves(msg, "Cy"));
}

TEST(Comments, SnapshotEqualityComparesRecords) {
    auto a = Shared<Node>(doc_node_new(1, FrameKind{}, "A", 10, 10));
    // A separate copy of the node, so equality must look at the contents and not at the pointer.
    auto b = Shared<Node>(*a);
    EXPECT_EQ(DevSnapshot{{a}}, DevSnapshot{{b}});
    auto c = Shared<Node>(doc_node_new(1, FrameKind{}, "C", 10, 10));
    EXPECT_NE(DevSnapshot{{a}}, DevSnapshot{{c}});
    EXPECT_NE(DevSnapshot{{a}}, (DevSnapshot{{a, a}}));
}

TEST(Libraries, LookupsAndEmptiness) {
    Libraries libs;
    EXPECT_TRUE(doc_libraries_is_empty(libs));
    libs.store = 7;
    EXPECT_FALSE(doc_libraries_is_empty(libs));
    libs.store.reset();
    libs.styles = {{"L1", "S:9", "S:1", 1}, {"L2", "S:8", "S:1", 2}};
    EXPECT_FALSE(doc_libraries_is_empty(libs));
    // Both styles share S:1, and the first entry wins. The result points into the vector, so
    // changing libs.styles could leave it dangling.
    EXPECT_EQ(doc_lib_imported_style(libs, "S:1"), &libs.styles[0]);
    EXPECT_EQ(doc_lib_imported_style(libs, "S:9"), nullptr);
    libs.enabled = {{"L1", "One", "/a.zelto", 3}};
    EXPECT_EQ(doc_lib_enabled_find(libs, "L1"), &libs.enabled[0]);
    EXPECT_EQ(doc_lib_enabled_find(libs, "l1"), nullptr);
    Libraries other = libs;
    EXPECT_EQ(libs, other);
    other.enabled[0].version = 4;
    EXPECT_NE(libs, other);
}

}  // namespace
}  // namespace zelto
