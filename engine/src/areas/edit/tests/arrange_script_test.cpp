// A control-channel script over pages, guides and arranging: each step is checked in process, is
// undone and redone exactly, and the runner answers the same lines through a pipe identically.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wiring/tests/control_script.hpp"
#include "engine_test_support.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {
namespace {

// The loop below reads `edits` first: a step with false is only executed, its check is skipped
// there, and its reply may be a refusal. `check` may be null, which leaves the `std::function`
// empty, so it is tested before the call.
struct Step {
    const char* command;
    const char* args;
    bool edits;
    std::function<void(const Engine&, const Json& result)> check;
};

// Boxes come in child order, so `b[1]` is the second rectangle created. The lookups are
// dereferenced unchecked: a tab must be open and the page's children must have bounds.
std::vector<Rect> boxes_of(const Engine& e) {
    const DocTab& tab = *e.active_tab();
    std::vector<Rect> out;
    for (NodeId id : doc_node(*tab.document, tab.page)->children)
        out.push_back(*doc_node_world_bounds(*tab.document, id));
    return out;
}

TEST(ArrangeScript, PagesGuidesAndArrangingStepByStep) {
    const std::vector<Step> steps = {
        {"page.add", "{}", true, [](const Engine& e, const Json& r) { EXPECT_EQ(e.active_tab()->page, r["id"]); }},
        {"page.add", R"({"name":"---"})", true, [](const Engine&, const Json& r) { EXPECT_EQ(r["divider"], true); }},
        {"guide.add", R"({"offset":"100"})", true, [](const Engine&, const Json& r) { EXPECT_EQ(r["index"], 0); }},
        {"guide.add", R"({"vertical":false,"offset":50})", true,
         [](const Engine&, const Json& r) { EXPECT_EQ(r["index"], 1); }},
        {"node.create", R"({"type":"rectangle","x":0,"y":0,"width":10,"height":10})", true, nullptr},
        {"node.create", R"({"type":"rectangle","x":30,"y":5,"width":20,"height":10})", true, nullptr},
        {"node.create", R"({"type":"rectangle","x":90,"y":20,"width":10,"height":10})", true, nullptr},
        {"select.all", "{}", false, nullptr},
        {"align.top", "{}", true,
         [](const Engine& e, const Json&) {
             for (const Rect& b : boxes_of(e)) EXPECT_EQ(b.y0, 0);
         }},
        {"distribute.horizontal", "{}", true,
         [](const Engine& e, const Json&) {
             const auto b = boxes_of(e);
             ASSERT_EQ(b.size(), 3u);
             // The boxes span 0 to 100 and are 10, 20 and 10 wide, which leaves 60 for two gaps of
             // 30: the middle one starts at 10 + 30 = 40.
             EXPECT_EQ(b[1].x0, 40);
         }},
        {"arrange.tidy", R"({"spacing":5})", true,
         [](const Engine& e, const Json&) {
             const auto b = boxes_of(e);
             // Starts are 25 apart: the widest box (20) plus the spacing (5). Packing the boxes by
             // their own widths would put the second at 15.
             EXPECT_EQ(b[1].x0, 25);
             EXPECT_EQ(b[2].x0, 50);
         }},
        {"arrange.back", R"({"ids":[]})", false, nullptr},
        {"page.list", "{}", false,
         [](const Engine&, const Json& r) {
             ASSERT_EQ(r.size(), 3u);
             EXPECT_EQ(r[1]["children"], 3);
             EXPECT_EQ(r[2]["divider"], true);
         }},
    };

    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    for (const Step& s : steps) {
        // Held before the command runs, as the undo must bring back exactly this document.
        const DocPtr before = e.active_tab()->document;
        const Json reply = script.execute(s.command, s.args);
        if (!s.edits) continue;
        ASSERT_EQ(reply["ok"], true) << s.command << ": " << script.replies().back();
        if (s.check) s.check(e, reply["result"]);
        script.expect_undo_redo(before, e.active_tab()->document, s.command);
        // Runs again on the redone document, still with the reply from the first run.
        if (s.check) s.check(e, reply["result"]);
    }
    // Non-editing steps: the refusal and the listing answer as checked here.
    const auto& replies = script.replies();
    // Second from the end is `arrange.back`, because it and `page.list` are the last two steps and
    // neither is undone or redone. A step added after them would shift this index and the id
    // below.
    EXPECT_EQ(replies.at(replies.size() - 2),
              fmt::format(R"~({{"error":"command `arrange` is not available right now: nothing is selected (pass `ids`)","id":{},"ok":false}})~",
                          script.last_id() - 1));
    steps.back().check(e, json_parse(replies.back())["result"]);
    script.expect_runner_agrees("arrange");
}

}  // namespace
}  // namespace zelto
