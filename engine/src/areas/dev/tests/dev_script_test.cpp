// Dev mode as a script drives it over the control channel: inspecting, hand-off lists, links,
// the playground, sections, ready-for-dev marks with their comparison, the focus view, the
// document summary, plugin.ui and auto-layout nudges; the headless runner answers the same lines
// the same way.
#include <gtest/gtest.h>

#include "wiring/tests/control_script.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {
namespace {

// One long session is sent line by line to an engine with an empty document, and each reply is
// checked before the next line is built from the ids it gave. The steps share that document and
// depend on their order: the card is coloured, given a link, marked ready, renamed, compared and
// resolved, and is then the first stop of the focus view. The second page, the undo history and
// the auto-layout row build on what is there by then. At the end the headless runner's answers are
// checked against the session.
TEST(DevScript, InspectHandOffCompareFocusAndNudge) {
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    // Unwraps a successful reply. A failed one is reported with its full text, but the test goes
    // on, so later failures may only follow from the first.
    auto result = [](const Json& reply) {
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        return reply["result"];
    };
    // Keeps the id as JSON text, which can be put straight into the next line's arguments.
    auto id_of = [&](const Json& reply) { return result(reply)["id"].dump(); };

    const std::string card = id_of(s.execute("node.create", R"({"type":"frame","name":"Card","width":200,"height":120,"props":{"fills":["#FF8000"]}})"));
    // The same fill in three notations: FF is 255 and 80 is 128, and that orange has a hue of 30
    // degrees at full saturation and half lightness.
    for (const auto& [format, want] : {std::pair{"hex", "#FF8000"}, std::pair{"rgb", "255, 128, 0"}, std::pair{"hsl", "30, 100%, 50%"}}) {
        const Json r = result(s.execute("inspect.properties", fmt::format(R"({{"id":{},"colorFormat":"{}"}})", card, format)));
        EXPECT_EQ(r["sections"][1]["rows"][0]["value"], want) << format;
    }
    // An export setting is what makes the card appear among the assets, with the kind "export".
    result(s.execute("node.set", fmt::format(R"({{"ids":[{}],"props":{{"exports":[{{"format":"png"}}]}}}})", card)));
    EXPECT_EQ(result(s.execute("inspect.assets", fmt::format(R"({{"ids":[{}]}})", card)))["assets"][0]["kind"], "export");

    const Json link = result(s.execute("devResource.add", fmt::format(R"({{"id":{},"url":"https://docs.example.com/card/"}})", card)));
    EXPECT_EQ(link["index"], 0);
    result(s.execute("devResource.edit", fmt::format(R"({{"id":{},"index":0,"name":"Card docs"}})", card)));
    EXPECT_EQ(result(s.execute("devResource.list", fmt::format(R"({{"id":{}}})", card)))[0]["name"], "Card docs");
    // No index is passed, so this removes the layer's links together; there is just the one.
    EXPECT_EQ(result(s.execute("devResource.remove", fmt::format(R"({{"id":{}}})", card)))["removed"], 1);

    const std::string button = id_of(s.execute("node.create", R"({"type":"component","name":"Button","x":400,"width":100,"height":40})"));
    result(s.execute("component.addProperty", fmt::format(R"({{"id":{},"name":"Label","type":"text","default":"OK"}})", button)));
    const Json tried = result(s.execute("component.playground", fmt::format(R"({{"id":{},"properties":{{"Label":"Go"}}}})", button)));
    EXPECT_EQ(tried["properties"][0]["value"], "Go");
    EXPECT_EQ(tried["width"], 100);

    const std::string section = id_of(s.execute("node.create", R"({"type":"section","name":"Flow","y":400,"width":500,"height":300})"));
    // The same line sent twice: the first hides the contents of the section, the second finds them
    // hidden and shows them again.
    EXPECT_EQ(result(s.execute("section.toggleContents", fmt::format(R"({{"ids":[{}]}})", section)))["hidden"], true);
    EXPECT_EQ(result(s.execute("section.toggleContents", fmt::format(R"({{"ids":[{}]}})", section)))["hidden"], false);

    result(s.execute("node.set", fmt::format(R"({{"ids":[{}],"props":{{"devStatus":"readyForDev"}}}})", card)));
    EXPECT_EQ(result(s.execute("inspect.readyForDev", "{}"))["items"].size(), 1u);
    // Renamed after the mark, so the comparison has one modified layer to report and there is a
    // change to resolve.
    result(s.execute("node.set", fmt::format(R"({{"ids":[{}],"props":{{"name":"Card v2"}}}})", card)));
    const Json cmp = result(s.execute("dev.compare", fmt::format(R"({{"id":{}}})", card)));
    EXPECT_EQ(cmp["changed"], true);
    EXPECT_EQ(cmp["modified"], 1);
    EXPECT_EQ(result(s.execute("dev.resolveChange", fmt::format(R"({{"ids":[{}],"reason":"renamed"}})", card)))["ids"].size(), 1u);

    const std::string page2 = id_of(s.execute("page.add", R"({"name":"Two"})"));
    // No parent or page is given; the frame lands on the page just added, as the focus step below
    // confirms.
    const std::string other = id_of(s.execute("node.create", R"({"type":"frame","name":"Other","width":50,"height":50})"));
    result(s.execute("node.set", fmt::format(R"({{"ids":[{}],"props":{{"devStatus":"readyForDev"}}}})", other)));
    // With nothing focused, "next" takes the first ready layer. The card is still on the list
    // after its change was resolved, and the second step crosses to the other page.
    EXPECT_EQ(result(s.execute("dev.focus", R"({"direction":"next"})"))["name"], "Card v2");
    const Json next = result(s.execute("dev.focus", R"({"direction":"next"})"));
    EXPECT_EQ(next["page"].dump(), page2);
    EXPECT_EQ(result(s.execute("dev.unfocus", "{}"))["focused"], false);

    const Json summary = result(s.request("document.inspect", R"({"depth":1})"));
    EXPECT_EQ(summary["pages"].size(), 2u);
    // The last edit was the node.set that marked "Other", and it heads the undo list: the focus
    // steps after it added nothing there.
    EXPECT_EQ(summary["history"]["undo"][0], "Set properties");
    EXPECT_TRUE(result(s.execute("plugin.ui", "{}")).is_null());

    const std::string row = id_of(s.execute("node.create", R"({"type":"frame","name":"Row","y":800,"width":300,"height":60,"props":{"layout":"horizontal"}})"));
    std::vector<std::string> kids;
    for (const char* name : {"A", "B", "C"})
        kids.push_back(id_of(s.execute("node.create", fmt::format(R"({{"type":"rectangle","name":"{}","parent":{},"width":40,"height":40}})", name, row))));
    // Inside an auto-layout row a nudge to the right changes the order of the children instead of
    // a position, so "A" goes behind "B".
    result(s.execute("transform.nudge", fmt::format(R"({{"ids":[{}],"dx":1}})", kids[0])));
    const Json order = result(s.request("node.get", fmt::format(R"({{"id":{},"depth":1}})", row)));
    EXPECT_EQ(order["children"][0]["name"], "B") << order.dump();
    // Has to stay last, so that the comparison covers the whole session.
    s.expect_runner_agrees("dev74");
}

}  // namespace
}  // namespace zelto
