// Plugin widgets: the layers a render tree becomes, what a document says about its widgets, and the
// widget commands run against a widget plugin written in C (skipped without clang for wasm32).
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "areas/dev/widget_build.hpp"
#include "areas/dev/widget_reads.hpp"
#include "areas/dev/widget_render.hpp"
#include "engine_test_support.hpp"
#include "wiring/tests/control_script.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/engine/routines/widget_keys.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/testkit/plugin_wat.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto {
namespace {

WidgetNode node_of(WidgetKind type) {
    WidgetNode n;
    n.type = type;
    return n;
}

TEST(WidgetLayerProps, EachNodeTypeGetsItsPropertyTable) {
    struct Case {
        const char* what;
        WidgetNode node;
        bool root;
        const char* want;
    };
    WidgetNode text = node_of(WidgetKind::text);
    WidgetNode wide_text = text;
    wide_text.width = 80;
    wide_text.color = "#112233";
    wide_text.bold = true;
    wide_text.size = 20;
    WidgetNode frame = node_of(WidgetKind::frame);
    WidgetNode laid = frame;
    laid.layout = WidgetLayout::vertical;
    laid.height = 30;
    WidgetNode stroked = node_of(WidgetKind::ellipse);
    stroked.stroke = "#FF0000";
    stroked.fill = "#00FF00";
    WidgetNode root = frame;
    root.width = 200;
    WidgetNode image = node_of(WidgetKind::image);
    image.radius = 4;
    const Case cases[] = {
        {"plain text", text, false, R"({"fontSize":14,"opacity":1,"textAutoResize":"widthAndHeight"})"},
        {"styled text with a width", wide_text, false,
         R"({"fills":["#112233"],"fontSize":20,"fontStyle":"Bold","opacity":1,"textAutoResize":"height"})"},
        {"frame without layout", frame, false, R"({"cornerRadius":0,"fills":[],"layout":null,"opacity":1})"},
        {"frame with layout", laid, false,
         R"({"cornerRadius":0,"crossAlign":"center","fills":[],"gap":0,"layout":"vertical","mainAlign":"min",)"
         R"("opacity":1,"padding":0,"sizingH":"hug","sizingV":"fixed"})"},
        {"stroked ellipse", stroked, false,
         R"({"fills":["#00FF00"],"opacity":1,"strokeWeight":1,"strokes":["#FF0000"]})"},
        {"the root loses strokes and takes the sizes it gives", root, true,
         R"({"cornerRadius":0,"fills":[],"layout":null,"opacity":1,"strokes":[],"width":200})"},
        {"image keeps its fill", image, false, R"({"cornerRadius":4,"opacity":1})"},
    };
    for (const Case& c : cases) EXPECT_EQ(widget_layer_props(c.node, c.root), json_parse(c.want)) << c.what;
}

struct WidgetLayers : test::EngineFixture {
    NodeId widget = 0;
    void SetUp() override {
        test::EngineFixture::SetUp();
        Document& d = doc_mut(tab());
        widget = *doc_create_node(d, tab().page, FrameKind{}, "Widget", 10, 20, 100, 100);
        Node& w = edit(widget);
        w.locked = true;
        w.plugin_data_mut()[kWidgetKey] = "demo";
        w.strokes_mut() = {doc_solid_paint(Color{1, 0, 0, 1})};
    }
    Document& d() { return doc_mut(tab()); }
    std::vector<NodeId> kids(NodeId id) { return node(id).children; }
};

std::string png_base64(std::uint32_t w, std::uint32_t h) { return base64_encode(test::png_header(w, h)); }

TEST_F(WidgetLayers, ARedrawReplacesTheChildrenAndResetsTheFrame) {
    WidgetRender r;
    r.state = JsonBox(json_parse(R"({"n": 1, "a": "b"})"));
    r.root.width = 150;
    WidgetNode button = node_of(WidgetKind::rectangle);
    button.target = "press";
    button.x = 5;
    WidgetNode box = node_of(WidgetKind::frame);
    WidgetNode label = node_of(WidgetKind::text);
    label.text = "Hi";
    label.target = "deep";
    box.children = {label};
    WidgetNode picture = node_of(WidgetKind::image);
    picture.data = "\n  " + png_base64(2, 3) + " \r\n";
    r.root.children = {button, box, picture};
    ASSERT_TRUE(widget_redraw(d(), widget, r));

    const Node& w = node(widget);
    EXPECT_FALSE(w.locked);
    EXPECT_EQ(w.name, "Widget") << "an unnamed root keeps the frame's name";
    EXPECT_TRUE(w.fills().empty());
    EXPECT_TRUE(w.strokes().empty()) << "a root without a stroke clears the frame's";
    EXPECT_EQ(w.width, 150);
    EXPECT_EQ(w.height, 100) << "a size the root doesn't give stays";
    EXPECT_EQ(w.transform.m[4], 10);
    EXPECT_EQ(w.plugin_data().at(kWidgetStateKey), R"({"a":"b","n":1})");
    const std::vector<NodeId> first = kids(widget);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(node(first[0]).name, "Rectangle");
    EXPECT_EQ(node(first[0]).transform.m[4], 5);
    EXPECT_EQ(node(first[0]).plugin_data().at(kWidgetTargetKey), "press");
    EXPECT_EQ(node(first[1]).name, "Frame");
    const NodeId text = kids(first[1]).at(0);
    EXPECT_EQ(node(text).as<TextData>()->characters, "Hi");
    EXPECT_EQ(node(first[2]).name, "Image");
    EXPECT_EQ(node(first[2]).width, 2) << "an image without a size takes its pixels'";
    EXPECT_EQ(node(first[2]).height, 3);
    ASSERT_EQ(node(first[2]).fills().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<ImagePaint>(node(first[2]).fills()[0].kind));
    EXPECT_EQ(widget_targets(doc(), widget), (std::vector<std::string>{"press", "deep"}));

    // Every redraw makes new layers; a named root renames the frame; no state keeps the text as it was.
    WidgetRender again = r;
    again.state.reset();
    again.root.name = "Renamed";
    ASSERT_TRUE(widget_redraw(d(), widget, again));
    const std::vector<NodeId> second = kids(widget);
    ASSERT_EQ(second.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(first[i], second[i]);
    EXPECT_EQ(doc_node(doc(), first[0]), nullptr);
    EXPECT_EQ(node(widget).name, "Renamed");
    EXPECT_EQ(node(widget).plugin_data().at(kWidgetStateKey), R"({"a":"b","n":1})");
}

TEST_F(WidgetLayers, ImageRefusals) {
    struct Case {
        const char* what;
        std::string data;
        const char* starts;
    };
    const std::vector<std::uint8_t> big(1'048'577, 0);
    const Case cases[] = {
        {"not base64", "@@@@", "invalid parameters for `widget.render`: an image's `data`: "},
        {"over 1 MiB", base64_encode(big), "invalid parameters for `widget.render`: an image is larger than 1024 KB"},
        {"no image", base64_encode(test::text_bytes("hello")),
         "invalid parameters for `widget.render`: not a valid Zelto file: unsupported image: "},
        {"4097 pixels wide", png_base64(4097, 1),
         "invalid parameters for `widget.render`: an image is larger than 4096 pixels on a side"},
    };
    for (const Case& c : cases) {
        WidgetRender r;
        WidgetNode picture = node_of(WidgetKind::image);
        picture.data = c.data;
        r.root.children = {picture};
        auto drawn = widget_redraw(d(), widget, r);
        ASSERT_FALSE(drawn) << c.what;
        EXPECT_TRUE(cmd_error_fmt(drawn.error()).starts_with(c.starts)) << c.what << ": " << cmd_error_fmt(drawn.error());
    }
    WidgetRender ok;
    WidgetNode picture = node_of(WidgetKind::image);
    picture.data = png_base64(4096, 4096);
    ok.root.children = {picture};
    EXPECT_TRUE(widget_redraw(d(), widget, ok)) << "4096 pixels a side pass";
}

TEST_F(WidgetLayers, StateReadsAsAnObjectOrNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> text;
        const char* want;
    };
    const Case cases[] = {
        {"no state", std::nullopt, "{}"},
        {"an object", R"({"n":2})", R"({"n":2})"},
        {"an array", "[1,2]", "{}"},
        {"not JSON", "{n", "{}"},
        {"16384 bytes", R"({"s":")" + std::string(16384 - 8, 'x') + R"("})", nullptr},
        {"16385 bytes", R"({"s":")" + std::string(16385 - 8, 'x') + R"("})", "{}"},
    };
    for (const Case& c : cases) {
        auto& data = edit(widget).plugin_data_mut();
        if (c.text) data[kWidgetStateKey] = *c.text;
        else data.erase(kWidgetStateKey);
        const Json got = widget_state(doc(), widget);
        if (c.want) EXPECT_EQ(got, json_parse(c.want)) << c.what;
        else EXPECT_EQ(got["s"].get<std::string>().size(), 16384u - 8) << c.what;
    }
    // Only frames are widgets.
    const NodeId rect = *doc_create_node(d(), tab().page, RectangleKind{}, "R", 0, 0, 10, 10);
    edit(rect).plugin_data_mut()[kWidgetKey] = "demo";
    EXPECT_EQ(run("widget.list")["widgets"].size(), 1u);
}

// A widget plugin: its output is the request it got. Without a click it draws the counter at its
// stored count; a click on "add" or "deep" counts one up, and the other targets misbehave as named.
constexpr const char* kWidgetC = R"(
#define IMPORT(n) __attribute__((import_module("zelto"), import_name(n)))
IMPORT("reply_read") int zelto_reply_read(char*, int);
IMPORT("set_output") void zelto_set_output(const char*, int);
IMPORT("widget_render") int zelto_widget_render(const char*, int);
IMPORT("call") int zelto_call(const char*, int, const char*, int);

static char input[16384];
static char out[8192];
static int at;

static int length(const char* s) { int n = 0; while (s[n]) ++n; return n; }
static int after(const char* hay, int n, int from, const char* needle) {
    int m = length(needle);
    for (int i = from; i + m <= n; ++i) {
        int j = 0;
        while (j < m && hay[i + j] == needle[j]) ++j;
        if (j == m) return i + m;
    }
    return -1;
}
static int is(const char* a, int an, const char* b) {
    if (an != length(b)) return 0;
    for (int i = 0; i < an; ++i) if (a[i] != b[i]) return 0;
    return 1;
}
static void put(const char* s) { while (*s) out[at++] = *s++; }
static void put_number(int v) {
    char digits[12];
    int n = 0;
    do { digits[n++] = (char)('0' + v % 10); v /= 10; } while (v);
    while (n) out[at++] = digits[--n];
}
static int call(const char* command, const char* params) {
    return zelto_call(command, length(command), params, length(params));
}
static int draw(int count, int with_state) {
    at = 0;
    put("{");
    if (with_state) { put("\"state\":{\"n\":"); put_number(count); put("},"); }
    put("\"root\":{\"type\":\"frame\",\"width\":120,\"height\":60,\"fill\":\"#f80\",\"children\":[");
    put("{\"type\":\"rectangle\",\"name\":\"Button\",\"target\":\"add\",\"width\":60,\"height\":40,\"fill\":\"#00ff00\"},");
    put("{\"type\":\"frame\",\"name\":\"Box\",\"x\":60,\"width\":60,\"height\":40,\"children\":[");
    put("{\"type\":\"text\",\"name\":\"Label\",\"target\":\"deep\",\"size\":20,\"text\":\""); put_number(count); put("\"}]}");
    static const char* const others[] = {"nothing", "delete", "trap", "edit", "keep", "bad"};
    for (int i = 0; i < 6; ++i) {
        put(",{\"type\":\"rectangle\",\"target\":\""); put(others[i]);
        put("\",\"x\":"); put_number(i * 20); put(",\"y\":45,\"width\":10,\"height\":10,\"fill\":\"#0000ff\"}");
    }
    put("]}}");
    return zelto_widget_render(out, at);
}

__attribute__((export_name("zelto_run"))) int zelto_run(int input_length) {
    (void)input_length;
    int n = zelto_reply_read(input, sizeof input);
    zelto_set_output(input, n);
#ifdef DRAWS_NOTHING
    return 0;
#endif
    int count = 0;
    int s = after(input, n, 0, "\"state\":{\"n\":");
    if (s >= 0) while (input[s] >= '0' && input[s] <= '9') count = count * 10 + (input[s++] - '0');
    int t = after(input, n, 0, "\"target\":\"");
    if (t < 0) return draw(count, 1);
    int e = t;
    while (e < n && input[e] != '"') ++e;
    const char* name = input + t;
    int len = e - t;
    if (is(name, len, "nothing")) return 0;
    if (is(name, len, "keep")) return draw(count, 0);
    if (is(name, len, "trap")) { draw(count + 1, 1); __builtin_trap(); }
    if (is(name, len, "bad")) return zelto_widget_render("{\"root\":{\"type\":\"text\"}}", 24) == 0 ? 0 : 7;
    if (is(name, len, "edit")) call("node.create", "{\"type\":\"rectangle\",\"name\":\"Made\",\"x\":500,\"y\":500}");
    if (is(name, len, "delete")) {
        int w = after(input, n, after(input, n, 0, "\"widget\":"), "\"id\":");
        at = 0;
        put("{\"ids\":[");
        while (input[w] >= '0' && input[w] <= '9') out[at++] = input[w++];
        put("]}");
        out[at] = 0;
        call("edit.delete", out);
    }
    return draw(count + 1, 1);
}
)";

constexpr const char* kCounterManifest =
    R"({"id": "counter", "name": "Counter", "version": "1", "main": "c.wasm", "api": 3, "widget": true,)"
    R"( "permissions": {"access": "write"}, "commands": [{"id": "draw", "label": "Draw"}]})";

struct WidgetCommands : test::EngineFixture {
    test::TempDir scratch{"zelto-widget"};

    // Installs the counter as `id`, built with `defines` first; false without the tools.
    bool install(std::string_view id, std::string_view defines = "", bool widget = true) {
        const auto bytes = test::plugin_c_build(scratch.path, id, std::string(defines) + kWidgetC);
        if (bytes.empty()) return false;
        Json manifest = json_parse(kCounterManifest);
        manifest["id"] = std::string(id);
        manifest["widget"] = widget;
        Json args = Json::object();
        args["manifest"] = manifest;
        args["wasm"] = base64_encode(bytes);
        run("plugin.import", args);
        return true;
    }
    NodeId child_named(NodeId parent, std::string_view name) {
        for (NodeId id : doc_subtree_ids(doc(), parent))
            if (node(id).name == name) return id;
        throw std::runtime_error(fmt::format("no layer {}", name));
    }
    std::string label_text(NodeId widget) { return node(child_named(widget, "Label")).as<TextData>()->characters; }
};

#define INSTALL_OR_SKIP(...) \
    if (!install(__VA_ARGS__)) GTEST_SKIP() << "clang can't build for wasm32 here"

TEST_F(WidgetCommands, InsertDrawsCentredAndIsOneUndoStep) {
    INSTALL_OR_SKIP("counter");
    EXPECT_EQ(run("widget.list"), json_parse(R"({"widgets": []})"));
    tab().viewport.cx = 333.3;
    tab().viewport.cy = 250.7;
    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();
    const Json out = run("widget.insert", Json{{"plugin", "counter"}});
    const NodeId widget = out["id"].get<NodeId>();
    EXPECT_EQ(out["plugin"], "counter");
    EXPECT_EQ(out["state"], json_parse(R"({"n": 0})"));
    EXPECT_EQ(out["targets"], json_parse(R"(["add", "deep", "nothing", "delete", "trap", "edit", "keep", "bad"])"));
    EXPECT_EQ(out["output"]["command"], "widget");
    EXPECT_EQ(out["output"]["params"], Json::object());
    EXPECT_EQ(out["output"]["widget"], json_parse(fmt::format(R"({{"id": {}, "state": {{}}, "event": null}})", widget)));
    EXPECT_GE(out["calls"].get<int>(), 3);
    EXPECT_GT(out["fuel"].get<double>(), 0);
    const Node& w = node(widget);
    EXPECT_EQ(w.name, "Counter");
    EXPECT_EQ(w.width, 120);
    EXPECT_EQ(w.transform.m[4], std::round(333.3 - 60));
    EXPECT_EQ(w.transform.m[5], std::round(250.7 - 30));
    EXPECT_EQ(w.parent, tab().page);
    EXPECT_EQ(tab().selection, std::vector<NodeId>{widget});
    EXPECT_EQ(label_text(widget), "0");
    const Json listed = run("widget.list")["widgets"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["page"], tab().page);
    EXPECT_EQ(listed[0]["name"], "Counter");
    ASSERT_EQ(tab().undo.size(), depth + 1);
    EXPECT_EQ(tab().undo.back().label, "Counter");
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
}

TEST_F(WidgetCommands, PositionsGivenIgnoredOrHalfGiven) {
    INSTALL_OR_SKIP("counter");
    tab().viewport.cx = 400;
    tab().viewport.cy = 300;
    struct Case {
        const char* args;
        double x, y;
    };
    const Case cases[] = {
        {R"({"plugin": "counter", "x": 10})", 10, 300},
        {R"({"plugin": "counter", "x": 10, "y": -20})", 10, -20},
        {R"({"plugin": "counter", "x": 1e8, "y": "far"})", 340, 270},
        {R"({"plugin": "counter", "y": 9999999})", 400, 9999999},
    };
    for (const Case& c : cases) {
        const NodeId id = run("widget.insert", json_parse(c.args))["id"].get<NodeId>();
        EXPECT_EQ(node(id).transform.m[4], c.x) << c.args;
        EXPECT_EQ(node(id).transform.m[5], c.y) << c.args;
    }
}

TEST_F(WidgetCommands, Refusals) {
    INSTALL_OR_SKIP("counter");
    ASSERT_TRUE(install("plain", "", false));
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    const NodeId plain = *doc_create_node(doc_mut(tab()), tab().page, RectangleKind{}, "R", 0, 0, 10, 10);
    struct Case {
        const char* command;
        std::string args;
        std::string want;
    };
    const Case cases[] = {
        {"widget.insert", "{}", "invalid parameters for `widget.insert`: `plugin` required (a widget plugin's id; see plugin.list)"},
        {"widget.insert", R"({"plugin": "nope"})", "invalid parameters for `widget.insert`: no plugin `nope` is installed"},
        {"widget.insert", R"({"plugin": "plain"})", "invalid parameters for `widget.insert`: Counter doesn't draw a widget"},
        {"widget.click", R"({"target": "add"})", "invalid parameters for `widget.click`: `id` required (a widget, or a layer in one)"},
        {"widget.click", R"({"id": -1, "target": "add"})", "invalid parameters for `widget.click`: `id` required (a widget, or a layer in one)"},
        {"widget.click", fmt::format(R"({{"id": {}}})", widget), "invalid parameters for `widget.click`: `target` required (see widget.list)"},
        {"widget.click", fmt::format(R"({{"id": {}, "target": "add"}})", plain),
         fmt::format("invalid parameters for `widget.click`: {} isn't a widget or inside one", plain)},
        {"widget.click", fmt::format(R"({{"id": "{}", "target": "zap"}})", widget),
         "invalid parameters for `widget.click`: the widget has no `zap` to click (it has: add, deep, nothing, delete, "
         "trap, edit, keep, bad)"},
    };
    for (const Case& c : cases) EXPECT_EQ(fail(c.command, json_parse(c.args)), c.want) << c.command << " " << c.args;
}

TEST_F(WidgetCommands, ClicksRedrawFromAnyLayerOfTheWidget) {
    INSTALL_OR_SKIP("counter");
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    const NodeId deep = child_named(widget, "Label");
    const std::size_t depth = tab().undo.size();
    const Json out = run("widget.click", Json{{"id", deep}, {"target", "deep"}});
    EXPECT_EQ(out["id"], widget) << "a layer deep inside clicks its widget";
    EXPECT_EQ(out["state"], json_parse(R"({"n": 1})"));
    EXPECT_EQ(out["output"]["widget"]["event"], json_parse(R"({"target": "deep"})"));
    EXPECT_EQ(out["output"]["widget"]["state"], json_parse(R"({"n": 0})"));
    EXPECT_EQ(label_text(widget), "1");
    EXPECT_NE(child_named(widget, "Label"), deep) << "the layers are new";
    run("widget.click", Json{{"id", widget}, {"target", "add"}});
    EXPECT_EQ(label_text(widget), "2");
    EXPECT_EQ(tab().undo.size(), depth + 2);

    // Keeping the state: the stored text stays byte for byte.
    edit(widget).plugin_data_mut()[kWidgetStateKey] = R"({ "n" : 2 })";
    run("widget.click", Json{{"id", widget}, {"target", "keep"}});
    EXPECT_EQ(node(widget).plugin_data().at(kWidgetStateKey), R"({ "n" : 2 })");
    EXPECT_EQ(label_text(widget), "2");

    // Drawing nothing leaves the widget as it was drawn.
    const DocPtr drawn = tab().document;
    EXPECT_EQ(run("widget.click", Json{{"id", widget}, {"target", "nothing"}})["state"], json_parse(R"({"n": 2})"));
    EXPECT_TRUE(engine_document_eq(*drawn, doc()));
}

TEST_F(WidgetCommands, AClickThatEditsIsOneStepAndAFailedOneTakesEverythingBack) {
    INSTALL_OR_SKIP("counter");
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    const DocPtr before = tab().document;
    const std::size_t depth = tab().undo.size();
    run("widget.click", Json{{"id", widget}, {"target", "edit"}});
    ASSERT_EQ(tab().undo.size(), depth + 1) << "the plugin's own command and the redraw are one step";
    EXPECT_EQ(tab().undo.back().label, "Counter");
    EXPECT_EQ(label_text(widget), "1");
    run("edit.undo");
    EXPECT_TRUE(engine_document_eq(*before, doc()));

    struct Case {
        const char* target;
        const char* starts;
    };
    const Case cases[] = {
        {"delete", "invalid parameters for `widget.render`: the widget was removed while its plugin ran"},
        {"trap", "Counter: the plugin crashed"},
        {"bad", "Counter: "},
    };
    for (const Case& c : cases) {
        const std::string error = fail("widget.click", Json{{"id", widget}, {"target", c.target}});
        EXPECT_TRUE(error.starts_with(c.starts)) << c.target << ": " << error;
        EXPECT_TRUE(engine_document_eq(*before, doc())) << c.target;
        EXPECT_EQ(tab().undo.size(), depth) << c.target;
    }
}

TEST_F(WidgetCommands, APluginThatDrawsNothingCantInsertButItsClicksSucceed) {
    INSTALL_OR_SKIP("blank", "#define DRAWS_NOTHING 1\n");
    const DocPtr before = tab().document;
    EXPECT_EQ(fail("widget.insert", Json{{"plugin", "blank"}}), "invalid parameters for `widget.insert`: Counter drew no widget");
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    // A widget of the plugin made by hand: a click answered without a drawing keeps it.
    Document& d = doc_mut(tab());
    const NodeId widget = *doc_create_node(d, tab().page, FrameKind{}, "Made", 0, 0, 50, 50);
    const NodeId button = *doc_create_node(d, widget, RectangleKind{}, "B", 0, 0, 10, 10);
    edit(widget).plugin_data_mut()[kWidgetKey] = "blank";
    edit(button).plugin_data_mut()[kWidgetTargetKey] = "add";
    EXPECT_EQ(run("widget.click", Json{{"id", button}, {"target", "add"}})["id"], widget);
    EXPECT_EQ(node(widget).children, std::vector<NodeId>{button});
    EXPECT_EQ(node(widget).name, "Made");
    EXPECT_EQ(node(button).plugin_data().at(kWidgetTargetKey), "add");
}

TEST_F(WidgetCommands, AClickOnACopyOfTheDocumentLeavesTheTabsAlone) {
    INSTALL_OR_SKIP("counter");
    const NodeId widget = run("widget.insert", Json{{"plugin", "counter"}})["id"].get<NodeId>();
    const DocPtr open = tab().document;
    auto clicked = widget_click_in_document(e, doc_document_clone(doc()), widget, "add");
    ASSERT_TRUE(clicked) << cmd_error_fmt(clicked.error());
    EXPECT_EQ(clicked->second["state"], json_parse(R"({"n": 1})"));
    EXPECT_EQ(widget_state(*clicked->first, widget), json_parse(R"({"n": 1})"));
    EXPECT_EQ(tab().document, open);
    EXPECT_EQ(widget_state(doc(), widget), json_parse(R"({"n": 0})"));
    auto missing = widget_click_in_document(e, doc_document_clone(doc()), widget, "zap");
    ASSERT_FALSE(missing);
}

// The same steps as a script would send them: the headless runner answers them alike.
TEST(WidgetScript, InsertClickListAndUndoThroughTheRunner) {
    test::TempDir scratch{"zelto-widget-script"};
    const auto bytes = test::plugin_c_build(scratch.path, "counter", kWidgetC);
    if (bytes.empty()) GTEST_SKIP() << "clang can't build for wasm32 here";
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript s(e);
    Json import = Json::object();
    import["manifest"] = json_parse(kCounterManifest);
    import["wasm"] = base64_encode(bytes);
    auto result = [](const Json& reply) {
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        return reply["result"];
    };
    result(s.execute("plugin.import", import.dump()));
    const Json inserted = result(s.execute("widget.insert", R"({"plugin": "counter", "x": 0, "y": 0})"));
    const std::string id = inserted["id"].dump();
    EXPECT_EQ(result(s.execute("widget.click", fmt::format(R"({{"id": {}, "target": "add"}})", id)))["state"]["n"], 1);
    EXPECT_EQ(result(s.execute("widget.list", "{}"))["widgets"][0]["state"]["n"], 1);
    EXPECT_EQ(result(s.execute("edit.undo", "{}"))["undone"], true);
    EXPECT_EQ(result(s.execute("widget.list", "{}"))["widgets"][0]["state"]["n"], 0);
    s.expect_runner_agrees("widget_script");
}

}  // namespace
}  // namespace zelto
