// Prototyping and comments as a control-channel script: a click that navigates, an overlay at a
// manual offset, a delayed mouse-enter, a conditional on a variable with an else-if and an action
// inside a block, an expression evaluated, flows added and presented, each read back with
// node.get; then an anchored comment posted, answered, reacted to, resolved, listed with filters
// and sorts, opened with fit, its frame moved and its anchor deleted. Every edit is one undo step,
// and the runner answers the same lines the same way (message times aside: the clock moves on).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "script_steps.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

using namespace test::script_words;

// Drives an engine through one long table of commands, each with its arguments and an optional
// check of the reply or the document. Ids of created layers and of the comment thread are kept by
// name, and later steps refer to them, so the steps depend on their order. The lines sent and the
// replies received are recorded, and where the runner's path is defined they are replayed through
// that program and compared. Message times are stripped from both sides first.
const Json& interaction(const Json& layer, std::size_t i) { return layer.at("interactions").at(i); }

// Replies without the times of messages, which differ from one run to the next.
Json without_times(Json v) {
    // Goes down through objects and arrays, so the times are removed at any depth, also from
    // replies nested in a list of threads. Erasing a key that is absent does nothing, and other
    // values come back unchanged.
    if (v.is_object()) {
        v.erase("created");
        v.erase("edited");
        // Each child is moved out, cleaned and put back in its place, which avoids copying whole
        // subtrees.
        for (auto& [k, x] : v.items()) x = without_times(std::move(x));
    } else if (v.is_array()) {
        for (Json& x : v) x = without_times(std::move(x));
    }
    return v;
}

TEST(ProtoScript, APrototypeWiredAndCommentedThroughTheChannel) {
    // A name in braces, such as {home}, stands for the id recorded under that name by an earlier
    // step, so a step cannot move above the one that creates its layer. A path leads through
    // nested actions: [0,1,0] is action 0, its block 1, and action 0 inside that block.
    const std::vector<ScriptStep> steps = {
        {"variable.createCollection", with(R"({"name":"State","modes":["Default"]})"), nullptr},
        {"variable.create", with(R"({"collection":"State","name":"count","type":"number","values":{"Default":2}})"), nullptr},
        {"node.create", with(R"({"type":"frame","x":0,"y":0,"width":400,"height":300,"name":"Home"})"), made("home")},
        {"node.create", with(R"({"type":"frame","x":500,"y":0,"width":400,"height":300,"name":"Details"})"), made("details")},
        {"node.create", with(R"({"type":"frame","x":0,"y":400,"width":200,"height":100,"name":"Menu"})"), made("menu")},
        {"node.create", with(R"({"type":"rectangle","x":20,"y":20,"width":80,"height":40,"parent":{home},"name":"Button"})"),
         made("button")},
        {"proto.interaction.add", with(R"({"id":{button},"dest":{details}})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r, Json({{"index", 0}})); }},
        {"proto.interaction.add",
         with(R"({"id":{button},"trigger":{"type":"onPress"},"action":{"type":"openOverlay","dest":{menu},"position":"manual","offset":[250000,-3]}})"),
         nullptr},
        {"proto.interaction.add",
         with(R"({"id":{home},"trigger":{"type":"mouseEnter"},"delayMs":400,"action":{"type":"back"}})"), nullptr},
        {"proto.interaction.add",
         with(R"({"id":{details},"action":{"type":"conditional","blocks":[{"expression":"count >= 3","actions":[{"type":"setVariable","variable":"count","expression":"count - 1"}]},{"actions":[]}]}})"),
         nullptr},
        {"proto.conditional.addBlock", with(R"({"id":{details},"index":0,"path":[0],"expression":"count == 2"})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r, Json({{"block", 1}})); }},
        {"proto.action.add", with(R"({"id":{details},"index":0,"path":[0,1,0],"action":{"type":"navigate","dest":{home}}})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["path"], Json::array({0, 1, 0})); }},
        {"node.get", with(R"({"id":{button}})"),
         [](const Document&, const Json& r, Names& n) {
             // The interaction was added with just a layer and a destination, and still reads back
             // with an action that leads there.
             EXPECT_EQ(interaction(r, 0)["actions"][0]["dest"], n["details"]);
             // The horizontal offset was sent as 250000 and is held at 100000, while -3 is within
             // range and stays.
             EXPECT_EQ(interaction(r, 1)["actions"][0]["offset"], Json::array({100000, -3}));
         }},
        {"node.get", with(R"({"id":{home}})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(interaction(r, 0)["delay_ms"], 400); }},
        {"node.get", with(R"({"id":{details}})"),
         [](const Document&, const Json& r, Names& n) {
             const Json& blocks = interaction(r, 0)["actions"][0]["blocks"];
             // Two blocks came with the action and one was added later. The test stops here on a
             // wrong count, before the blocks are indexed.
             ASSERT_EQ(blocks.size(), 3u);
             // The action added at path [0,1,0] sits in the new block, the one testing count == 2.
             EXPECT_EQ(blocks[1]["actions"][0]["dest"], n["home"]);
             // The new block went in before the block without a condition, which stays last as the
             // else: a block after it could never be picked.
             EXPECT_FALSE(blocks[2].contains("condition"));
         }},
        {"proto.evaluate", with(R"({"expression":"count * 10"})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["value"]["value"], 20.0); }},
        {"proto.flow.add", with(R"({"start":{details},"name":"Checkout"})"), nullptr},
        {"proto.flow.add", with(R"({"start":{home}})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["name"], "Flow 2"); }},
        // The selected button's frame first; flows come after the selection.
        {"proto.present", with("{}"),
         [](const Document&, const Json& r, Names& n) { EXPECT_EQ(r["start"], n["home"]); }},
        {"select.set", with(R"({"ids":[]})"), nullptr},
        {"proto.present", with("{}"),
         [](const Document&, const Json& r, Names& n) { EXPECT_EQ(r["start"], n["details"]); }},
        {"comment.add", with(R"({"x":60,"y":40,"text":"Make this bigger","anchor":true,"author":"Ann"})"),
         [](const Document& d, const Json& r, Names& n) {
             // The thread's id is kept for the reply, reaction, resolve and open steps that
             // follow.
             n["thread"] = r["id"].get<NodeId>();
             // The point (60, 40) lies on the button, which spans 20 to 100 across and 20 to 60
             // down, yet the anchor is the frame around it.
             EXPECT_EQ(d.comments->back().anchor, n["home"]);
         }},
        {"comment.reply", with(R"({"id":{thread},"text":"On it","author":"Bob"})"), nullptr},
        {"comment.react", with(R"({"id":{thread},"emoji":"👍","author":"Bob"})"), nullptr},
        {"comment.resolve", with(R"({"id":{thread}})"), nullptr},
        {"comment.list", with(R"({"filter":"open"})"),
         [](const Document&, const Json& r, Names&) { EXPECT_TRUE(r["comments"].empty()); }},
        {"comment.list", with(R"({"filter":"resolved","sort":"page","query":"BIGGER","author":"Bob"})"),
         [](const Document&, const Json& r, Names& n) {
             // The search ignores case, since "BIGGER" finds "Make this bigger". Ann started the
             // thread, so the author filter also matches Bob, who replied.
             ASSERT_EQ(r["comments"].size(), 1u);
             EXPECT_EQ(r["comments"][0]["frame"], n["home"]);
             EXPECT_EQ(r["comments"][0]["reactions"][0]["users"], Json::array({"Bob"}));
         }},
        // Bob has read it already, so opening it changes only the view.
        {"comment.open", with(R"({"id":{thread},"view":"fit","author":"Bob"})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["frameName"], "Home"); }},
        {"transform.move", with(R"({"ids":[{home}],"dx":1000,"dy":0})"),
         [](const Document&, const Json&, Names&) {}},
        {"comment.list", with(R"({"query":"bigger"})"),
         [](const Document&, const Json& r, Names&) { EXPECT_EQ(r["comments"][0]["x"], 1060); }},
        {"edit.delete", with(R"({"ids":[{home}]})"),
         [](const Document& d, const Json&, Names&) {
             // Deleting the anchor frame keeps the comment and clears its link.
             EXPECT_EQ(d.comments->back().anchor, std::nullopt);
             // The comment stays where it was last shown: 60 plus the frame's move of 1000.
             EXPECT_EQ(d.comments->back().x, 1060);
         }},
        {"proto.present", with("{}"),
         [](const Document&, const Json& r, Names& n) { EXPECT_EQ(r["start"], n["details"]); }},
    };
    // The script works on this engine, so the engine is declared first and outlives it.
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    Names names;
    // Fills the script's lines and replies, which the replay below reads.
    test::run_script_steps(e, script, steps, names);
#ifdef ZELTO_RUN_PATH
    const std::string in = zelto::test::scratch_dir() + "proto_script_in.txt";
    {
        // The inner scope closes the file, so that its lines are all written out before the
        // program reads them. Binary mode keeps line ends the same on each platform.
        std::ofstream f(in, std::ios::binary);
        for (const std::string& l : script.lines()) f << l << "\n";
    }
    const testkit::ProgramOutput run = testkit::run_with_input(ZELTO_RUN_PATH, in);
    // Not fatal, so that a bad exit status still lets the replies be compared and show where the
    // runs part.
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> got = testkit::text_lines(run.out);
    // Stops the test on a missing or extra reply, since the loop uses one index for both lists.
    ASSERT_EQ(got.size(), script.replies().size());
    // Replies are compared as parsed values, which lets the times be dropped, and a mismatch
    // prints the command that caused it.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(without_times(json_parse(got[i])), without_times(json_parse(script.replies()[i]))) << script.lines()[i];
#endif
}

}  // namespace
}  // namespace zelto
