/*
 * Checks the JSON made for comment threads, as a value, as text written through a sink, and as a
 * list. Each test builds its own small document first, because a thread names its page and frame
 * by id and the names in the output are looked up from there. The value form is pinned by hand in
 * one test and then serves as the reference for the streamed text in the next. The list test
 * passes a callback that supplies the frame of a thread, and records the order of its calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "normalized_json.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/codec/result_builders.hpp"
#include "zelto/document/tree_edit.hpp"

namespace zelto {
namespace {

using test::J;

TEST(CommentList, ThreadJson) {
    Document doc = doc_new_document("d");
    NodeId page = doc.pages.at(0);
    NodeId fid = *doc_alloc_node_id(doc);
    NodeId frame = *doc_insert_node(doc, doc_node_new(fid, FrameKind{}, "Login", 100, 100), page);
    Comment c;
    c.id = 42;
    c.page = page;
    c.x = 10;
    c.y = 20;
    c.message = Message{"Ann", "Looks good", 100, 0, {Reaction{"👍", {"Bob", "Cy"}}}};
    c.replies = {Message{"Bob", "thanks", 200, 250, {}}};
    c.read_by = std::vector<std::string>{"Ann"};
    // Bob wrote the reply, but read_by holds just Ann, so the thread still counts as unread for
    // him. Having replied does not mark a thread as read.
    Json got = cmd_comment_thread_json(doc, c, "Bob", frame);
    // The 0 for "frame" is overwritten below, and "page" and "pageName" are added there, since the
    // document hands out those ids and names while the test runs.
    Json want = J(R"({"author": "Ann", "text": "Looks good", "created": 100, "edited": 0,
                      "reactions": [{"emoji": "👍", "users": ["Bob", "Cy"]}],
                      "id": 42, "x": 10.0, "y": 20.0, "anchor": null, "frame": 0, "frameName": "Login",
                      "resolved": false, "unread": true, "link": "zelto://comment/42",
                      "replies": [{"author": "Bob", "text": "thanks", "created": 200, "edited": 250, "reactions": []}]})");
    want["page"] = page;
    want["pageName"] = doc_node(doc, page)->name;
    want["frame"] = frame;
    EXPECT_TRUE(json_strict_eq(got, want)) << got.dump();
    EXPECT_EQ(cmd_comment_thread_json(doc, c, "Ann", std::nullopt)["unread"], false);
    // Without a read_by list nothing is known about readers, and unread turns false. The same user
    // got true above, when a list existed and he was not on it.
    c.read_by.reset();
    Json untracked = cmd_comment_thread_json(doc, c, "Bob", std::nullopt);
    EXPECT_EQ(untracked["unread"], false);
    EXPECT_TRUE(untracked["frame"].is_null());
    EXPECT_TRUE(untracked["frameName"].is_null());
    // A page id the document does not have gives a null pageName instead of a failure, and an
    // infinite x becomes null because JSON has no number for it.
    c.page = 987654;
    c.x = std::numeric_limits<double>::infinity();
    Json lost = cmd_comment_thread_json(doc, c, "Bob", std::nullopt);
    EXPECT_TRUE(lost["pageName"].is_null());
    EXPECT_TRUE(lost["x"].is_null());
}

// The thread written as text is the text of its value, for every member that can be absent, null,
// escaped or not finite.
TEST(CommentList, ThreadTextIsTheValuesText) {
    Document doc = doc_new_document("d");
    const NodeId page = doc.pages.at(0);
    const NodeId frame = *doc_insert_node(doc, doc_node_new(*doc_alloc_node_id(doc), FrameKind{}, "Log\"in\n", 100, 100), page);
    const NodeId rect = *doc_insert_node(doc, doc_node_new(*doc_alloc_node_id(doc), RectangleKind{}, "R", 10, 10), frame);
    Comment base;
    // The largest unsigned 64-bit number: its digits would change if the id went through a double
    // or a signed integer on either path.
    base.id = 18446744073709551615u;
    base.page = page;
    base.x = 10.25;
    // Negative zero compares equal to zero, so a difference in how the two paths write the sign
    // shows up in the text alone.
    base.y = -0.0;
    // Quotes, a tab, a bare control byte and characters of two and four UTF-8 bytes make both
    // paths show their escaping, and the second reaction has an empty user list.
    base.message = Message{"Ann \u00e9", "Looks \"good\"\t\x01 👍", 100, 0, {Reaction{"👍", {"Bob", "Cy"}}, Reaction{"x", {}}}};
    base.replies = {Message{"Bob", "thanks", 200, 250, {}}, Message{"", "", 0, 0, {Reaction{"🙂", {"Ann"}}}}};
    struct Case {
        const char* what;
        std::function<void(Comment&)> edit;
        std::optional<NodeId> frame;
        const char* user;
    };
    // The base thread leaves read_by unset, so a case that does not set it runs as untracked. The
    // anchored case captures by reference to reach rect, which outlives the table.
    const std::vector<Case> cases = {
        {"as made, unread", [](Comment& c) { c.read_by = std::vector<std::string>{"Ann"}; }, frame, "Bob"},
        {"read", [](Comment& c) { c.read_by = std::vector<std::string>{"Bob"}; }, frame, "Bob"},
        {"untracked, no frame", [](Comment&) {}, std::nullopt, "Bob"},
        {"anchored and resolved", [&](Comment& c) { c.anchor = rect; c.resolved = true; c.x = 1; c.y = 2; }, frame, "Ann"},
        {"no replies or reactions", [](Comment& c) { c.replies.clear(); c.message.reactions.clear(); }, std::nullopt, ""},
        {"lost page, infinite pin", [](Comment& c) { c.page = 987654; c.x = std::numeric_limits<double>::infinity(); c.y = NAN; }, std::nullopt, "Bob"},
        {"a frame that is gone", [](Comment&) {}, 424242, "Bob"},
    };
    for (const Case& k : cases) {
        // Work on a fresh copy, so that one case's edits do not leak into the next.
        Comment c = base;
        k.edit(c);
        std::string text;
        JsonSink sink(text);
        cmd_comment_thread_write(sink, doc, c, k.user, k.frame);
        // The text is compared after finish() has succeeded; a sink that reports failure stops the
        // test here.
        ASSERT_TRUE(sink.finish());
        EXPECT_EQ(text, json_write(cmd_comment_thread_json(doc, c, k.user, k.frame))) << k.what;
    }
}

TEST(CommentList, ListKeepsOrderAndAsksForFrames) {
    Document doc = doc_new_document("d");
    NodeId page = doc.pages.at(0);
    Comment a, b;
    a.id = 1;
    a.page = page;
    b.id = 2;
    b.page = page;
    // The higher id comes first, so a list sorted by id would fail the checks below.
    std::vector<const Comment*> threads{&b, &a};
    std::vector<std::uint64_t> asked;
    // The page's id stands in as a frame for thread 2, and thread 1 gets none. Recording the ids
    // shows that each thread is asked about once and in list order.
    Json list = json_comment_thread_list(doc, threads, "me", [&](const Document&, const Comment& c) -> std::optional<NodeId> {
        asked.push_back(c.id);
        return c.id == 2 ? std::optional<NodeId>(page) : std::nullopt;
    });
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], 2u);
    EXPECT_EQ(list[1]["id"], 1u);
    EXPECT_TRUE(json_strict_eq(list[0]["frame"], Json(page)));
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{2, 1}));
    // With no threads there is nothing to ask, so a null callback is accepted, and the result is
    // an empty array, not null.
    EXPECT_EQ(json_comment_thread_list(doc, {}, "me", nullptr), Json::array());
}

}  // namespace
}  // namespace zelto
