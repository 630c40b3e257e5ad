// The control channel's document summary, plugin.ui and the widget-data guard of the plugin host.
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/engine/control_requests.hpp"
#include "zelto/engine/engine.hpp"
#include "areas/dev/plugin_ui.hpp"

namespace zelto {
namespace {

using test::args_of;
using test::PageFixture;

// Checks the JSON answer of the document.inspect control request, the plugin.ui command on an
// engine without panels, and the recursive search for widget keys in plugin parameters. The
// fixture's helper sends the request through control_engine_method and throws on an error, so a
// refused request ends the test instead of passing for an empty answer. The summary test builds
// one document step by step, and its expectations rest on the edits, the undo and the selection
// made before them. The guard test needs only parsed JSON and no document.
struct Summary : PageFixture {
    Json inspect(const Json& params) {
        auto r = control_engine_method(e, "document.inspect", params);
        if (!r) throw std::runtime_error(r.error());
        return *r;
    }
};

TEST_F(Summary, DocumentInspectDescribesTheTab) {
    const NodeId frame = test::add_node(doc_mut(tab()), FrameKind{}, "F", 0, 0, 100, 100);
    const NodeId inner = test::add_node(doc_mut(tab()), FrameKind{}, "G", 0, 0, 50, 50, frame);
    rect(0, 0, 5, 5, inner);
    const NodeId other = *doc_add_page(doc_mut(tab()), "Two");
    test::add_node(doc_mut(tab()), FrameKind{}, "H", 0, 0, 10, 10, other);
    for (const char* type : {"StylePaint", "StyleText", "StyleEffect", "StyleGrid"}) {
        Style s;
        s.id = type;
        s.name = type;
        // StylePaint gets no kind here, so it relies on a default Style being a paint style.
        if (std::string_view(type) == "StyleText") s.kind = StyleText{};
        if (std::string_view(type) == "StyleEffect") s.kind = StyleEffect{};
        if (std::string_view(type) == "StyleGrid") s.kind = StyleGrid{};
        doc_mut(tab()).styles.mut().push_back(s);
    }
    // 25 renames less one undo leave 24 to undo and one to redo, so a list of 20 shows the cap and
    // not the number of edits.
    for (int i = 0; i < 25; ++i) run("node.set", args_of({{"ids", ids({frame})}, {"props", {{"name", fmt::format("N{}", i)}}}}));
    run("edit.undo");
    select({frame});

    const Json s = inspect(args_of({{"depth", 3}}));
    EXPECT_EQ(s["path"], nullptr) << "never saved";
    EXPECT_EQ(s["currentPage"], page);
    EXPECT_EQ(s["selection"], ids({frame}));
    EXPECT_EQ(s["history"]["redo"], 1);
    ASSERT_EQ(s["history"]["undo"].size(), 20u) << "the 20 newest titles";
    EXPECT_EQ(s["styles"], json_parse(R"([{"id":"StylePaint","name":"StylePaint","type":"paint"},
        {"id":"StyleText","name":"StyleText","type":"text"},{"id":"StyleEffect","name":"StyleEffect","type":"effect"},
        {"id":"StyleGrid","name":"StyleGrid","type":"grid"}])"));
    EXPECT_EQ(s["textEdit"], nullptr);
    EXPECT_EQ(s["variables"], 0);
    ASSERT_EQ(s["pages"].size(), 2u);
    EXPECT_TRUE(s["pages"][0].contains("children")) << "the current page is described";
    EXPECT_FALSE(s["pages"][1].contains("children")) << "other pages alone unless allPages";
    EXPECT_TRUE(inspect(args_of({{"depth", 3}, {"allPages", true}}))["pages"][1].contains("children"));
    // Depth 0 wins over allPages: even the current page then lists no children.
    const Json flat = inspect(args_of({{"depth", 0}, {"allPages", true}}));
    EXPECT_FALSE(flat["pages"][0].contains("children"));
    EXPECT_EQ(inspect(args_of({{"depth", "x"}})), inspect(args_of({{"depth", 8}}))) << "an unreadable depth means 8";
    // Replacing the engine drops the document, so this has to stay the last step.
    e = Engine{};
    EXPECT_EQ(inspect(Json::object()), (Json{{"documents", 0}}));
}

TEST(PluginUi, QueryWithoutPanelsAndTheGuard) {
    Engine e = engine_new_with_document(new_empty_document("Doc"));
    EXPECT_EQ(*e.execute("plugin.ui", Json::object()), nullptr);
    EXPECT_EQ(*e.execute("plugin.ui", args_of({{"id", "some.plugin"}})), nullptr);

    struct Case {
        const char* json;
        bool caught;
    };
    // A key counts when it begins with zelto.widget and sits directly in a pluginData object,
    // however deep in objects or arrays. So zelto.widgets is caught, while zelto.widge is one
    // letter short, and a string value or another parent key passes.
    for (const auto& [json, caught] : std::to_array<Case>({
             {R"({"props": {"pluginData": {"zelto.widget.state": "x"}}})", true},
             {R"({"pluginData": {"zelto.widgets": 1}})", true},
             {R"({"pluginData": {"zelto.widge": 1}})", false},
             {R"([{"a": [{"pluginData": {"zelto.widget": 1}}]}])", true},
             {R"({"pluginData": "zelto.widget"})", false},
             {R"({"other": {"zelto.widget": 1}})", false},
         }))
        EXPECT_EQ(plugin_params_touch_widget_data(json_parse(json), 0), caught) << json;
    // Past 64 levels the guard no longer looks inside, so it refuses.
    Json deep = Json{{"pluginData", Json{{"zelto.widget", 1}}}};
    for (int i = 0; i < 70; ++i) deep = Json{{"x", deep}};
    EXPECT_TRUE(plugin_params_touch_widget_data(deep, 0));
    Json deep_scalar = 1;
    // There is no widget key in here at all, so depth alone causes the refusal.
    for (int i = 0; i < 70; ++i) deep_scalar = Json::array({deep_scalar});
    EXPECT_TRUE(plugin_params_touch_widget_data(deep_scalar, 0));
    Json shallow = 1;
    // 60 levels stay below the limit, so the guard reaches the number and lets it pass.
    for (int i = 0; i < 60; ++i) shallow = Json::array({shallow});
    EXPECT_FALSE(plugin_params_touch_widget_data(shallow, 0));
}

}  // namespace
}  // namespace zelto
