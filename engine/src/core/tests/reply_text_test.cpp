// Read commands answered as text for the control channel and zelto-run: the kept text is the text of
// a fresh build, and whatever makes a new document version (an edit, undo, a comment's change) or
// changes an input besides the document gives the new answer.
#include <gtest/gtest.h>

#include <functional>

#include "engine_test_support.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine_execute.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/reply_text.hpp"
#include "zelto/engine/live_wiring.hpp"

namespace zelto {
namespace {

using test::args_of;

struct ReplyText : test::PageFixture {
    NodeId frame = 0;
    std::vector<std::uint64_t> threads;
    void SetUp() override {
        PageFixture::SetUp();
        frame = test::add_node(doc_mut(tab()), FrameKind{}, "Card", 0, 0, 400, 400, page);
        for (int i = 0; i < 5; ++i) (void)rect(i * 50, 10, 40, 40, frame);
        for (int i = 0; i < 3; ++i)
            threads.push_back(run("comment.add", args_of({{"x", 20 + i * 50}, {"y", 20}, {"text", "logo"}}))["id"]
                                  .get<std::uint64_t>());
        run("comment.reply", args_of({{"id", threads[0]}, {"text", "the logo again"}}));
    }
    std::string text(std::string_view cmd, const Json& args) {
        auto t = engine_execute_text(e, cmd, args);
        if (!t) throw std::runtime_error(cmd_error_fmt(t.error()));
        return **t;
    }
    std::string fresh(std::string_view cmd, const Json& args) { return json_write(run(cmd, args)); }
};

struct Asked {
    const char* cmd;
    Json args;
};

std::vector<Asked> asked(NodeId frame) {
    return {{"comment.list", args_of({{"page", "all"}, {"query", "logo"}})},
            {"comment.list", Json::object()},
            {"node.get", args_of({{"id", frame}})}};
}

TEST_F(ReplyText, TheKeptTextIsAFreshBuildsTextAndIsNotBuiltAgain) {
    for (const Asked& a : asked(frame)) {
        SCOPED_TRACE(a.cmd);
        auto first = engine_execute_text(e, a.cmd, a.args);
        ASSERT_TRUE(first);
        EXPECT_EQ(**first, fresh(a.cmd, a.args));
        auto again = engine_execute_text(e, a.cmd, a.args);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->get(), first->get());  // the very text kept
        // The value of a call that asked for a value is whole, never the null of a handed-over text.
        EXPECT_FALSE(run(a.cmd, a.args).is_null());
    }
    // A command that keeps nothing is answered by its value's text.
    EXPECT_EQ(text("doc.list", Json::object()), fresh("doc.list", Json::object()));
    // An error stays an error.
    auto bad = engine_execute_text(e, "node.get", args_of({{"id", "x"}}));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), engine_execute(e, "node.get", args_of({{"id", "x"}})).error());
}

TEST_F(ReplyText, EveryNewVersionOrInputGivesTheNewAnswer) {
    const NodeId child = node(frame).children.front();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"a layer renamed", [&] { run("node.set", args_of({{"ids", ids({child})}, {"props", {{"name", "Logo"}}}})); }},
        {"undo", [&] { run("edit.undo"); }},
        {"redo", [&] { run("edit.redo"); }},
        {"a layer added to the frame", [&] { (void)rect(300, 300, 10, 10, frame); }},
        {"a comment edited", [&] { run("comment.edit", args_of({{"id", threads[1]}, {"text", "logo, smaller"}})); }},
        {"a reply", [&] { run("comment.reply", args_of({{"id", threads[2]}, {"text", "ok"}})); }},
        {"a thread resolved", [&] { run("comment.resolve", args_of({{"id", threads[0]}})); }},
        {"a thread deleted", [&] { run("comment.delete", args_of({{"id", threads[2]}})); }},
        {"another user", [&] { engine_prefs(e).user_name = "Someone else"; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> before;
        for (const Asked& a : asked(frame)) before.push_back(text(a.cmd, a.args));
        c.make();
        bool any_differs = false;
        const auto list = asked(frame);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string now = text(list[i].cmd, list[i].args);
            EXPECT_EQ(now, fresh(list[i].cmd, list[i].args)) << list[i].cmd;
            any_differs |= now != before[i];
        }
        EXPECT_TRUE(any_differs);
    }
    // The same version asked with other arguments.
    EXPECT_EQ(text("node.get", args_of({{"id", child}})), fresh("node.get", args_of({{"id", child}})));
    EXPECT_EQ(text("comment.list", args_of({{"query", "smaller"}})), fresh("comment.list", args_of({{"query", "smaller"}})));
}

// A batch asked for text asks its steps for theirs: its answer is handed over as text, the text of
// the same batch's value, and an edit in an earlier step is in a later step's answer.
TEST_F(ReplyText, ABatchAskedForTextAnswersWithItsStepsTexts) {
    const auto step = [](const char* cmd, Json params) { return Json{{"command", cmd}, {"params", std::move(params)}}; };
    const Json list = args_of({{"page", "all"}, {"query", "logo"}});
    const std::vector<std::pair<const char*, Json>> batches = {
        {"reads", Json::array({step("comment.list", list), step("node.get", args_of({{"id", frame}}))})},
        {"an edit, then the list",
         Json::array({step("comment.reply", args_of({{"id", threads[1]}, {"text", "the LOGO, bigger"}})), step("comment.list", list)})},
        {"a batch inside", Json::array({step("node.create", args_of({{"type", "rectangle"}, {"width", 5}, {"height", 5}})),
                                        step("command.batch", Json{{"commands", Json::array({step("comment.list", Json::object()),
                                                                                               step("doc.list", Json::object())})}})})},
        {"none", Json::array()},
    };
    for (const auto& [what, commands] : batches) {
        SCOPED_TRACE(what);
        const Json args{{"commands", commands}};
        const std::size_t depth = tab().undo.size();
        std::string written;
        {
            ReplyTextScope scope(e, "command.batch", args);
            CmdResult r = engine_execute(e, "command.batch", args);
            ASSERT_TRUE(r) << cmd_error_fmt(r.error());
            EXPECT_TRUE(r->is_null());
            ASSERT_TRUE(scope.handed());
            written = *scope.handed();
        }
        const bool edited = tab().undo.size() > depth;
        if (edited) run("edit.undo");
        // Asked for its value, the batch's every step is whole.
        const Json value = run("command.batch", args);
        for (const Json& v : value) EXPECT_FALSE(v.is_null()) << v.dump();
        EXPECT_EQ(written, json_write(value));
        if (edited) run("edit.undo");
        // What a step wrote on the batch's copy is not kept for the list asked later.
        EXPECT_EQ(text("comment.list", list), fresh("comment.list", list));
    }
    // A failing step fails the batch, and nothing is handed over.
    const Json failing{{"commands", Json::array({step("comment.list", list), step("no.such.command", Json::object())})}};
    ReplyTextScope scope(e, "command.batch", failing);
    EXPECT_FALSE(engine_execute(e, "command.batch", failing));
    EXPECT_FALSE(scope.handed());
}

// A caller that drops the answer (a menu, a shortcut, the palette) gets no list built, the arguments
// still checked; commands that don't take part answer as ever, and a text asked after is whole.
TEST_F(ReplyText, AnAnswerNobodyReadsIsNotBuilt) {
    struct Case {
        const char* what;
        const char* cmd;
        Json args;
        bool answers;   // a value comes back
        bool fails;
    };
    const std::vector<Case> cases = {
        {"the list", "comment.list", args_of({{"page", "all"}, {"query", "logo"}}), false, false},
        {"every thread", "comment.list", Json::object(), false, false},
        {"a bad filter", "comment.list", args_of({{"filter", "nobody"}}), false, true},
        {"an edit", "comment.reply", args_of({{"id", threads[2]}, {"text", "seen"}}), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t depth = tab().undo.size();
        CmdResult r;
        {
            ReplyTextScope scope(e, c.cmd, c.args, ReplyUse::dropped);
            r = engine_execute(e, c.cmd, c.args);
            EXPECT_FALSE(scope.handed());
        }
        ASSERT_EQ(!r, c.fails);
        if (c.fails) continue;
        EXPECT_EQ(r->is_null(), !c.answers) << r->dump();
        EXPECT_EQ(tab().undo.size() > depth, c.answers);
        const Json list = args_of({{"page", "all"}});
        EXPECT_EQ(text("comment.list", list), fresh("comment.list", list));
    }
    // Only the call with those very arguments drops its answer: equal ones elsewhere get the list.
    const Json dropped = args_of({{"query", "logo"}});
    const Json asked = dropped;
    ReplyTextScope scope(e, "comment.list", dropped, ReplyUse::dropped);
    CmdResult r = engine_execute(e, "comment.list", asked);
    ASSERT_TRUE(r);
    EXPECT_EQ(json_write(*r), fresh("comment.list", asked));
}

TEST_F(ReplyText, ARequestLineIsAnsweredWithTheSameTextAsTheValuesReply) {
    const Json id = 7;
    const std::vector<std::pair<std::string, Json>> calls = {
        {"engine.execute", Json{{"command", "comment.list"}, {"params", {{"page", "all"}}}}},
        {"engine.execute", Json{{"command", "node.get"}, {"params", {{"id", frame}}}}},
        {"node.get", Json{{"id", frame}, {"depth", 2}}},
        {"node.get", Json{{"id", frame}}},
        {"engine.commands", Json::object()},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& [method, params] : calls) {
            SCOPED_TRACE(method + " " + params.dump());
            auto value = control_engine_method(e, method, params);
            ASSERT_TRUE(value) << value.error();
            const std::string line = Json{{"id", id}, {"method", method}, {"params", params}}.dump();
            ControlOutcome out = control_handle_line(e, line, std::nullopt);
            ASSERT_TRUE(out.reply);
            EXPECT_EQ(*out.reply, control_reply_ok(id, *value));
        }
    // Errors are written as before.
    const std::string bad = R"({"id":1,"method":"node.get","params":{}})";
    EXPECT_EQ(*control_handle_line(e, bad, std::nullopt).reply, control_reply_error(1, "`id` required"));
}

}  // namespace
}  // namespace zelto
