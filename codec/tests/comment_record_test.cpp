// Comment threads as document text: the first message embedded in the thread, replies, reactions
// and read tracking, and the reader's refusals.
#include <gtest/gtest.h>

#include <string>

#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {
namespace {

std::string text_of(const Comment& c) { return codec_text_of<ValueCodec<Comment>>(c); }

// Reads one thread and then calls finish() on the same reader, so that an error found at the end
// of the input is returned as the result in place of the thread.
CodecResult<Comment> read(std::string_view text) {
    JsonReader r(text);
    auto c = codec_text_read<ValueCodec<Comment>>(r, ReadCtx{});
    if (!c) return c;
    if (auto e = r.finish(); !e) return std::unexpected(std::move(e.error()));
    return c;
}

// The barest thread the tests use: no anchor, never edited, no reactions, no replies, no read
// tracking. Tests add members to it to see which of them appear in the text.
Comment thread() {
    Comment c;
    c.id = 3;
    c.page = 1;
    c.x = 10;
    c.y = 2.5;
    c.message = Message{"ann", "Hello", 100, 0, {}};
    return c;
}

TEST(CommentRecord, WritesTheThreadWithItsFirstMessageInline) {
    // A missing anchor is written as null and empty replies as [], while a zero edited time, empty
    // reactions and an absent read_by leave their keys out. The coordinates are doubles, so 10 is
    // written as 10.0.
    EXPECT_EQ(text_of(thread()), R"({"id":3,"page":1,"x":10.0,"y":2.5,"anchor":null,"author":"ann","text":"Hello",)"
                                 R"("created":100,"resolved":false,"replies":[]})");

    // Fills in the members the bare thread leaves out. The first reply stays unedited and without
    // reactions, which shows that replies drop those keys by the same rule as the first message,
    // and the last reaction keeps its "users" key though the list is empty.
    Comment full = thread();
    full.anchor = 7;
    full.message.edited = 200;
    full.message.reactions = {Reaction{"👍", {"bo", "cy"}}};
    full.resolved = true;
    full.replies = {Message{"bo", "Hi", 150, 0, {}}, Message{"cy", "Yo", 160, 170, {Reaction{"🎉", {}}}}};
    // An empty list is not the same as none: this one is written as "read_by":[] and must still be
    // there after reading.
    full.read_by = std::vector<std::string>{};
    const std::string text = text_of(full);
    EXPECT_EQ(text, R"({"id":3,"page":1,"x":10.0,"y":2.5,"anchor":7,"author":"ann","text":"Hello","created":100,)"
                    R"("edited":200,"reactions":[{"emoji":"👍","users":["bo","cy"]}],"resolved":true,"replies":[)"
                    R"({"author":"bo","text":"Hi","created":150},)"
                    R"({"author":"cy","text":"Yo","created":160,"edited":170,"reactions":[{"emoji":"🎉","users":[]}]}],)"
                    R"("read_by":[]})");
    // The fullest and the barest text must both come out unchanged after being read and written
    // again.
    for (const std::string& t : {text, text_of(thread())}) {
        auto back = read(t);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(text_of(*back), t);
    }
    auto back = read(text);
    ASSERT_TRUE(back);
    // Compares the values too, since a member that was lost on both the way out and the way in
    // would leave the two texts equal.
    EXPECT_EQ(*back, full);
    ASSERT_TRUE(back->read_by);  // tracked, read by nobody
}

// The key an author proved stands after the message's other members, only where there is one; a
// reader from before keys reads the thread and drops it (as an unknown member).
TEST(CommentRecord, WritesTheAuthorsKeyOnlyWhereThereIsOne) {
    // Three messages cover the rule: the first has a key, which lands between "created" and
    // "resolved" because the message is inlined in the thread; bo's reply has none and shows no
    // member; ann's reply ends with hers.
    Comment keyed = thread();
    keyed.message.author_key = "ed25519:ab";
    keyed.replies = {Message{"bo", "Hi", 150, 0, {}}, Message{"ann", "Yo", 160, 0, {}, "ed25519:ab"}};
    const std::string text = text_of(keyed);
    EXPECT_EQ(text, R"({"id":3,"page":1,"x":10.0,"y":2.5,"anchor":null,"author":"ann","text":"Hello","created":100,)"
                    R"("author_key":"ed25519:ab","resolved":false,"replies":[{"author":"bo","text":"Hi","created":150},)"
                    R"({"author":"ann","text":"Yo","created":160,"author_key":"ed25519:ab"}]})");
    auto back = read(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, keyed);
    EXPECT_EQ(text_of(thread()).find("author_key"), std::string::npos);
    // The array form is the five members it always was: a sixth is one too many, not a key.
    const auto six = read(R"({"id":1,"page":1,"x":0,"y":0,"author":"a","text":"t","replies":[["bo","hey",1,0,[],"k"]]})");
    ASSERT_FALSE(six);
    // The same reply without its sixth element is read, so it is the count that was refused above
    // and not one of the first five elements.
    const auto five = read(R"({"id":1,"page":1,"x":0,"y":0,"author":"a","text":"t","replies":[["bo","hey",1,0,[]]]})");
    ASSERT_TRUE(five) << five.error();
    EXPECT_EQ(five->replies.at(0), (Message{"bo", "hey", 1, 0, {}}));
}

TEST(CommentRecord, ReadsDefaultsAndShortForms) {
    // Members come in a jumbled order, "other" is unknown and skipped with its nested value, and
    // null for anchor or read_by means the same as leaving it out. The missing created and edited
    // times become 0.
    auto c = read(R"({"text":"t","y":1,"x":2,"page":4,"id":9,"author":"a","other":{"x":[1]},"anchor":null,"read_by":null})");
    ASSERT_TRUE(c) << c.error();
    EXPECT_FALSE(c->anchor);
    EXPECT_FALSE(c->resolved);
    EXPECT_TRUE(c->replies.empty());
    EXPECT_FALSE(c->read_by);
    EXPECT_EQ(c->message, (Message{"a", "t", 0, 0, {}}));

    // A reply may be an array in member order. Two elements give author and text, and the
    // remaining three take their defaults: 0, 0 and no reactions.
    auto reply = read(R"({"id":1,"page":1,"x":0,"y":0,"author":"a","text":"t","replies":[["bo","hey"]]})");
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->replies, (std::vector<Message>{Message{"bo", "hey", 0, 0, {}}}));
}

// The expected text includes the position, so a reader that finds the same fault at another point
// fails too. Members of the inlined first message are reported at the thread's closing brace: the
// second "author" key ends at column 50, yet the duplicate is placed at 66. A reply is reported
// where it ends, so ["bo"] fails at its own bracket, column 70. The thread itself has no array
// form, unlike a reply.
TEST(CommentRecord, Refusals) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"id":1,"page":1,"x":0,"author":"a","text":"t"})", "missing field `y` at line 1 column 47"},
        {R"({"id":1,"page":1,"x":0,"y":0,"text":"t"})", "missing field `author` at line 1 column 40"},
        {R"({"id":1,"page":1,"x":0,"y":0,"author":"a"})", "missing field `text` at line 1 column 42"},
        {R"({"id":1,"page":1,"x":0,"y":0,"author":"a","author":"b","text":"t"})",
         "duplicate field `author` at line 1 column 66"},
        {R"({"id":1,"page":1,"x":0,"y":0,"author":"a","text":"t","replies":[["bo"]]})",
         "invalid length 1, expected struct Message with 5 elements at line 1 column 70"},
        {R"({"id":1,"page":1,"x":0,"y":0,"author":"a","text":"t","reactions":[{"emoji":"x"}]})",
         "missing field `users` at line 1 column 81"},
        {R"([1,1,0,0])", "invalid type: sequence, expected struct Comment at line 1 column 1"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        auto r = read(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, message);
    }
}

}  // namespace
}  // namespace zelto
