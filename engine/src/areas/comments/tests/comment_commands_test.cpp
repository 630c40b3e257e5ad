// Comment threads written through the commands: placement and anchoring, the acting user, replies,
// edits, reactions, resolving, moving, deleting and read state, each refusal leaving the document
// as it was.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// Each test starts with these three frames on the page, the user Ann and a clock the test
// controls. Commands go through `run` when they must succeed and through `refused` when they must
// fail without a trace.
struct CommentCommands : test::PageFixture {
    // A page child frame at (100, 50) of 200 x 100 holding a group that holds a frame at (20, 20) of
    // 50 x 40 (page box 120..170, 70..110).
    NodeId outer = 0, group = 0, inner = 0;
    // The engine's clock reads this at each call, so a test passes time by changing it between two
    // commands.
    std::int64_t now = 1'750'000'000;
    void SetUp() override {
        PageFixture::SetUp();
        engine_prefs(e).user_name = "Ann";
        engine_set_unix_clock(e, [this] { return now; });
        Document& d = doc_mut(tab());
        outer = test::add_node(d, FrameKind{}, "Outer", 100, 50, 200, 100);
        group = test::add_node(d, GroupKind{}, "Group", 0, 0, 200, 100, outer);
        // Positions are relative to the parent: 100 + 0 + 20 = 120 and 50 + 0 + 20 = 70 give the
        // inner frame's corner on the page.
        inner = test::add_node(d, FrameKind{}, "Inner", 20, 20, 50, 40, group);
    }
    // Takes a position in the list, not an id. Tests pass `id - 1` because the ids here start at 1
    // and rise by one, which holds as long as no thread has been deleted. Fetch it again after a
    // command, which may replace the document.
    const Comment& thread(std::size_t i = 0) { return doc().comments->at(i); }
    // x and y overwrite those in `extra`, while a text given there is kept. `extra` is a copy, so
    // the caller's value doesn't change.
    std::uint64_t add(double x, double y, Json extra = Json::object()) {
        extra["x"] = x;
        extra["y"] = y;
        if (!extra.contains("text")) extra["text"] = "hello";
        return run("comment.add", extra)["id"].get<std::uint64_t>();
    }
    // Runs a command that must fail and checks the document did not change.
    std::string refused(std::string_view cmd, const Json& args) {
        // Holding the old version keeps it alive for the comparison, which is by content and not
        // by pointer.
        const DocPtr before = tab().document;
        std::string why = fail(cmd, args);
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << " " << args.dump();
        return why;
    }
};

TEST_F(CommentCommands, AddAnchorsToTheInnermostFrameUnderThePoint) {
    struct Case {
        double x, y;
        Json anchor;
        std::optional<NodeId> want;
    };
    for (const auto& [x, y, anchor, want] : std::to_array<Case>({
             {130, 80, true, inner},           // through the group into the inner frame
             {170, 110, true, inner},          // the right and bottom edges count as inside
             {110, 60, true, outer},           // outside the inner frame
             {900, 900, true, std::nullopt},   // empty canvas
             {130, 80, false, std::nullopt},
             {130, 80, Json(nullptr), std::nullopt},
             {130, 80, Json(1.5), std::nullopt},  // not written as an integer
             {130, 80, Json(-1), std::nullopt},
         })) {
        // Values that name no node, such as false, null, 1.5 and -1, pin to the page and are not
        // refused.
        const std::uint64_t id = add(x, y, args_of({{"anchor", anchor}}));
        const Comment& c = *std::ranges::find(*doc().comments, id, &Comment::id);
        EXPECT_EQ(c.anchor, want) << x << "," << y << " " << anchor.dump();
        // However the pin is stored, it must map back to the point asked for: (130, 80) is (10,
        // 10) inside the inner frame and still reads as (130, 80) on the page.
        const Point pin = doc_comment_world_pos(c, doc());
        EXPECT_NEAR(pin.x, x, 1e-9);
        EXPECT_NEAR(pin.y, y, 1e-9);
    }
    // A hidden frame is passed over, with everything in it.
    edit(outer).visible = false;
    // Hiding the outer frame takes the inner one with it, so the point that anchored to `inner`
    // above now finds neither of the two.
    EXPECT_EQ(thread(add(130, 80, args_of({{"anchor", true}})) - 1).anchor, std::nullopt);
}

TEST_F(CommentCommands, AnchoredThreadsStoreTheirPinInTheAnchorsSpace) {
    const std::uint64_t id = add(110, 60, args_of({{"anchor", outer}}));
    EXPECT_EQ(thread(id - 1).anchor, outer);
    // The frame's corner is at (100, 50), so the page point (110, 60) is stored as (10, 10).
    EXPECT_DOUBLE_EQ(thread(id - 1).x, 10);
    EXPECT_DOUBLE_EQ(thread(id - 1).y, 10);
    // An id on another page, the page itself or a missing node pins to the page without error.
    const NodeId other = *doc_add_page(doc_mut(tab()), "Two");
    const NodeId far = test::add_node(doc_mut(tab()), FrameKind{}, "Far", 0, 0, 10, 10, other);
    // In turn: a frame of another page, the page's own id, an id without a node, and the first one
    // again as text. Each keeps the page coordinate 5 and no anchor.
    for (const Json& anchor : {Json(far), Json(page), Json(987654), Json(std::to_string(far))}) {
        const std::uint64_t t = add(5, 5, args_of({{"anchor", anchor}}));
        EXPECT_EQ(thread(t - 1).anchor, std::nullopt) << anchor.dump();
        EXPECT_DOUBLE_EQ(thread(t - 1).x, 5);
    }
    // An id given as text is read like any node id.
    EXPECT_EQ(thread(add(130, 80, args_of({{"anchor", std::to_string(inner)}})) - 1).anchor, inner);
}

TEST_F(CommentCommands, AnAnchorThatCantMapThePointLeavesThePinOnThePage) {
    // A squashed frame has no inverse, so no anchor-local point can be stored.
    edit(outer).transform = Affine{{0, 0, 0, 0, 100, 50}};
    // With zeros for its linear part, the frame sends each local point to (100, 50), so (110, 60)
    // has no counterpart in it. The thread is still added, with its page coordinates.
    const std::uint64_t id = add(110, 60, args_of({{"anchor", outer}}));
    EXPECT_EQ(thread(id - 1).anchor, std::nullopt);
    EXPECT_DOUBLE_EQ(thread(id - 1).x, 110);
    EXPECT_DOUBLE_EQ(thread(id - 1).y, 60);
    // Moving onto it keeps the page point too.
    run("comment.move", args_of({{"id", id}, {"x", 120}, {"y", 70}, {"anchor", outer}}));
    EXPECT_EQ(thread(id - 1).anchor, std::nullopt);
    EXPECT_DOUBLE_EQ(thread(id - 1).x, 120);
}

TEST_F(CommentCommands, AddRecordsTheThreadAndAnswersItsLink) {
    // Spaces around the text are cut, the one between the words stays.
    const Json r = run("comment.add", args_of({{"x", 1}, {"y", 2}, {"text", "  hi there  "}}));
    EXPECT_EQ(r["link"], fmt::format("zelto://comment/{}", r["id"].get<std::uint64_t>()));
    const Comment& c = thread();
    EXPECT_EQ(c.message.text, "hi there");
    EXPECT_EQ(c.message.author, "Ann");
    // Zero marks a message that was never edited.
    EXPECT_EQ(c.message.edited, 0u);
    EXPECT_EQ(c.message.created, 1'750'000'000u);
    // Whoever writes a thread counts as its first reader, so it is not unread to them.
    EXPECT_EQ(c.read_by, std::vector<std::string>{"Ann"});
    EXPECT_EQ(c.page, page);
    EXPECT_FALSE(c.resolved);
    // Ids rise by one from thread to thread, which the `id - 1` lookups in these tests rely on.
    EXPECT_EQ(run("comment.add", args_of({{"x", 1}, {"y", 2}, {"text", "b"}}))["id"], r["id"].get<std::uint64_t>() + 1);
}

TEST_F(CommentCommands, TheActingUser) {
    struct Case {
        Json author;
        std::string pref;
        std::string want;
    };
    // The author given wins, then the preference, then "You". Each is trimmed first, so one of
    // only spaces counts as missing. The text "42" is a name like any other.
    for (const auto& [author, pref, want] : std::to_array<Case>({
             {" Bob ", "Ann", "Bob"},
             {"   ", "Ann", "Ann"},
             {nullptr, " Cid ", "Cid"},
             {"", "  ", "You"},
             {"42", "Ann", "42"},
         })) {
        engine_prefs(e).user_name = pref;
        add(1, 1, args_of({{"author", author}}));
        // New threads go to the end of the list, so the one just added is the last.
        EXPECT_EQ(doc().comments->back().message.author, want) << author.dump();
    }
    engine_prefs(e).user_name = "Ann";
    // comment.people names the preference whatever `author` says.
    EXPECT_EQ(run("comment.people")["you"], "Ann");
    EXPECT_EQ(fail("comment.people", args_of({{"author", "Zed"}})), "invalid parameters for `comment.people`: unknown key `author`");
    // The threads were written by Bob, Ann, Cid, You and 42 in that order, so the expected list
    // also shows that the people come sorted.
    EXPECT_EQ(run("comment.people")["people"], Json({"42", "Ann", "Bob", "Cid", "You"}));
}

TEST_F(CommentCommands, RefusalsInTheirOrderLeaveTheDocumentAlone) {
    // Ann owns the thread and Bob its only reply, so the edit and delete rows can meet an owner's
    // refusal from either side, and reply 1 is the first that doesn't exist.
    const std::uint64_t id = add(1, 1);
    run("comment.reply", args_of({{"id", id}, {"text", "r"}, {"author", "Bob"}}));
    const std::string inv = "invalid parameters for `comment.";
    struct Case {
        const char* cmd;
        Json args;
        std::string want;
    };
    // Rows with two wrong arguments fix which one is reported: a bad `y` before an empty text, and
    // a missing thread before a bad emoji.
    for (const auto& [cmd, args, want] : std::to_array<Case>({
             {"comment.add", args_of({{"x", 1}, {"y", "a"}, {"text", ""}}), inv + "add`: `y` must be a number"},
             {"comment.add", args_of({{"x", 1}, {"y", 2}, {"text", "  "}}), inv + "add`: comment text is empty"},
             {"comment.add", args_of({{"x", 1}, {"y", 2}}), inv + "add`: `text` must be a string"},
             {"comment.add", args_of({{"x", 1}, {"y", 2}, {"text", "a"}, {"page", outer}}),
              fmt::format("{}add`: {} is not a page", inv, outer)},
             {"comment.reply", args_of({{"id", 99}, {"text", "x"}}), inv + "reply`: no comment 99"},
             {"comment.reply", args_of({{"text", "x"}}), inv + "reply`: `id` must be a comment id"},
             {"comment.react", args_of({{"id", 99}, {"emoji", "a b"}}), inv + "react`: no comment 99"},
             {"comment.react", args_of({{"id", id}}), inv + "react`: `emoji` must be a string"},
             {"comment.react", args_of({{"id", id}, {"emoji", "a b"}}), inv + "react`: `emoji` must be one emoji"},
             {"comment.react", args_of({{"id", id}, {"emoji", "a\tb"}}), inv + "react`: `emoji` must be one emoji"},
             {"comment.react", args_of({{"id", id}, {"emoji", std::string(33, 'x')}}),
              inv + "react`: `emoji` must be one emoji"},
             {"comment.edit", args_of({{"id", id}, {"text", "x"}, {"reply", 0}}),
              inv + "edit`: only Bob can edit this message (acting as Ann; pass `author` to act as someone else)"},
             {"comment.edit", args_of({{"id", id}, {"text", "x"}, {"reply", 1}}), inv + "edit`: no reply 1"},
             {"comment.edit", args_of({{"id", id}, {"text", "x"}, {"reply", -1}}), inv + "edit`: `reply` out of range"},
             {"comment.delete", args_of({{"id", id}, {"author", "Bob"}}),
              inv + "delete`: only Ann can delete this thread (acting as Bob; pass `author` to act as someone else)"},
             {"comment.delete", args_of({{"id", id}, {"reply", 0}}),
              inv + "delete`: only Bob can delete this reply (acting as Ann; pass `author` to act as someone else)"},
             {"comment.delete", args_of({{"id", id}, {"reply", 1}}), inv + "delete`: no reply 1"},
             {"comment.resolve", args_of({{"link", "zelto://comment/1x"}}),
              inv + "resolve`: not a comment link: zelto://comment/1x"},
             {"comment.move", args_of({{"id", id}, {"x", 1}}), inv + "move`: `y` must be a number"},
         }))
        EXPECT_EQ(refused(cmd, args), want) << cmd << " " << args.dump();
}

TEST_F(CommentCommands, RepliesReopenAndLeaveOnlyTheReplierAsReader) {
    const std::uint64_t id = add(1, 1);
    run("comment.resolve", args_of({{"id", id}}));
    EXPECT_TRUE(thread().resolved);
    // The answer is the reply's position in the thread, counted from 0; edit and delete take the
    // same number as `reply`.
    EXPECT_EQ(run("comment.reply", args_of({{"id", id}, {"text", " one "}, {"author", "Bob"}})), Json({{"reply", 0}}));
    EXPECT_EQ(run("comment.reply", args_of({{"id", id}, {"text", "two"}})), Json({{"reply", 1}}));
    EXPECT_FALSE(thread().resolved);
    // A reply replaces the readers and doesn't join them: after Bob's reply Ann's mark is gone,
    // and after her own she stands alone.
    EXPECT_EQ(thread().read_by, std::vector<std::string>{"Ann"});
    EXPECT_EQ(thread().replies.at(0).text, "one");
    // resolve: missing means true, a false word reopens; a word that is no flag changes nothing.
    for (const auto& [value, want] : std::to_array<std::pair<Json, bool>>(
             {{Json(false), false}, {Json(nullptr), true}, {Json("off"), false}})) {
        // The order of the values matters: null resolves the thread, so that "off" has something
        // to reopen.
        run("comment.resolve", args_of({{"id", id}, {"resolved", value}}));
        EXPECT_EQ(thread().resolved, want) << value.dump();
    }
    for (const Json& word : {Json("maybe"), Json("x/y"), Json::array()}) {
        // Called directly rather than through a helper, as the error object itself is needed for
        // its text. The thread is open at this point, so a bad word taken as true would show.
        const auto r = e.execute("comment.resolve", args_of({{"id", id}, {"resolved", word}}));
        ASSERT_FALSE(r) << word.dump();
        EXPECT_EQ(cmd_error_fmt(r.error()), "invalid parameters for `comment.resolve`: `resolved` must be true or false");
        EXPECT_FALSE(thread().resolved) << word.dump();
    }
}

TEST_F(CommentCommands, EditKeepsTheTimeWhenTheTextIsTheSame) {
    const std::uint64_t id = add(1, 1, args_of({{"text", "same"}}));
    const DocPtr before = tab().document;
    now += 60;
    // Trimmed, the text equals the stored one, so nothing is written. The next check compares
    // pointers: not even an equal copy of the document may be made.
    run("comment.edit", args_of({{"id", id}, {"text", "  same "}}));
    EXPECT_EQ(tab().document, before);
    run("comment.edit", args_of({{"id", id}, {"text", "new"}}));
    EXPECT_EQ(thread().message.text, "new");
    // 1'750'000'000 plus the 60 seconds added above; only the edit time moves, the creation time
    // stays.
    EXPECT_EQ(thread().message.edited, 1'750'000'060u);
    EXPECT_EQ(thread().message.created, 1'750'000'000u);
}

TEST_F(CommentCommands, MessagesAreStampedByTheEnginesClock) {
    // A clock before 1970 reads as 0; an edit at 0 still counts as edited.
    struct Case {
        std::int64_t clock;
        std::uint64_t created, edited;
    };
    // Since 0 in `edited` means never edited, an edit at clock 0 is stored as 1, while a creation
    // time may be 0. A clock of -5 is first raised to 0 and then goes the same way.
    for (const auto& [clock, created, edited] : std::to_array<Case>({
             {1'000, 1'000, 1'000},
             {0, 0, 1},
             {-5, 0, 1},
         })) {
        now = clock;
        const std::uint64_t id = add(1, 1);
        run("comment.reply", args_of({{"id", id}, {"text", "r"}}));
        run("comment.edit", args_of({{"id", id}, {"text", "changed"}, {"reply", 0}}));
        const Comment& c = thread(id - 1);
        EXPECT_EQ(c.message.created, created) << clock;
        EXPECT_EQ(c.replies.at(0).created, created) << clock;
        EXPECT_EQ(c.replies.at(0).edited, edited) << clock;
    }
    // A reply makes an old thread the latest one in the list (later than the threads above).
    now = 10'000;
    // The threads above reach 1'000 at most, so these two lead the list. At 10'000 this one would
    // come after the next at 20'000, until its reply at 30'000 puts it first.
    const std::uint64_t old_one = add(1, 1);
    now = 20'000;
    const std::uint64_t newer = add(1, 1);
    now = 30'000;
    run("comment.reply", args_of({{"id", old_one}, {"text", "bump"}}));
    const Json listed = run("comment.list", args_of({}))["comments"];
    EXPECT_EQ(listed.at(0)["id"], old_one);
    EXPECT_EQ(listed.at(1)["id"], newer);
    // Without a clock of its own an engine reads the system's.
    EXPECT_GT(Engine().context().unix_clock(), 1'700'000'000);
}

TEST_F(CommentCommands, ReactionsToggleAndKeepTheirOrder) {
    const std::uint64_t id = add(1, 1);
    run("comment.react", args_of({{"id", id}, {"emoji", "👍"}, {"author", "Bob"}}));
    EXPECT_EQ(run("comment.react", args_of({{"id", id}, {"emoji", " 🎉 "}})), Json({{"on", true}}));
    // The toggle looks at the acting user alone: Bob has this emoji on already, yet for Ann it
    // turns on.
    EXPECT_EQ(run("comment.react", args_of({{"id", id}, {"emoji", "👍"}})), Json({{"on", true}}));
    ASSERT_EQ(thread().message.reactions.size(), 2u);
    EXPECT_EQ(thread().message.reactions[1].emoji, "🎉");
    // Users stand in the order they joined, and a reaction keeps its place when another user joins
    // it.
    EXPECT_EQ(thread().message.reactions[0].users, (std::vector<std::string>{"Bob", "Ann"}));
    // on true when already on changes nothing and answers true.
    const DocPtr before = tab().document;
    // With `on` given, the command sets a state and no longer toggles, so repeating it leaves the
    // very same document in the tab.
    EXPECT_EQ(run("comment.react", args_of({{"id", id}, {"emoji", "👍"}, {"on", true}})), Json({{"on", true}}));
    EXPECT_EQ(tab().document, before);
    EXPECT_EQ(run("comment.react", args_of({{"id", id}, {"emoji", "🎉"}})), Json({{"on", false}}));
    // Ann was the only user of the other emoji, so taking her away removes the whole entry and
    // leaves no empty one behind.
    ASSERT_EQ(thread().message.reactions.size(), 1u);
    EXPECT_EQ(thread().message.reactions[0].emoji, "👍");
}

TEST_F(CommentCommands, DeleteOneReplyOrTheWholeThread) {
    const std::uint64_t id = add(1, 1);
    run("comment.reply", args_of({{"id", id}, {"text", "a"}}));
    run("comment.reply", args_of({{"id", id}, {"text", "b"}}));
    // The later reply moves up: "b" was at 1 and is at 0 afterwards, so positions taken before a
    // delete don't hold after it.
    run("comment.delete", args_of({{"id", id}, {"reply", 0}}));
    ASSERT_EQ(thread().replies.size(), 1u);
    EXPECT_EQ(thread().replies[0].text, "b");
    // Without `reply` the whole thread goes, with the reply it still has.
    run("comment.delete", args_of({{"id", id}}));
    EXPECT_TRUE(doc().comments->empty());
}

TEST_F(CommentCommands, MarkReadCountsWhatChanged) {
    const std::uint64_t id = add(1, 1, args_of({{"author", "A"}}));
    run("comment.reply", args_of({{"id", id}, {"text", "b"}, {"author", "B"}}));
    run("comment.reply", args_of({{"id", id}, {"text", "a"}, {"author", "A"}}));
    // A thread without a reader list counts as read by those who wrote in it, so the next command
    // has something to take away from A.
    doc_mut(tab()).comments.mut()[0].read_by.reset();
    // To make it unread for A alone, the missing list has to become a real one: the writers A and
    // B without A, which leaves B.
    EXPECT_EQ(run("comment.markRead", args_of({{"id", id}, {"read", false}, {"author", "A"}})), Json({{"changed", 1}}));
    EXPECT_EQ(thread().read_by, std::vector<std::string>{"B"});
    EXPECT_EQ(run("comment.markRead", args_of({{"id", id}, {"read", false}, {"author", "A"}})), Json({{"changed", 0}}));
    // Every thread, read by the user already: nothing changes, not even the document's identity.
    add(2, 2, args_of({{"author", "B"}}));
    // Without an id or link the command goes over every thread. This run brings them all to read
    // by B, so the next one must count 0.
    run("comment.markRead", args_of({{"author", "B"}}));
    const DocPtr before = tab().document;
    EXPECT_EQ(run("comment.markRead", args_of({{"author", "B"}})), Json({{"changed", 0}}));
    EXPECT_EQ(tab().document, before);
    // A link wins over the id; a number link is passed over.
    EXPECT_EQ(run("comment.markRead", args_of({{"link", fmt::format("zelto://comment/{}/", id)}, {"id", 77}, {"author", "Z"}})),
              Json({{"changed", 1}}));
    // A link that is a number is ignored and the id is used, here for the new reader Y.
    EXPECT_EQ(run("comment.markRead", args_of({{"link", 5}, {"id", id}, {"author", "Y"}})), Json({{"changed", 1}}));
}

TEST_F(CommentCommands, MoveReanchorsUnderTheNewPointAndKeepsThePage) {
    const std::uint64_t id = add(900, 900);
    // With no `anchor` at all, a move looks for the frame under the new point; an explicit null,
    // as in the next move, pins to the page.
    run("comment.move", args_of({{"id", id}, {"x", 130}, {"y", 80}}));
    EXPECT_EQ(thread().anchor, inner);
    EXPECT_EQ(thread().page, page);
    run("comment.move", args_of({{"id", id}, {"x", 130}, {"y", 80}, {"anchor", nullptr}}));
    EXPECT_EQ(thread().anchor, std::nullopt);
    // The page coordinate again: while anchored to the inner frame, the same point was stored as
    // 10.
    EXPECT_DOUBLE_EQ(thread().x, 130);
}

TEST_F(CommentCommands, LinksNameThreadsInEveryAcceptedSpelling) {
    const std::uint64_t id = add(1, 1);
    // A link with a closing slash, a bare number and a number with a plus sign name the same
    // thread, and each is answered with the plain link.
    for (const std::string& link : {fmt::format("zelto://comment/{}/", id), std::to_string(id), fmt::format("+{}", id)})
        EXPECT_EQ(run("comment.link", args_of({{"link", link}})), Json({{"link", fmt::format("zelto://comment/{}", id)}}))
            << link;
}

TEST_F(CommentCommands, OnlyTheRowsThatReadAuthorAreFlagged) {
    std::size_t flagged = 0;
    for (const CommandSpec& row : engine_commands()) {
        // The help text of each command is held against its policy flag, so adding `author?` to
        // one without the other fails here, for the command that is named.
        const bool reads = std::string_view(row.args_help).find("author?") != std::string_view::npos;
        EXPECT_EQ(row.policy.reads_author, reads) << row.id;
        flagged += row.policy.reads_author ? 1 : 0;
    }
    // The fixed count catches what the comparison can't: a command that gains or loses both the
    // help word and the flag. A new command that reads `author` has to raise it.
    EXPECT_EQ(flagged, 9u);
    EXPECT_FALSE(engine_command_lookup("comment.people")->policy.reads_author);
}

}  // namespace
}  // namespace zelto
