// The version history driven through the headless runner as a script would: save a version, edit,
// preview it (edits refused), restore it in one undo step, rename, duplicate and delete versions.
#include <gtest/gtest.h>

#include "areas/files/tests/file_test_support.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

#ifdef ZELTO_RUN_PATH
// Sends a whole editing session to the headless runner as one input and checks the answers by
// position. Each step becomes one request line and gives one reply line, so reply i belongs to
// step i. Later steps rely on the state earlier ones leave: the restore adds a checkpoint that is
// deleted near the end, and the duplicate opens a tab that has to be left again. An engine in the
// test's own process first works out the layer id, because the input is complete before the runner
// starts and can't use its replies.
TEST(VersionScript, SavePreviewRestoreRenameDuplicateAndDelete) {
    test::ScratchFolder folder;
    // The first layer of the runner's new document gets the first free id, as in process.
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    // The same arguments go to the probe and to the runner, so both create the same first layer.
    const Json rect = json_parse(R"({"type":"rectangle","x":5,"y":6,"width":70,"height":80})");
    const NodeId id = (*probe.execute("node.create", rect))["id"].get<NodeId>();
    auto rename = [&](std::string_view name) { return Json{{"id", id}, {"props", Json{{"name", name}}}}; };
    // The numbers beside the steps are the reply indices used below; inserting a step moves all
    // the later ones. Step 8 adds a checkpoint at version index 1, and the undo in step 10 leaves
    // it in the history, so step 15 can delete it. Step 13 makes the duplicate in tab 2 current
    // with an empty history, so step 14 first goes back to tab 1, where the plan is.
    const std::vector<std::pair<std::string_view, Json>> steps = {
        {"file.new", Json{{"name", "Plan"}}},                                 // 0
        {"node.create", rect},                                                // 1
        {"file.saveVersion", Json{{"name", "First"}}},                        // 2
        {"node.set", rename("Changed")},                                      // 3
        {"version.preview", Json{{"index", 0}}},                              // 4
        {"node.set", rename("Refused")},                                      // 5
        {"version.list", Json::object()},                                     // 6
        {"version.exitPreview", Json::object()},                              // 7
        {"version.restore", Json{{"index", 0}}},                              // 8
        {"node.get", Json{{"id", id}}},                                       // 9
        {"edit.undo", Json::object()},                                        // 10
        {"node.get", Json{{"id", id}}},                                       // 11
        {"version.rename", Json{{"index", 0}, {"name", "Kept"}}},             // 12
        {"version.duplicate", Json{{"index", 0}}},                            // 13
        {"doc.switch", Json{{"index", 1}}},                                   // 14
        {"version.delete", Json{{"index", 1}}},                               // 15
        {"version.list", Json::object()},                                     // 16
    };
    std::string in;
    for (std::size_t i = 0; i < steps.size(); ++i)
        in += test::execute_request(static_cast<int>(i) + 1, steps[i].first, steps[i].second) + "\n";
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, folder.write("in.txt", in));
    // A refused command is an ordinary reply, so the runner still ends with status 0 although step
    // 5 fails.
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = testkit::text_lines(run.out);
    // This has to stop the test, because the helpers below index `lines` without checking.
    ASSERT_EQ(lines.size(), steps.size()) << run.out;
    auto reply = [&](std::size_t i) { return json_parse(lines[i]); };
    // For steps that should succeed: a failure is reported with its raw line. Step 5 is read
    // through `reply` because it is meant to fail.
    auto result = [&](std::size_t i) {
        const Json r = reply(i);
        EXPECT_EQ(r["ok"], true) << i << ": " << lines[i];
        return r["result"];
    };
    EXPECT_EQ(result(2)["name"], "First");
    EXPECT_EQ(result(2)["index"], 0);
    EXPECT_EQ(result(4)["name"], "First");
    EXPECT_EQ(reply(5)["ok"], false);
    EXPECT_EQ(reply(5)["error"],
              "command `node.set` is not available right now: you're viewing an earlier version: restore it or go "
              "back to the current version to edit");
    EXPECT_EQ(result(6)[0]["previewing"], true);
    EXPECT_EQ(result(7), json_parse(R"({"ended":true})"));
    EXPECT_EQ(result(8)["name"], "First");
    // Step 3 had renamed the layer to `Changed`, so the old name shows both that the restore
    // worked and that the refused rename of step 5 left nothing behind.
    EXPECT_EQ(result(9)["name"], "Rectangle") << "the version's design";
    EXPECT_EQ(result(11)["name"], "Changed") << "one undo brings the design back";
    EXPECT_EQ(result(12)["name"], "Kept");
    EXPECT_EQ(result(13), json_parse(R"({"index":2})"));
    const Json listed = result(16);
    // Of the saved version and the restore's checkpoint just the first is left, under the name
    // given in step 12.
    ASSERT_EQ(listed.size(), 1u) << listed.dump();
    EXPECT_EQ(listed[0]["name"], "Kept");
}
#endif

}  // namespace
}  // namespace zelto
