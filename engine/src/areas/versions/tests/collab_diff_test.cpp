// `collab.diff`: what a live session would send after each kind of edit, against the last undo
// step or the last save, and its refusals; it leaves the document and both stacks as they were.
#include <gtest/gtest.h>

#include "areas/files/tests/file_test_support.hpp"
#include "zelto/codec/change_codec.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/engine/live_wiring.hpp"
#include "engine_test_support.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using test::args_of;

// Reads go to the active tab. Every comparison made through diff() also checks that the command
// only reads.
struct CollabDiffCommand : test::PageFixture {
    // The diff, with the tab's document and stacks checked unchanged by it.
    Json diff(const Json& args = Json::object()) {
        // Holding the pointers keeps the old documents alive, so an equal address afterwards means
        // the same document and not a new one in reused memory.
        const DocPtr before = tab().document;
        const std::size_t undo = tab().undo.size(), redo = tab().redo.size();
        // An empty stack has no last step to read, so the pointer stays null and the check on it
        // below is skipped.
        const DocPtr top = undo ? tab().undo.back().document : nullptr;
        Json out = run("collab.diff", args);
        EXPECT_EQ(tab().document, before);
        EXPECT_EQ(tab().undo.size(), undo);
        EXPECT_EQ(tab().redo.size(), redo);
        if (undo) {
            EXPECT_EQ(tab().undo.back().document, top);
        }
        EXPECT_EQ(out["count"], out["changes"].size());
        return out;
    }
    // "create", "set parent", "set position", "delete", "setDoc currentPage" ... in order.
    static std::vector<std::string> kinds(const Json& out) {
        // Each change is an object with one member: its key is the kind and its value the body. A
        // body whose `prop` is "position" under the key "set" gives "set position"; kinds other
        // than set and setDoc are listed by key alone.
        std::vector<std::string> k;
        for (const Json& c : out["changes"]) {
            const std::string kind = c.begin().key();
            const Json& body = c.begin().value();
            if (kind == "set") k.push_back("set " + body["prop"].get<std::string>());
            else if (kind == "setDoc") k.push_back("setDoc " + body["prop"].get<std::string>());
            else k.push_back(kind);
        }
        return k;
    }
};

TEST_F(CollabDiffCommand, EachEditGivesItsOwnChanges) {
    const NodeId a = rect(0, 0, 10, 10), b = rect(20, 0, 10, 10);
    using Kinds = std::vector<std::string>;
    struct Step {
        const char* what;
        std::function<void()> edit;
        Kinds want;
    };
    // The first step fills this in, and the reorder and the delete use it through their captures,
    // so the steps must run in the order listed.
    NodeId made = 0;
    // Framing two layers gives five changes: the frame's creation, then a parent and a position
    // for each layer, 1 + 2 x 2. The creation comes first because the new parents refer to it. A
    // reorder changes only the position of the layer that moved.
    const std::vector<Step> steps = {
        {"create", [&] { made = run("node.create", json_parse(R"({"type":"rectangle","x":5,"y":6,"width":7,"height":8})"))["id"]; },
         {"create"}},
        {"reorder", [&] { run("arrange.back", args_of({{"ids", ids({made})}})); }, {"set position"}},
        {"frame around two", [&] { run("object.frameSelection", args_of({{"ids", ids({a, b})}})); },
         {"create", "set parent", "set position", "set parent", "set position"}},
        {"delete", [&] { run("edit.delete", args_of({{"ids", ids({made})}})); }, {"delete"}},
        {"new page", [&] { run("page.add", args_of({{"name", "Two"}})); }, {"create"}},
    };
    for (const Step& s : steps) {
        s.edit();
        // With no argument the comparison is against the last undo step, so it shows the edit just
        // made and none of the earlier ones.
        const Json out = diff();
        Kinds got = kinds(out);
        EXPECT_EQ(got, s.want) << s.what << ": " << out["changes"].dump();
        // An empty list of changes counts as 2 bytes, so a real change must give more.
        EXPECT_GT(out["bytes"].get<std::uint64_t>(), 2u) << s.what;
    }
    // With a step to redo, the diff leaves both stacks as they are too.
    run("edit.undo");
    // Undoing the new page leaves the delete as the last undo step, which is why the next
    // comparison reports "delete" again.
    ASSERT_FALSE(tab().redo.empty());
    EXPECT_EQ(kinds(diff()), std::vector<std::string>{"delete"});
}

TEST_F(CollabDiffCommand, AgainstTheSaveAndTheRefusals) {
    test::ScratchFolder folder;
    auto empty = e.execute("collab.diff", Json::object());
    ASSERT_FALSE(empty);
    // Nothing has been edited by command yet, so there is no undo step to compare with.
    EXPECT_EQ(empty.error(), CmdError::unavailable("collab.diff", "nothing to undo"));
    run("file.saveAs", args_of({{"path", folder.path("plan")}}));
    const Json saved = diff(args_of({{"against", "saved"}}));
    // Right after saving, the design and the save are the same, so the list is empty and its size
    // is that of the two brackets.
    EXPECT_EQ(saved["count"], 0);
    EXPECT_EQ(saved["bytes"], 2);
    EXPECT_EQ(saved["changes"], Json::array());
    rect(0, 0, 5, 5);
    run("node.create", json_parse(R"({"type":"ellipse","x":1,"y":1,"width":3,"height":3})"));
    // The hand-placed layer and the created one both differ from the save; only the created one from the undo step.
    EXPECT_EQ(diff(args_of({{"against", "saved"}}))["count"], 2);
    EXPECT_EQ(diff()["count"], 1);
    // Naming "undo" gives the same count as leaving the argument out.
    EXPECT_EQ(diff(args_of({{"against", "undo"}}))["count"], 1);
    struct Case {
        Json against;
        const char* error;
    };
    // The word is matched exactly, capitals included, and anything but a string is refused by
    // type. The refused word is shown as quoted JSON, so a quote inside it appears with its
    // backslash.
    for (const auto& [against, error] : std::vector<Case>{
             {"Saved", R"(`against` is "undo" or "saved", not "Saved")"},
             {5, "`against` must be a string"},
             {"a\"b", R"(`against` is "undo" or "saved", not "a\"b")"},
         }) {
        auto r = e.execute("collab.diff", args_of({{"against", against}}));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), CmdError::invalid_params("collab.diff", error));
    }
    LiveSession live;
    // The session is tied to the tab by id; the design and the undo stack stay as they were, so
    // the refusal below is due to the session alone.
    live.tab = tab().id;
    engine_live(e).sessions[1] = std::move(live);
    auto r = e.execute("collab.diff", Json::object());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), CmdError::unavailable("collab.diff", "in a live session undo is per user: compare against \"saved\""));
    // Comparing with the save still works in a live session and finds the same two layers as
    // before.
    EXPECT_EQ(diff(args_of({{"against", "saved"}}))["count"], 2);
    // A new engine has no document open, and that is reported ahead of anything about undo.
    Engine bare;
    auto none = bare.execute("collab.diff", Json::object());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), CmdError::no_document());
}

#ifdef ZELTO_RUN_PATH
// The same edits through the headless runner, as a script drives it: each `collab.diff` reply is
// the one the engine gives in process, with the changes that edit makes.
TEST(CollabDiffScript, TheRunnerReportsEachEditsChanges) {
    // The probe runs each step while the script is being written. Its replies supply the layer ids
    // for later steps and the expected results.
    Engine probe;
    std::vector<std::pair<std::string, Json>> steps;
    std::vector<Json> want;
    // The command runs before it is moved into the list, and must, since the move empties both
    // arguments. A failed command is recorded as well and returns null.
    const auto step = [&](std::string command, Json params) {
        auto r = probe.execute(command, params);
        EXPECT_TRUE(r) << command;
        if (command == "collab.diff") want.push_back(r ? *r : Json());
        steps.emplace_back(std::move(command), std::move(params));
        return r ? *r : Json();
    };
    const auto rect = [&](int x) {
        return step("node.create", Json{{"type", "rectangle"}, {"x", x}, {"y", 0}, {"width", 10}, {"height", 10}})["id"];
    };
    // Both engines start with a new file, so the commands that follow hand out the same ids in
    // each. The ids taken from the probe are valid in the runner only for that reason.
    step("file.new", Json::object());
    // Three layers are created before the first comparison, but only the last one is newer than
    // the last undo step, so a single creation is expected.
    const Json a = rect(0), b = rect(20), c = rect(40);
    step("collab.diff", Json::object());
    step("arrange.back", Json{{"ids", Json::array({c})}});
    step("collab.diff", Json::object());
    step("object.frameSelection", Json{{"ids", Json::array({a, b})}});
    step("collab.diff", Json{{"against", "undo"}});
    step("edit.delete", Json{{"ids", Json::array({c})}});
    step("collab.diff", Json::object());
    step("page.add", Json{{"name", "Two"}});
    step("collab.diff", Json::object());
    std::string in;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Json line = Json::object();
        // Request ids count from 1, in the order of the steps.
        line["id"] = i + 1;
        line["method"] = "engine.execute";
        line["params"] = Json{{"command", steps[i].first}, {"params", steps[i].second}};
        in += line.dump() + "\n";
    }
    test::ScratchFolder folder;
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, folder.write("in.txt", in));
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    // There must be one reply line per request; stopping here keeps the loop below from reading
    // past the end.
    ASSERT_EQ(lines.size(), steps.size()) << run.out;
    std::vector<Json> got;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Json reply = json_parse(lines[i]);
        EXPECT_EQ(reply["ok"], true) << lines[i];
        if (steps[i].first == "collab.diff") got.push_back(reply["result"]);
    }
    // The replies are compared whole, ids and byte counts included. Both lists must be equal
    // before the indexed checks below can rely on their length.
    ASSERT_EQ(got, want);
    // These are the bare kinds, without the property: the frame's five changes show as one
    // creation and four sets.
    const std::vector<std::vector<std::string>> kinds = {
        {"create"}, {"set"}, {"create", "set", "set", "set", "set"}, {"delete"}, {"create"}};
    ASSERT_EQ(got.size(), kinds.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        std::vector<std::string> k;
        for (const Json& change : got[i]["changes"]) k.push_back(change.begin().key());
        EXPECT_EQ(k, kinds[i]) << got[i].dump();
        EXPECT_EQ(got[i]["count"], kinds[i].size());
        // A list of n changes needs two brackets and n - 1 commas, n + 1 bytes before any content.
        // For the frame's five changes that is 6, so the size must be above 6.
        EXPECT_GT(got[i]["bytes"].get<std::uint64_t>(), got[i]["count"].get<std::uint64_t>() + 1);
    }
    // The reorder sends the one moved layer's new key, the frame its own creation first.
    EXPECT_EQ(got[1]["changes"][0]["set"]["id"], c);
    EXPECT_EQ(got[1]["changes"][0]["set"]["prop"], "position");
    EXPECT_EQ(got[2]["changes"][1]["set"]["prop"], "parent");
    // The first layer's new parent is the id of the frame created one change earlier, so a
    // receiver applying the list in order already has it.
    EXPECT_EQ(got[2]["changes"][1]["set"]["value"], got[2]["changes"][0]["create"]["id"]);
    EXPECT_EQ(got[3]["changes"][0]["delete"]["id"], c);
    // A page is sent as a created node like any layer, told apart by its kind.
    EXPECT_EQ(got[4]["changes"][0]["create"]["kind"]["type"], "page");
}
#endif

}  // namespace
}  // namespace zelto
