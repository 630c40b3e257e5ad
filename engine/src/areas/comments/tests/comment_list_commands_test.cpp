// Listing comment threads (filters, search, sorts), stepping through them, opening one, zooming
// to pins, and where each thread's frame is.
#include <gtest/gtest.h>

#include <functional>

#include "engine_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/prefs.hpp"
#include "core/engine_caches.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "zelto/engine/engine_context_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

// Two pages, with one frame covering (0, 0) to (100, 100) on the first. Tests place a thread at
// small coordinates to have it in that frame and at 500 or more to have it outside.
struct CommentList : test::PageFixture {
    NodeId second = 0, frame = 0;
    void SetUp() override {
        PageFixture::SetUp();
        // The acting user: "mine" and "unread" are judged for this name, so threads by Bob are
        // somebody else's.
        engine_prefs(e).user_name = "Ann";
        Document& d = doc_mut(tab());
        frame = test::add_node(d, FrameKind{}, "Logo Frame", 0, 0, 100, 100);
        second = *doc_add_page(d, "Two");
    }
    // A thread written straight into the document.
    std::uint64_t thread(NodeId on, double x, double y, std::string author, std::uint64_t created,
                         std::vector<std::pair<std::string, std::uint64_t>> replies = {}, std::string text = "note") {
        // Bypasses `comment.add`, so a test can choose the author, the times and even a page that
        // doesn't exist.
        auto& list = doc_mut(tab()).comments.mut();
        Comment c;
        // Ids count from 1 in list order, so thread n is at index n - 1. Tests use this when they
        // reach into the list by index; it holds as long as no thread is removed.
        c.id = list.size() + 1;
        c.page = on;
        c.x = x;
        c.y = y;
        c.message = Message{std::move(author), std::move(text), created, 0, {}};
        // Each reply has the same text, "reply", which is what the search test looks for.
        for (auto& [who, when] : replies) c.replies.push_back(Message{who, "reply", when, 0, {}});
        list.push_back(std::move(c));
        return list.back().id;
    }
    // Keeps the order of the answer, so comparing the result checks the sort as well as the
    // filter.
    std::vector<std::uint64_t> listed(Json args) {
        std::vector<std::uint64_t> out;
        const Json r = run("comment.list", args);
        for (const Json& t : r["comments"]) out.push_back(t["id"].get<std::uint64_t>());
        return out;
    }
};

TEST_F(CommentList, PagesFiltersAndTheResolvedShortcut) {
    const auto a = thread(page, 10, 10, "Ann", 100);
    const auto b = thread(second, 10, 10, "Bob", 200);
    const auto c = thread(page, 500, 500, "Bob", 300);
    doc_mut(tab()).comments.mut()[2].resolved = true;
    thread(999, 1, 1, "Bob", 400);  // its page is gone: never listed
    using V = std::vector<std::uint64_t>;
    // Without a page the list covers the page the tab shows, newest first, with resolved threads
    // included.
    EXPECT_EQ(listed(args_of({})), (V{c, a}));
    EXPECT_EQ(listed(args_of({{"page", "all"}})), (V{c, b, a}));
    EXPECT_EQ(listed(args_of({{"page", second}})), (V{b}));
    EXPECT_EQ(listed(args_of({{"filter", "  OPEN "}})), (V{a}));
    // `resolved: false` is short for the open filter, but gives way when a filter is named: the
    // next line gets the resolved thread too.
    EXPECT_EQ(listed(args_of({{"resolved", false}})), (V{a}));
    EXPECT_EQ(listed(args_of({{"filter", "all"}, {"resolved", false}})), (V{c, a}));
    EXPECT_EQ(listed(args_of({{"filter", "resolved"}})), (V{c}));
    // Thread `a` at (10, 10) lies in the frame; `c` at (500, 500) is on the same page but outside
    // it.
    EXPECT_EQ(listed(args_of({{"frame", frame}})), (V{a}));
    EXPECT_EQ(fail("comment.list", args_of({{"filter", "opened"}})),
              "invalid parameters for `comment.list`: `filter` must be all, open, resolved, mine or unread");
    EXPECT_EQ(fail("comment.list", args_of({{"sort", "name"}})),
              "invalid parameters for `comment.list`: `sort` must be date or page");
}

TEST_F(CommentList, MineFindsMentionsInReplies) {
    const auto t = thread(page, 1, 1, "Bob", 100);
    auto& c = doc_mut(tab()).comments.mut()[0];
    c.replies.push_back(Message{"Cid", "ask @ANN about it", 110, 0, {}});
    // Here the "@ann" stands inside a mail address, in the middle of a word, and must not count as
    // a mention.
    thread(page, 2, 2, "Bob", 120, {}, "mail bob@ann.com");
    EXPECT_EQ(listed(args_of({{"filter", "mine"}})), std::vector<std::uint64_t>{t});
}

TEST_F(CommentList, SortsByActivityThenIdAndByPageOrder) {
    const auto old_with_reply = thread(page, 1, 1, "Ann", 100, {{"Bob", 500}});
    const auto newer = thread(page, 1, 1, "Ann", 400);
    const auto tie = thread(page, 1, 1, "Ann", 400);
    const auto other = thread(second, 1, 1, "Ann", 900);
    using V = std::vector<std::uint64_t>;
    // Activity is the newest of the message and its replies: 900, then 500 for the thread begun at
    // 100, then the two at 400, where the higher id goes first.
    EXPECT_EQ(listed(args_of({{"page", "all"}})), (V{other, old_with_reply, tie, newer}));
    // Page order is the document's list, not the ids.
    std::ranges::reverse(doc_mut(tab()).pages);
    // With the pages reversed the second page leads. Within a page the order by activity stays,
    // and the sort word is taken in any case.
    EXPECT_EQ(listed(args_of({{"page", "all"}, {"sort", "Page"}})), (V{other, old_with_reply, tie, newer}));
    std::ranges::reverse(doc_mut(tab()).pages);
    EXPECT_EQ(listed(args_of({{"page", "all"}, {"sort", "page"}})), (V{old_with_reply, tie, newer, other}));
}

TEST_F(CommentList, QueryMatchesAuthorsRepliesAndFrameNamesInAnyCase) {
    // Only the thread at (50, 50) lies in "Logo Frame"; the others are kept out of it so that a
    // frame name can't match them.
    const auto by_author = thread(page, 500, 500, "Ünal", 100);
    const auto by_reply = thread(page, 500, 500, "Bob", 110, {{"Cid", 120}});
    const auto by_frame = thread(page, 50, 50, "Bob", 130);
    thread(page, 500, 500, "Bob", 140);
    using V = std::vector<std::uint64_t>;
    // The first letter is outside ASCII, so lower-casing byte by byte would miss the upper-case
    // query on the next line.
    EXPECT_EQ(listed(args_of({{"query", "ünal"}})), (V{by_author}));
    EXPECT_EQ(listed(args_of({{"query", " ÜNAL "}})), (V{by_author}));
    EXPECT_EQ(listed(args_of({{"query", "REPLY"}})), (V{by_reply}));
    EXPECT_EQ(listed(args_of({{"query", "logo"}})), (V{by_frame}));
    // Plain texts are searched in place: a match at the very end after a false start, and a query
    // whose lower case is plain (the Kelvin sign lower-cases to k).
    const auto plain = thread(page, 500, 500, "Bob", 150, {}, "Kiosk sign aaab");
    // "aab" fails at the first "a" of "aaab" and matches from the second; a search that went on
    // after the failed part would miss it.
    EXPECT_EQ(listed(args_of({{"query", "AAB"}})), (V{plain}));
    EXPECT_EQ(listed(args_of({{"query", "\u212Aiosk"}})), (V{plain}));
    // One character longer than the end of the text, so the match must not run past it.
    EXPECT_EQ(listed(args_of({{"query", "aaab!"}})), (V{}));
}

// A list asked again answers what a list built afresh would, after each kind of change that reaches
// its answer: the document, the acting user, the tab's page, and a version brought back by undo.
TEST_F(CommentList, AnAnswerAskedAgainIsTheOneBuiltAfresh) {
    thread(page, 10, 10, "Ann", 100, {{"Bob", 150}});
    thread(page, 500, 500, "Bob", 200);
    thread(second, 10, 10, "Bob", 300);
    // Makes the second thread one whose reading is tracked, and which Ann hasn't read, so the
    // unread list has something to show.
    doc_mut(tab()).comments.mut()[1].read_by = std::vector<std::string>{"Bob"};
    // Drops the caches first, so this answer can't come from a kept one and serves as the
    // reference.
    const auto fresh = [&](const Json& args) {
        engine_context(e).renew_caches();
        return run("comment.list", args);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up, each made on top of those before. Moving the frame to x = 300 takes it
    // off the pin at (10, 10), and the undo after it puts only that move back, so the added reply
    // stays.
    const std::vector<Step> steps{
        {"nothing", [] {}},
        {"frame renamed", [&] { run("node.set", args_of({{"id", frame}, {"props", args_of({{"name", "Hero"}})}})); }},
        {"reply added", [&] { run("comment.reply", args_of({{"id", 2}, {"text", "later"}, {"author", "Cid"}})); }},
        {"frame moved off the pin", [&] { run("node.set", args_of({{"id", frame}, {"props", args_of({{"x", 300}})}})); }},
        {"undone", [&] { run("edit.undo", args_of({})); }},
        {"another user", [&] { engine_prefs(e).user_name = "Bob"; }},
        {"written in place", [&] { doc_mut(tab()).comments.mut()[0].message.text = "changed"; }},
        {"other page shown", [&] { tab().page = second; }},
    };
    // One question for each kind of dependence: the page shown, the text of replies on all pages,
    // and the acting user.
    const Json asks[] = {args_of({}), args_of({{"page", "all"}, {"query", "LATER"}}), args_of({{"filter", "unread"}})};
    for (const Step& step : steps) {
        step.change();
        for (const Json& a : asks) {
            // The first answer may come from the version before; the second from the kept answer.
            const Json first = run("comment.list", a);
            const Json again = run("comment.list", a);
            // Built last, because it drops the caches that the two answers above may draw on.
            const Json built = fresh(a);
            EXPECT_EQ(first, built) << step.what << " " << a.dump();
            EXPECT_EQ(again, built) << step.what << " " << a.dump();
        }
    }
}

TEST_F(CommentList, NextStepsWithoutWrappingAndOpensTheThread) {
    const auto a = thread(page, 10, 10, "Ann", 300);
    const auto b = thread(page, 20, 20, "Ann", 200);
    const auto c = thread(page, 30, 30, "Ann", 100);
    struct Case {
        Json id, dir;
        std::uint64_t want;
    };
    // The list runs a, b, c, newest first. Without an id the step enters at the start, or at the
    // end when going back; at either end it stays put, so c with 1 gives c. A number written as a
    // string is accepted: b with "-2" ends at a.
    for (const auto& [id, dir, want] : std::to_array<Case>({
             {nullptr, nullptr, a}, {nullptr, -1, c}, {a, 1, b}, {c, 1, c}, {a, -1, a}, {b, "-2", a},
         })) {
        const Json r = run("comment.next", args_of({{"id", id}, {"dir", dir}}));
        EXPECT_EQ(r["id"], want) << id.dump() << " " << dir.dump();
        // The view is centred on the pin that the answer reports.
        EXPECT_DOUBLE_EQ(tab().viewport.cx, r["x"].get<double>());
    }
    EXPECT_EQ(e.effects().back().name, "comment.open");
    // A direction that is no number is refused, not taken for "next".
    EXPECT_EQ(fail("comment.next", args_of({{"id", b}, {"dir", "x"}})), "invalid parameters for `comment.next`: `dir` must be a number");
    // None of the threads is resolved, so there is nothing to step to, and that is an error rather
    // than an empty answer.
    EXPECT_EQ(fail("comment.next", args_of({{"filter", "resolved"}})),
              "invalid parameters for `comment.next`: no comments in the list");
}

TEST_F(CommentList, UnreadNextStepsToTheFirstUnreadEachTime) {
    for (int i = 0; i < 3; ++i) {
        // Creation times fall from 100 to 98, so the list order is the id order 1, 2, 3.
        thread(page, i, i, "Bob", 100 - static_cast<std::uint64_t>(i));
        doc_mut(tab()).comments.mut().back().read_by = std::vector<std::string>{"Bob"};
    }
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < 3; ++i) {
        // Opening a thread marks it read, which takes it out of the unread list. The id passed in
        // the next round is therefore no longer listed, and the step must land on the first one
        // left; counting on from the old place would skip a thread.
        const Json args = seen.empty() ? args_of({{"filter", "unread"}})
                                       : args_of({{"filter", "unread"}, {"id", seen.back()}});
        seen.push_back(run("comment.next", args)["id"].get<std::uint64_t>());
    }
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(CommentList, OpenSwitchesPagesAndFitsTheFrame) {
    tab().viewport.vw = 1200;
    tab().viewport.vh = 800;
    Document& d = doc_mut(tab());
    const NodeId big = test::add_node(d, FrameKind{}, "Big", 0, 0, 2000, 1000, second);
    const NodeId small = test::add_node(d, FrameKind{}, "Small", 3000, 0, 1000, 500, second);
    const auto in_big = thread(second, 100, 100, "Ann", 1);
    const auto in_small = thread(second, 3100, 100, "Ann", 2);
    const auto bare = thread(second, 9000, 9000, "Ann", 3);
    select({big});
    // "keep" centres on the pin itself, x = 100, without fitting the frame. Changing the page has
    // also dropped the selection.
    run("comment.open", args_of({{"id", in_big}, {"view", "keep"}}));
    EXPECT_EQ(tab().page, second);
    EXPECT_TRUE(tab().selection.empty());
    EXPECT_DOUBLE_EQ(tab().viewport.cx, 100);
    run("comment.open", args_of({{"id", in_big}}));
    // The width decides: 0.536 * 2000 = 1072, which is 128 less than the 1200 of the view. The
    // height alone would allow (800 - 128) / 1000 = 0.672.
    EXPECT_NEAR(tab().viewport.zoom, 0.536, 1e-9);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, 1000);
    run("comment.open", args_of({{"id", in_small}}));
    // Fitting would give 1072 / 1000 = 1.072, but a frame is never enlarged past 1. The centre is
    // 3000 + 500 = 3500.
    EXPECT_DOUBLE_EQ(tab().viewport.zoom, 1);
    EXPECT_DOUBLE_EQ(tab().viewport.cx, 3500);
    // A thread outside any frame has nothing to fit: the zoom is raised to 1 when below it and
    // otherwise kept.
    for (const auto& [from, want] : std::to_array<std::pair<double, double>>({{0.5, 1}, {3, 3}})) {
        tab().viewport.zoom = from;
        run("comment.open", args_of({{"id", bare}}));
        EXPECT_DOUBLE_EQ(tab().viewport.zoom, want);
        EXPECT_DOUBLE_EQ(tab().viewport.cx, 9000);
    }
    (void)small;
    // Unlike the filter and sort words, the view word is matched with its case.
    EXPECT_EQ(fail("comment.open", args_of({{"id", bare}, {"view", "Fit"}})),
              "invalid parameters for `comment.open`: `view` must be fit, center or keep");
    thread(999, 0, 0, "Ann", 4);
    EXPECT_EQ(fail("comment.open", args_of({{"id", 4}})),
              "invalid parameters for `comment.open`: comment 4 is on a deleted page");
}

TEST_F(CommentList, OpeningMarksReadOnlyWhereReadIsTracked) {
    const auto tracked = thread(page, 1, 1, "Bob", 1);
    doc_mut(tab()).comments.mut()[0].read_by = std::vector<std::string>{"Bob"};
    const auto untracked = thread(page, 1, 1, "Bob", 2);
    EXPECT_EQ(run("comment.open", args_of({{"id", tracked}}))["unread"], false);
    // Ann is added after Bob. A thread without a `read_by` list isn't tracked: opening it must not
    // start one, though it too is answered as read.
    EXPECT_EQ(doc().comments->at(0).read_by, (std::vector<std::string>{"Bob", "Ann"}));
    EXPECT_EQ(run("comment.open", args_of({{"id", untracked}}))["unread"], false);
    EXPECT_EQ(doc().comments->at(1).read_by, std::nullopt);
}

TEST_F(CommentList, ZoomFitsThePinsAndAtLeastDoubles) {
    tab().viewport.vw = 1200;
    tab().viewport.vh = 800;
    const auto a = thread(page, 100, 50, "Ann", 1);
    const auto b = thread(page, 200, 50, "Ann", 2);
    const auto elsewhere = thread(second, 0, 0, "Ann", 3);
    struct Case {
        Json ids;
        double from, want, cx;
    };
    // One pin has no extent to fit, so the zoom doubles, up to 256: from 200 it stops there and
    // not at 400. Two pins 100 apart fit at 1072 / 100 = 10.72, unless doubling gives more, as
    // from 8 to 16. The centre is midway, at 150.
    for (const auto& [ids, from, want, cx] : std::to_array<Case>({
             {Json::array({a}), 1, 2, 100},
             {Json::array({a}), 200, 256, 100},
             {Json::array({a, b}), 1, 10.72, 150},
             {Json::array({a, b}), 8, 16, 150},
         })) {
        tab().viewport.zoom = from;
        EXPECT_NEAR(run("comment.zoom", args_of({{"ids", ids}}))["zoom"].get<double>(), want, 1e-9) << ids.dump();
        EXPECT_NEAR(tab().viewport.cx, cx, 1e-9);
    }
    // An id written as a string, a thread on the other page and a value that is no array all leave
    // no usable pin, and get the same message.
    for (const Json& ids : {Json::array({std::to_string(a)}), Json::array({elsewhere}), Json("1")})
        EXPECT_EQ(fail("comment.zoom", args_of({{"ids", ids}})),
                  "invalid parameters for `comment.zoom`: `ids` names no comment on this page");
}

TEST_F(CommentList, ThreadFramesAtEdgesGroupsAndHiddenFrames) {
    Document& d = doc_mut(tab());
    const NodeId grp = test::add_node(d, GroupKind{}, "G", 300, 0, 50, 50);
    const NodeId in_grp = test::add_rect(d, 0, 0, 10, 10, grp);
    const NodeId nested = test::add_node(d, FrameKind{}, "Nested", 10, 10, 20, 20, frame);
    const NodeId hidden = test::add_node(d, FrameKind{}, "Hidden", 0, 0, 100, 100);
    // Added after the first frame and with the same box, so it would be found first if hidden
    // frames counted.
    doc_node_mut_opt(d, hidden)->visible = false;
    // These comments are never put in the document, so an anchor can be given that no layer has.
    // With an anchor the point is relative to it, otherwise to the page.
    const auto make = [&](std::optional<NodeId> anchor, double x, double y) {
        Comment c;
        c.page = page;
        c.anchor = anchor;
        c.x = x;
        c.y = y;
        return c;
    };
    struct Case {
        std::optional<NodeId> anchor;
        double x, y;
        std::optional<NodeId> want;
    };
    for (const auto& [anchor, x, y, want] : std::to_array<Case>({
             {in_grp, 1, 1, std::nullopt},      // a group on the page is no frame
             {nested, 1, 1, frame},             // the top-level frame holds the nested one
             {std::nullopt, 0, 0, frame},       // left and top edges belong to the frame
             {std::nullopt, 100, 50, std::nullopt},  // the right edge does not
             {std::nullopt, 50, 100, std::nullopt},  // nor the bottom
             {std::nullopt, 50, 50, frame},     // the hidden frame in front is passed over
             {777, 50, 50, frame},              // a missing anchor: the stored point on the page
         }))
        EXPECT_EQ(proto_comment_frame(doc(), make(anchor, x, y)), want) << (anchor ? *anchor : 0) << " " << x << "," << y;
}

TEST_F(CommentList, FilterAndSortWordsForOtherCallers) {
    EXPECT_EQ(cmd_comment_filter_parse(" Unread "), CommentFilterKind::unread);
    // An unknown word gives nothing rather than a default, so the caller can refuse it.
    EXPECT_EQ(cmd_comment_filter_parse("opened"), std::nullopt);
    EXPECT_EQ(cmd_comment_sort_parse("PAGE"), CommentSort::page);
    EXPECT_EQ(cmd_comment_sort_parse("name"), std::nullopt);
    EXPECT_EQ(cmd_comment_filter_word(CommentFilterKind::mine), "mine");
}

}  // namespace
}  // namespace zelto
