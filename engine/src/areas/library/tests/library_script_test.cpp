/*
 * Drives two library workflows from end to end through the headless runner, a separate process fed
 * one request per line. The whole input is written before any reply can be read, so each test
 * first runs commands in an in-process engine to learn the ids the runner will hand out. The steps
 * then go out in one batch and replies are matched to them by position, so inserting or removing a
 * step shifts the indices the checks use. Without ZELTO_RUN_PATH none of the tests are compiled.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "areas/files/tests/file_test_support.hpp"
#include "areas/library/library_updates.hpp"
#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::test {
namespace {

#ifdef ZELTO_RUN_PATH
using ScriptSteps = std::vector<std::pair<std::string, Json>>;

// The runner's reply lines to the steps, one `engine.execute` request each.
std::vector<std::string> run_script(const ScratchFolder& folder, const ScriptSteps& steps) {
    std::string in;
    // Request ids count from 1 and the returned lines from 0: the reply to request 8 is lines[7].
    // The newline ends each request, as the runner reads them line by line.
    for (std::size_t i = 0; i < steps.size(); ++i)
        in += execute_request(static_cast<int>(i) + 1, steps[i].first, steps[i].second) + "\n";
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, folder.write("in.txt", in));
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> lines = testkit::text_lines(run.out);
    // A function that returns a value can't use ASSERT, so a wrong count is recorded here and the
    // lines are still returned. Callers must assert the size again before they index by step.
    EXPECT_EQ(lines.size(), steps.size()) << run.out;
    return lines;
}

// The whole round through the headless runner, as a script would drive it: two kits published and
// saved, a file that places the first kit's card and badge, the kit published again with the card
// changed, the update listed and accepted, the file swapped to the second kit by name and the first kit
// removed.
TEST(LibraryScript, PublishPlaceUpdateSwapAndRemove) {
    ScratchFolder folder;
    const std::string kit = folder.path("kit.zelto"), kit2 = folder.path("kit2.zelto");
    // One shape serves all the layers of this test, so Card and Badge start out equal in size and
    // the later width of 200 is a real change to Card alone.
    const Json rect = json_parse(R"({"type":"rectangle","x":0,"y":0,"width":40,"height":30})");
    // Each new file gives its first layers the same ids, in process as in the runner.
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    // The creation order here must match the steps below: shape, its component, then dot and its
    // component. Another order would give the ids to other layers, and the scripted renames would
    // hit the wrong ones.
    const NodeId shape = (*probe.execute("node.create", rect))["id"].get<NodeId>();
    const NodeId card = (*probe.execute("component.create", Json{{"ids", {shape}}}))["id"].get<NodeId>();
    const NodeId dot = (*probe.execute("node.create", rect))["id"].get<NodeId>();
    const NodeId badge = (*probe.execute("component.create", Json{{"ids", {dot}}}))["id"].get<NodeId>();
    // Both kits publish "Card"; only the first also publishes "Badge", which the swap can't match.
    const auto kit_steps = [&](std::string_view name, const std::string& path) {
        // Both kits use the same shape and card ids, because each is a new file whose first two
        // objects are made in the same order. The ids don't clash, as each command acts on the
        // current tab.
        std::vector<std::pair<std::string, Json>> out{
            {"file.new", Json{{"name", name}}},
            {"node.create", rect},
            {"component.create", Json{{"ids", {shape}}}},
            {"object.rename", Json{{"ids", {card}}, {"name", "Card"}}},
        };
        // These three steps make the first kit 9 steps long and the second 6. In the first kit
        // publishing is therefore step 7, which is the index the version check uses below.
        if (name == "Kit")
            for (auto& s : std::vector<std::pair<std::string, Json>>{
                     {"node.create", rect},
                     {"component.create", Json{{"ids", {dot}}}},
                     {"object.rename", Json{{"ids", {badge}}, {"name", "Badge"}}},
                 })
                out.push_back(std::move(s));
        // Publishing comes before saving so that the file on disk already holds version 1 when
        // another file adds it by path.
        out.emplace_back("library.publish", Json::object());
        out.emplace_back("file.saveAs", Json{{"path", path}});
        return out;
    };
    // The runner starts with an untitled file of its own in tab 0.
    std::vector<std::pair<std::string, Json>> steps = kit_steps("Kit", kit);  // tab 1
    for (auto& s : kit_steps("Kit 2", kit2)) steps.push_back(std::move(s));  // tab 2
    // The kits fill steps 0 to 14, so with 15 steps so far this is 17: file.new is 15, library.add
    // is 16 and placing Card is 17.
    const std::size_t placed_at = steps.size() + 2;
    // Publishing acts on the current tab, so the script goes back to tab 1 to change Card, publish
    // and save over the same path, then returns to tab 3 before it asks for updates. The publish
    // is step 21, four after the first placing.
    for (auto& s : std::vector<std::pair<std::string, Json>>{
             {"file.new", Json{{"name", "App"}}},                                          // tab 3
             {"library.add", Json{{"path", kit}}},
             {"library.place", Json{{"library", "Kit"}, {"component", "Card"}, {"x", 100}, {"y", 100}}},
             {"library.place", Json{{"library", "Kit"}, {"component", "Badge"}, {"x", 300}, {"y", 100}}},
             {"doc.switch", Json{{"index", 1}}},
             {"node.set", Json{{"id", card}, {"props", Json{{"width", 200}}}}},
             {"library.publish", Json::object()},
             {"file.save", Json::object()},
             {"doc.switch", Json{{"index", 3}}},
         })
        steps.push_back(std::move(s));
    // This is 24, the index of the first library.list. The checks below count from it: updates at
    // 25 and 27, the accept at 26, the swap at 29, the removal at 30 and the final listings at 31
    // and 32.
    const std::size_t listed = steps.size();
    // The order matters: updates are read before and after the accept to see the count fall from 1
    // to 0, and the second kit has to be added before the swap can find it by name.
    for (auto& s : std::vector<std::pair<std::string, Json>>{
             {"library.list", Json::object()},
             {"library.updates", Json::object()},
             {"library.acceptUpdates", Json::object()},
             {"library.updates", Json::object()},
             {"library.add", Json{{"path", kit2}}},
             {"library.swap", Json{{"from", "Kit"}, {"to", "Kit 2"}}},
             {"library.remove", Json{{"id", "Kit"}}},
             {"library.list", Json::object()},
             {"component.list", Json::object()},
         })
        steps.push_back(std::move(s));
    const std::vector<std::string> lines = run_script(folder, steps);
    ASSERT_EQ(lines.size(), steps.size());
    // The auto return type copies the result out of the parsed reply, so it outlives the local. A
    // step that failed shows up with its command name and the raw line.
    auto result = [&](std::size_t i) {
        const Json r = json_parse(lines[i]);
        EXPECT_EQ(r["ok"], true) << steps[i].first << ": " << lines[i];
        return r["result"];
    };
    // Checks that every setup step succeeded before its values are used, so a broken step is
    // reported by name instead of as a puzzling mismatch later on.
    for (std::size_t i = 0; i < listed; ++i) (void)result(i);
    EXPECT_EQ(result(7)["version"], 1u);
    EXPECT_TRUE(result(placed_at).contains("id")) << lines[placed_at];
    EXPECT_TRUE(result(placed_at).contains("component")) << lines[placed_at];
    EXPECT_EQ(result(placed_at + 4)["version"], 2u) << "the changed card publishes version 2";

    const Json list = result(listed);
    // The file has seen version 1 while the kit now stands at version 2. One update is pending,
    // not two, because Badge was published again unchanged.
    ASSERT_EQ(list["libraries"].size(), 1u) << list.dump();
    EXPECT_EQ(list["libraries"][0]["name"], "Kit");
    EXPECT_EQ(list["libraries"][0]["version"], 2u);
    EXPECT_EQ(list["libraries"][0]["seenVersion"], 1u);
    EXPECT_EQ(list["libraries"][0]["updates"], 1u);
    const Json updates = result(listed + 1);
    EXPECT_EQ(updates["count"], 1u) << updates.dump();
    ASSERT_EQ(updates["libraries"].size(), 1u);
    EXPECT_EQ(updates["libraries"][0]["components"].size(), 1u) << updates.dump();
    // The accept counts the components it changed, which is Card alone; the second listing then
    // proves that the seen version caught up.
    EXPECT_EQ(result(listed + 2)["components"], 1u);
    EXPECT_EQ(result(listed + 3)["count"], 0u) << "nothing is left to accept";

    // The card moves to the second kit; the badge has no match there, so the first kit stays.
    const Json swapped = result(listed + 5);
    EXPECT_EQ(swapped["components"], 1u) << swapped.dump();
    EXPECT_EQ(swapped["unmatched"], Json::array({"component Badge"})) << swapped.dump();
    EXPECT_EQ(swapped["removed"], false) << swapped.dump();
    // The key "removed" has two forms in these replies: the swap gives false when the old library
    // has to stay, and the removal gives a string.
    EXPECT_EQ(result(listed + 6)["removed"].is_string(), true) << lines[listed + 6];
    const Json after = result(listed + 7);
    ASSERT_EQ(after["libraries"].size(), 1u) << after.dump();
    EXPECT_EQ(after["libraries"][0]["name"], "Kit 2");
    // The second kit's card and the first kit's badge, still in use, are the copies left.
    const Json comps = result(listed + 8);
    // Removing a library takes it off the list but leaves the copies that are still placed. Each
    // has one instance and no page, since a copy from a library doesn't sit on a page of this
    // file.
    ASSERT_EQ(comps.size(), 2u) << comps.dump();
    for (const Json& c : comps) {
        EXPECT_EQ(c["instances"], 1u) << c.dump();
        EXPECT_TRUE(c["page"].is_null()) << c.dump();
    }
    // The labels are compared as a set so that the test doesn't depend on the order of the
    // listing.
    std::set<std::string> labels;
    for (const Json& c : comps) labels.insert(c["label"].get<std::string>());
    EXPECT_EQ(labels, (std::set<std::string>{"Badge", "Card"}));
}

// A kit with a style bound to a variable is published and saved; a new file enables it, places its
// card twice and imports it (one copy, with the style and the variable), is refused edits of the
// copies, and reads a file one byte over the size cap, a folder and a pipe as bad libraries.
TEST(LibraryScript, PlaceImportRefusedEditsAndBadLibraryFiles) {
    ScratchFolder folder;
    const std::string kit = folder.path("kit.zelto"), big = folder.path("big.zelto"), fifo = folder.path("pipe.zelto");
    {
        // Setting the length makes a file one byte past the cap without using the disk space, so
        // the size check can be tested at its edge.
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kLibraryFileCap) + 1), 0) << "sparse: no byte is written";
        ::close(fd);
    }
    // Opening a pipe for reading normally blocks until something opens it for writing. Nothing
    // does here, so the runner would hang if it didn't check the file type first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Json rect = json_parse(R"({"type":"rectangle","x":0,"y":0,"width":40,"height":30,"props":{"fills":["#00FF00"]}})");
    // Layer ids are the same in process and in the runner (which starts with an untitled file of its
    // own): probes learn them.
    const auto probe_run = [&](Engine& probe, const ScriptSteps& steps) {
        // Returns the result of the last step alone, so callers end their list with the command
        // whose id they need. It throws on failure because ASSERT can't be used in a lambda that
        // returns a value.
        Json last;
        for (const auto& [command, params] : steps) {
            auto r = probe.execute(command, params);
            if (!r) throw std::runtime_error(command + ": " + cmd_error_fmt(r.error()));
            last = *r;
        }
        return last;
    };
    Engine shapes;
    // The first file.new stands for the runner's own untitled file. The variable steps are left
    // out here, so this relies on layer ids not depending on them.
    const NodeId shape =
        probe_run(shapes, {{"file.new", Json::object()}, {"file.new", Json{{"name", "Kit"}}}, {"node.create", rect}})["id"].get<NodeId>();
    // The same engine goes on from the shape it just made, so this component gets the id it will
    // have in the script.
    const NodeId card = probe_run(shapes, {{"component.create", Json{{"ids", {shape}}}}})["id"].get<NodeId>();
    // The variable has to exist before the style can be bound to it, and the style takes its fill
    // from the shape before that becomes a component.
    ScriptSteps steps{
        {"file.new", Json{{"name", "Kit"}}},
        {"variable.createCollection", Json{{"name", "Theme"}, {"modes", {"Light"}}}},
        {"variable.create", Json{{"collection", "Theme"}, {"name", "Brand"}, {"type", "color"}, {"values", {{"Light", "#FF0000"}}}}},
        {"node.create", rect},
        {"style.create", Json{{"type", "fill"}, {"name", "Surface"}, {"from", shape}}},
        {"style.bind", Json{{"style", "Surface"}, {"field", "fill"}, {"variable", "Brand"}}},
        {"component.create", Json{{"ids", {shape}}}},
        {"object.rename", Json{{"ids", {card}}, {"name", "Card"}}},
        {"library.publish", Json::object()},
        {"file.saveAs", Json{{"path", kit}}},
        {"file.new", Json{{"name", "App"}}},
        {"library.add", Json{{"path", kit}}},
        {"library.place", Json{{"library", "Kit"}, {"component", "Card"}, {"x", 100}, {"y", 100}}},
    };
    // Positions in the list above, counted from 0: publish is 8, library.add is 11 and the first
    // place is 12. Later checks count on from placed.
    const std::size_t published = 8, added = 11, placed = 12;
    Engine probe;
    (void)probe.execute("file.new", Json::object());
    // Runs the steps so far for real, saving the kit to the same path the runner will save to, and
    // takes the local id that placing gave the copy. That id differs in role from card, which
    // names the component inside the kit.
    const NodeId copy = probe_run(probe, steps)["component"].get<NodeId>();
    // Placing goes by name and importing by the kit's own component id, yet both must arrive at
    // the same copy. The refused edits and bad files come before the listings, so these also prove
    // that the failures left nothing behind.
    for (auto& s : ScriptSteps{
             {"library.place", Json{{"library", "Kit"}, {"component", "Card"}, {"x", 300}, {"y", 100}}},
             {"library.import", Json{{"library", "Kit"}, {"component", card}}},
             {"node.set", Json{{"id", copy}, {"props", {{"name", "Mine"}}}}},
             {"variable.set", Json{{"variable", "Brand"}, {"mode", "Light"}, {"value", "#0000FF"}}},
             {"library.add", Json{{"path", big}}},
             {"library.add", Json{{"path", folder.dir.string()}}},
             {"library.add", Json{{"path", fifo}}},
             {"library.list", Json::object()},
             {"component.list", Json::object()},
             {"style.list", Json::object()},
             {"variable.list", Json::object()},
         })
        steps.push_back(std::move(s));
    const std::vector<std::string> lines = run_script(folder, steps);
    ASSERT_EQ(lines.size(), steps.size());
    const auto reply = [&](std::size_t i) { return json_parse(lines.at(i)); };
    const auto result = [&](std::size_t i) {
        EXPECT_EQ(reply(i)["ok"], true) << steps[i].first << ": " << lines[i];
        return reply(i)["result"];
    };
    // The mirror of result: the step must have failed, and its message is returned for an exact
    // comparison.
    const auto error = [&](std::size_t i) {
        EXPECT_EQ(reply(i)["ok"], false) << steps[i].first << ": " << lines[i];
        return reply(i)["error"].get<std::string>();
    };
    for (std::size_t i = 0; i <= placed; ++i) (void)result(i);
    const Json pub = result(published);
    EXPECT_EQ(pub["version"], 1u);
    EXPECT_EQ(pub["components"], 1u);
    EXPECT_EQ(pub["styles"], 1u);
    EXPECT_EQ(pub["collections"], 1u);
    EXPECT_EQ(pub["variables"], 1u);
    EXPECT_EQ(result(added)["components"][0]["name"], "Card");
    EXPECT_EQ(result(added)["styles"][0]["name"], "Surface");
    const Json first = result(placed);
    EXPECT_EQ(first["component"], copy);
    EXPECT_EQ(result(placed + 1)["component"], copy) << "the second place reuses the copy";
    EXPECT_EQ(result(placed + 2)["component"], copy) << "so does the import";
    // Both refusals share this text after the command name. The node is refused as a component
    // copy, the variable as part of a copied collection.
    const std::string refusal = "is not available right now: library components, styles and variables can't be edited "
                                "in this file: edit them in their library file and publish it";
    EXPECT_EQ(error(placed + 3), "command `node.set` " + refusal);
    EXPECT_EQ(error(placed + 4), "command `variable.set` " + refusal);
    EXPECT_EQ(error(placed + 5), big + " is too large to use as a library (the limit is 1024 MB)");
    EXPECT_EQ(error(placed + 6), folder.dir.string() + " is not a file");
    EXPECT_EQ(error(placed + 7), fifo + " is not a file");
    const Json list = result(placed + 8);
    // Three failed adds later, the kit is still the one library listed.
    ASSERT_EQ(list["libraries"].size(), 1u) << list.dump();
    EXPECT_EQ(list["libraries"][0]["name"], "Kit");
    EXPECT_EQ(list["libraries"][0]["version"], 1u);
    const Json comps = result(placed + 9);
    ASSERT_EQ(comps.size(), 1u) << comps.dump();
    EXPECT_EQ(comps[0]["id"], copy);
    EXPECT_EQ(comps[0]["library"], "Kit");
    EXPECT_EQ(comps[0]["instances"], 2u);
    EXPECT_EQ(comps[0]["name"], "Card") << "the copy was not renamed";
    const Json styles = result(placed + 10);
    const Json variables = result(placed + 11);
    // One copy each of the style and of the variable it binds, which names the local copy.
    ASSERT_EQ(styles.size(), 1u) << styles.dump();
    EXPECT_EQ(styles[0]["name"], "Surface");
    ASSERT_EQ(variables["variables"].size(), 1u) << variables.dump();
    EXPECT_EQ(variables["collections"].size(), 1u) << variables.dump();
    EXPECT_EQ(variables["variables"][0]["name"], "Brand");
    // The binding is keyed by the property's path, here the color of the first fill. It must hold
    // the variable's id in this file, or the style would point at nothing here.
    EXPECT_EQ(styles[0]["bound"]["fills/0/color"], variables["variables"][0]["id"]);
}
#endif

}  // namespace
}  // namespace zelto::test
