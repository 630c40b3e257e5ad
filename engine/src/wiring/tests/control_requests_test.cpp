/*
 * Checks control requests from the text line to the exact reply, at three levels. The fixture
 * tests send lines through control_handle_line to an engine in memory, the tab tests call the
 * method functions directly, and the ZeltoRun tests feed a file to the built runner and read its
 * output. Replies are mostly compared as whole text, so the order of keys and the wording of
 * errors are part of what is fixed here. The runner tests are compiled only when ZELTO_RUN_PATH is
 * defined.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine_test_support.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {
namespace {

// GoogleTest makes a new fixture for each test, so every test starts with its own engine and one
// tab holding an empty document.
struct ControlFixture : ::testing::Test {
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    std::string answer(std::string_view line, std::optional<std::string> token = std::nullopt) {
        auto out = control_handle_line(e, line, token);
        return out.reply.value_or("<none>");
    }
};

TEST_F(ControlFixture, RepliesKeepIdsAndSortKeys) {
    // The request gives id first, yet the reply has error, id, ok in alphabetical order.
    EXPECT_EQ(answer(R"({"id":7,"method":"nope"})"), R"({"error":"unknown method `nope`","id":7,"ok":false})");
    // A request without a method says so, rather than naming an unknown method "".
    constexpr std::string_view kNoMethod = "the request has no `method` (a method name as text)";
    // Four shapes lead to the same error. Only an object can supply an id, so [1,2] answers with
    // null, and a method of 7 is read as the empty method. Doubled braces in the format text stand
    // for single ones in the JSON.
    for (const auto& [line, id] : std::to_array<std::pair<const char*, const char*>>(
             {{R"({})", "null"}, {R"([1,2])", "null"}, {R"({"id":3,"method":7})", "3"}, {R"({"id":3,"method":""})", "3"}}))
        EXPECT_EQ(answer(line), fmt::format(R"({{"error":"{}","id":{},"ok":false}})", kNoMethod, id)) << line;
    // The id may be any JSON value and comes back whole, here an object with an array in it.
    EXPECT_EQ(answer(R"({"id":{"a":[1,2.5]},"method":"engine.execute","params":{}})"),
              R"({"error":"`command` required","id":{"a":[1,2.5]},"ok":false})");
    EXPECT_EQ(answer(R"({"id":"x","method":"engine.execute","params":{"command":"no.such"}})"),
              R"({"error":"unknown command `no.such`","id":"x","ok":false})");
    // CR before LF is whitespace.
    EXPECT_EQ(answer("{\"id\":1,\"method\":\"x\"}\r"), R"({"error":"unknown method `x`","id":1,"ok":false})");
}

TEST_F(ControlFixture, ExecuteRunsCommandsWithTheirParams) {
    test::add_test_commands(e);
    EXPECT_EQ(answer(R"({"id":1,"method":"engine.execute","params":{"command":"test.rename","params":{"id":1,"name":"P"}}})"),
              R"({"id":1,"ok":true,"result":{"ok":true}})");
    // An ok reply alone would not show that the command ran, so the renamed node is read from the
    // document too.
    EXPECT_EQ(doc_node(*e.tabs()[0].document, 1)->name, "P");
    // A missing params becomes {}, null stays null.
    EXPECT_EQ(answer(R"({"id":2,"method":"engine.execute","params":{"command":"test.read"}})"),
              R"({"id":2,"ok":true,"result":{"tabs":1}})");
    EXPECT_EQ(answer(R"({"id":3,"method":"engine.execute","params":{"command":"test.rename","params":null}})"),
              R"({"error":"invalid parameters for `test.rename`: `id` must be a node id","id":3,"ok":false})");
    // The call just refused had null as its parameters. The newest log entry must still hold an
    // object, so that null must not have ended up there.
    EXPECT_TRUE(engine_command_log(e).back().args->is_object());
    // An effect is left pending on purpose. Answering the next execute line must leave none
    // behind, so an effect from earlier work can't be taken for one of that command.
    engine_push_effect(e, "dialog.saveAs", nullptr);
    answer(R"({"method":"engine.execute","params":{"command":"test.read"}})");
    EXPECT_TRUE(e.effects().empty());
    // The log keeps what a batch line sent: each step's arguments, then the batch's.
    const Json batch = Json::parse(R"({"commands":[{"command":"test.rename","params":{"id":1,"name":"Q"}},
                                                    {"command":"test.read"}]})");
    // Built as a Json value and dumped, so the arguments sent are the same value the log is
    // compared with further down.
    const Json line = {{"id", 4}, {"method", "engine.execute"}, {"params", {{"command", "command.batch"}, {"params", batch}}}};
    EXPECT_EQ(answer(line.dump()), R"({"id":4,"ok":true,"result":[{"ok":true},{"tabs":1}]})");
    // The lambda below counts back from the newest entry with unsigned arithmetic. With fewer than
    // three entries logged(2) would wrap round and index outside the log.
    ASSERT_GE(engine_command_log(e).size(), 3u);
    const auto logged = [&](std::size_t back) { return engine_command_log(e)[engine_command_log(e).size() - 1 - back]; };
    // Steps are logged as they run and the batch after them, so counting back gives the batch at
    // 0, test.read at 1 and test.rename at 2.
    EXPECT_EQ(logged(2).id, "test.rename");
    EXPECT_EQ(*logged(2).args, batch["commands"][0]["params"]);
    // The second step was sent without params, and the log shows the {} that was filled in for it.
    EXPECT_EQ(*logged(1).args, Json::object());
    EXPECT_EQ(logged(0).id, "command.batch");
    EXPECT_EQ(*logged(0).args, batch);
    // A step's arguments are the very value inside the batch's, held with it.
    EXPECT_EQ(&*logged(2).args, &(*logged(0).args)["commands"][0]["params"]);
}

// A batch whose step can't read its arguments answers as a failure, never as an ok holding a step
// that did nothing.
TEST_F(ControlFixture, ABatchWithAStepThatCantRunIsAFailureAtTheTop) {
    const std::string made = answer(R"({"id":1,"method":"engine.execute","params":{"command":"shape.rectangle",
        "params":{"x":0,"y":0,"width":10,"height":10}}})");
    // Ends the test if the rectangle could not be made, since the batches below are judged against
    // the document that holds it.
    ASSERT_NE(made.find(R"("ok":true)"), std::string::npos) << made;
    // Keeps a handle on the document as it was, so the later comparison asks for the very same
    // document and not just one with equal content.
    const DocPtr before = e.active_tab()->document;
    // One step of each kind that can't run: a value of the wrong type, a key that differs only in
    // case (dX for dx), and a command that doesn't exist.
    for (const char* step : {R"({"command":"transform.move","params":{"dx":"/dev/null"}})",
                             R"({"command":"transform.move","params":{"dX":5}})",
                             R"({"command":"no.such"})"}) {
        // The first step is a valid move by 5 and the broken one follows it. The batch therefore
        // fails after a step that could have changed the document, which is the case where a
        // partial result might be left.
        const std::string reply = answer(fmt::format(
            R"({{"id":2,"method":"engine.execute","params":{{"command":"command.batch","params":{{"commands":[
                {{"command":"transform.move","params":{{"dx":5}}}}, {}]}}}}}})",
            step));
        EXPECT_NE(reply.find(R"("ok":false)"), std::string::npos) << reply;
        EXPECT_EQ(reply.find(R"("result")"), std::string::npos) << reply;
        // If the valid first move had been kept, the tab would now hold another document.
        EXPECT_EQ(e.active_tab()->document, before) << step;
    }
}

TEST_F(ControlFixture, BadInputAnswers) {
    auto bad = answer("{x");
    // The 20 characters are exactly the opening of the reply up to the parser's own words, which
    // are left open here.
    EXPECT_EQ(bad.substr(0, 20), R"({"error":"bad JSON: )");
    EXPECT_NE(bad.find(" at line 1 column "), std::string::npos);
    EXPECT_NE(bad.find(R"("id":null,"ok":false})"), std::string::npos);
    EXPECT_EQ(control_handle_line(e, "   ", std::nullopt).what, ControlLine::skip);
    EXPECT_EQ(control_handle_line(e, "\xff\xfe", std::nullopt).what, ControlLine::reply);
    EXPECT_EQ(control_handle_line(e, "\xff\xfe", std::nullopt).reply,
              R"({"error":"bad request: the line is not valid UTF-8","id":null,"ok":false})");

    // 127 nested arrays are within the depth limit, so the line is parsed and fails only for want
    // of a method. One more level is refused by the parser itself, at the 128th bracket.
    std::string deep(127, '[');
    deep += std::string(127, ']');
    EXPECT_EQ(answer(deep), R"~({"error":"the request has no `method` (a method name as text)","id":null,"ok":false})~");
    std::string deeper(128, '[');
    deeper += std::string(128, ']');
    EXPECT_NE(answer(deeper).find("bad JSON: recursion limit exceeded at line 1 column 128"), std::string::npos);

    // One blank past the limit. A shorter blank line is skipped, but this one closes, and the
    // close still carries a reply that tells the sender why.
    std::string huge(kControlMaxLine + 1, ' ');
    auto out = control_handle_line(e, huge, std::nullopt);
    EXPECT_EQ(out.what, ControlLine::close);
    EXPECT_EQ(out.reply, R"({"error":"message too large","id":null,"ok":false})");
}

TEST_F(ControlFixture, TokenRules) {
    const std::string unauthorized = R"("unauthorized: missing or invalid control token")";
    // The method m doesn't exist, which makes the two outcomes easy to tell apart: unauthorized
    // means the token stopped the line, and unknown method means it passed and the lookup was
    // reached.
    EXPECT_NE(answer(R"({"id":1,"method":"m"})", "k").find(unauthorized), std::string::npos);
    EXPECT_EQ(answer(R"({"id":1,"method":"m","token":"k"})", "k"), R"({"error":"unknown method `m`","id":1,"ok":false})");
    EXPECT_NE(answer(R"({"id":1,"method":"m","token":"bad","params":{"token":"k"}})", "k").find(unauthorized),
              std::string::npos);
    EXPECT_EQ(answer(R"({"id":1,"method":"m","token":5,"params":{"token":"k"}})", "k"),
              R"({"error":"unknown method `m`","id":1,"ok":false})");
    // An empty token is still a token to be matched. Leaving the member out is refused, while
    // sending "" passes.
    EXPECT_NE(answer(R"({"id":1,"method":"m"})", "").find(unauthorized), std::string::npos);
    EXPECT_EQ(answer(R"({"id":1,"method":"m","token":""})", ""), R"({"error":"unknown method `m`","id":1,"ok":false})");
}

TEST(ControlCommands, ListsTheCatalogue) {
    Json list = control_engine_commands();
    ASSERT_TRUE(list.is_array());
    ASSERT_FALSE(list.empty());
    // Points into list, so list must not be changed while move is in use.
    const Json* move = nullptr;
    for (const Json& row : list)
        if (row["id"] == "fill.move") move = &row;
    ASSERT_NE(move, nullptr);
    // Fixes one whole row. A command without a menu place or a shortcut has null there, not a
    // missing key, so readers can count on the same members.
    EXPECT_EQ(json_write(*move),
              R"~({"id":"fill.move","label":"Move fill","menu":null,"params":"{ids?, from, to} (indices in the fill )~"
              R"~(list, bottom first)","shortcut":null,"undoable":true})~");
    // Commands that are no edit themselves but push steps of their own are listed as undoable; a view
    // command is not.
    for (const auto& [id, undoable] : std::to_array<std::pair<const char*, bool>>(
             {{"command.batch", true}, {"tool.place", true}, {"view.zoomIn", false}})) {
        const auto row = std::ranges::find_if(list, [&](const Json& r) { return r["id"] == id; });
        ASSERT_NE(row, list.end()) << id;
        EXPECT_EQ((*row)["undoable"], undoable) << id;
    }
}

// The tab methods read and act on the tab named, whichever is current; a tab no open tab has is
// refused as no document while another is current.
TEST(ControlTabMethods, ANamedTabAnswersForItselfWhileAnotherIsCurrent) {
    // The rectangle is added before the document is moved into a tab, and its id is kept for
    // asking the engine about it later.
    Document second = new_empty_document("Second");
    const NodeId rect = test::add_rect(second, 0, 0, 10, 10);
    Engine e = engine_new_with_document(new_empty_document("First"));
    engine_add_tab(e, engine_tab_new(std::move(second), std::nullopt, *e.context().services()));
    // Makes First the current tab, so that the calls below name a tab that is not on show.
    engine_show_tab(e, 0);
    const TabId named = e.tabs()[1].id;
    auto inspected = control_tab_method(e, named, "document.inspect", Json::object());
    ASSERT_TRUE(inspected) << inspected.error();
    EXPECT_EQ((*inspected)["name"], "Second");
    auto node = control_tab_method(e, named, "node.get", Json{{"id", rect}});
    ASSERT_TRUE(node) << node.error();
    EXPECT_EQ((*node)["id"], rect);
    // The point (5, 5) lies inside the rectangle, which covers 0 to 10 on both axes, so the click
    // has to select it.
    auto clicked = control_tab_method(e, named, "ui.pointer", Json{{"x", 5}, {"y", 5}});
    ASSERT_TRUE(clicked) << clicked.error();
    EXPECT_EQ((*clicked)["selection"], Json::array({rect}));
    EXPECT_EQ(e.tabs()[1].selection, std::vector<NodeId>{rect});
    // The selection belongs to the tab. The click must reach the named one only and must not make
    // it current.
    EXPECT_TRUE(e.tabs()[0].selection.empty());
    EXPECT_EQ(engine_current_index(e), 0u);
    // The plain form answers for the current tab.
    auto current = control_engine_method(e, "document.inspect", Json::object());
    ASSERT_TRUE(current);
    EXPECT_EQ((*current)["name"], "First");

    // An id that neither of the two tabs has, standing for a tab that was closed.
    const TabId gone = 999;
    // Inspecting still succeeds without a document and reports a count of 0, whereas node.get and
    // ui.pointer need one and return an error.
    EXPECT_EQ(control_tab_method(e, gone, "document.inspect", Json::object()), Json({{"documents", 0}}));
    EXPECT_EQ(control_tab_method(e, gone, "node.get", Json{{"id", rect}}).error(), "no open document");
    EXPECT_EQ(control_tab_method(e, gone, "ui.pointer", Json{{"x", 5}, {"y", 5}}).error(), "no open document");
    // engine.execute is not among the tab methods, so it is unknown here even for a tab that is
    // open.
    EXPECT_EQ(control_tab_method(e, named, "engine.execute", Json::object()).error(), "unknown method `engine.execute`");
    EXPECT_EQ(engine_current_index(e), 0u);
}

#ifdef ZELTO_RUN_PATH
TEST(ZeltoRun, AnswersEachLineThroughAPipe) {
    const std::string in = zelto::test::scratch_dir() + "zelto_run_in.txt";
    {
        // The inner block closes the stream, so the whole file is written before the runner reads
        // it. Binary mode keeps LF and CRLF as they are on every platform.
        std::ofstream f(in, std::ios::binary);
        // Seven lines go in and four replies come out: the three empty ones are skipped, and the
        // broken {oops gets an answer without ending the session.
        f << "\n\n\n"
          << R"({"id":1,"method":"engine.execute","params":{"command":"plugins.runLast"}})" << "\n"
          << "{oops\n"
          << R"({"id":2,"method":"engine.commands"})" << "\n"
          << R"({"id":3,"method":"window.list"})" << "\r\n";
    }
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(run.out.ends_with('\n')) << run.out;
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 tests for a prefix. The reason after the colon is left open, and so
    // are the row contents in the reply to engine.commands.
    EXPECT_EQ(lines[0].rfind(R"({"error":"command `plugins.runLast` is not available right now: )", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind(R"({"error":"bad JSON: )", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(R"({"id":2,"ok":true,"result":[{"id":")", 0), 0u) << lines[2];
    // The runner answers this name as unknown, and the CR before the LF does no harm.
    EXPECT_EQ(lines[3], R"({"error":"unknown method `window.list`","id":3,"ok":false})");
}

// Lines that would end a socket's connection are answered by the runner, and the session and its
// document go on: bytes that are not UTF-8 in a string, and lines past the limit, ended or not.
TEST(ZeltoRun, AnswersLinesThatAreNotUtf8OrTooLargeAndGoesOn) {
    const std::string in = zelto::test::scratch_dir() + "zelto_run_bad_lines.txt";
    const std::string create =
        R"({"id":1,"method":"engine.execute","params":{"command":"shape.rectangle","params":{"width":10,"height":10}}})";
    const std::string count = R"({"id":2,"method":"document.inspect","params":{}})";
    {
        std::ofstream f(in, std::ios::binary);
        // Six lines, each of which must get one reply in the same order. The bad ones stand
        // between the command that makes a rectangle and the request that looks for it.
        f << create << "\n"
          << "{\"id\":9,\"method\":\"engine.execute\",\"params\":{\"command\":\"object.rename\",\"params\":{\"name\":\"\xff\xfe\"}}}\n"
          << std::string(kControlMaxLine + 1, ' ') << "\n"
          << count << "\n"
          << "\xff\n"
          << std::string(kControlMaxLine + 70000, '[');  // past the limit and never ended
    }
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    // Removed before the checks, because a failed ASSERT leaves the test at once and the file is
    // larger than two full lines.
    std::filesystem::remove(in);
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    ASSERT_EQ(lines.size(), 6u) << run.out.substr(0, 2000);
    // The id is null although the renaming line says 9: a line that is not UTF-8 is refused before
    // any member is read from it.
    const std::string not_utf8 = R"({"error":"bad request: the line is not valid UTF-8","id":null,"ok":false})";
    const std::string too_large = R"({"error":"message too large","id":null,"ok":false})";
    EXPECT_EQ(json_parse(lines[0])["ok"], true) << lines[0];
    EXPECT_EQ(lines[1], not_utf8);
    EXPECT_EQ(lines[2], too_large);
    // The rectangle made before the bad lines is still there.
    const Json inspected = json_parse(lines[3]);
    ASSERT_EQ(inspected["ok"], true) << lines[3];
    EXPECT_NE(lines[3].find("Rectangle"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[4], not_utf8);
    // The last line has no LF and runs 70000 bytes past the limit. It still gets exactly one
    // reply, and the program ends with status 0.
    EXPECT_EQ(lines[5], too_large);
}
#endif

}  // namespace
}  // namespace zelto
