// Plugin widgets: the layers a render tree becomes and what a document says about its widgets. The
// widget commands are tested with the other plugin runs.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "areas/dev/widget_build.hpp"
#include "areas/dev/widget_reads.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/routines/widget_keys.hpp"
#include "zelto/testkit/image_bytes.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {
namespace {

// Sets the kind alone and leaves the other fields at their defaults, so a test names just the
// fields it is about.
WidgetNode node_of(WidgetKind type) {
    WidgetNode n;
    n.type = type;
    return n;
}

// Compares the whole property object, so an extra key fails as surely as a missing one. The
// difference matters: a size left out stays as it is on the frame, while an empty `strokes` list
// clears it.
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
    // A height but no width, so the two axes come out differently: `sizingH` is "hug" and
    // `sizingV` is "fixed". Gap, padding and alignment are left unset to show their defaults.
    WidgetNode laid = frame;
    laid.layout = WidgetLayout::vertical;
    laid.height = 30;
    // A stroke without a weight comes out as `strokeWeight` 1. An ellipse has no `cornerRadius` in
    // its table, unlike the frame and the image.
    WidgetNode stroked = node_of(WidgetKind::ellipse);
    stroked.stroke = "#FF0000";
    stroked.fill = "#00FF00";
    // Copied from the bare frame, so the root flag and the width account for the whole difference
    // from the case without layout: an empty `strokes` list, and a `width` with no `height`.
    WidgetNode root = frame;
    root.width = 200;
    // An image must get no `fills` key: its properties are applied after the picture has become
    // the layer's fill, and an empty list would replace it.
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

// A document with one widget frame on its first page, at (10, 20) and 100 by 100. `page` is
// initialised from `document`, so the two have to stay declared in this order.
struct WidgetLayers : ::testing::Test {
    Document document = doc_new_document("Doc");
    NodeId page = document.pages.front();
    NodeId widget = 0;
    void SetUp() override {
        widget = *doc_create_node(document, page, FrameKind{}, "Widget", 10, 20, 100, 100);
        Node& w = edit(widget);
        // The lock and the red stroke are there to be undone: the redraw test checks that both are
        // gone afterwards.
        w.locked = true;
        w.plugin_data_mut()[kWidgetKey] = "demo";
        w.strokes_mut() = {doc_solid_paint(Color{1, 0, 0, 1})};
    }
    Document& d() { return document; }
    const Document& doc() const { return document; }
    // Throws on a missing id, which gtest reports as a failure of the running test, so callers can
    // use the reference without a null check.
    const Node& node(NodeId id) const {
        const Node* n = doc_node(document, id);
        if (!n) throw std::runtime_error(fmt::format("missing node {}", id));
        return *n;
    }
    Node& edit(NodeId id) {
        Node* n = doc_node_mut_opt(document, id);
        if (!n) throw std::runtime_error(fmt::format("missing node {}", id));
        return *n;
    }
    // Returned by value, so a list taken before a redraw can still be compared once the redraw has
    // replaced the children.
    std::vector<NodeId> kids(NodeId id) const { return node(id).children; }
};

std::string png_base64(std::uint32_t w, std::uint32_t h) { return base64_encode(test::png_header(w, h)); }

TEST_F(WidgetLayers, ARedrawReplacesTheChildrenAndResetsTheFrame) {
    WidgetRender r;
    // Written with `n` first, yet the stored text expected below starts with `a`: the state is
    // kept as JSON written out again, not as the plugin's own text.
    r.state = JsonBox(json_parse(R"({"n": 1, "a": "b"})"));
    r.root.width = 150;
    WidgetNode button = node_of(WidgetKind::rectangle);
    button.target = "press";
    button.x = 5;
    WidgetNode box = node_of(WidgetKind::frame);
    // The label sits a level below the box, so its `deep` target shows that targets come from the
    // whole subtree and not just from the direct children.
    WidgetNode label = node_of(WidgetKind::text);
    label.text = "Hi";
    label.target = "deep";
    box.children = {label};
    WidgetNode picture = node_of(WidgetKind::image);
    picture.data = "\n  " + png_base64(2, 3) + " \r\n";
    r.root.children = {button, box, picture};
    ASSERT_TRUE(widget_redraw(d(), widget, r, engine_build_services()));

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
    ASSERT_TRUE(widget_redraw(d(), widget, again, engine_build_services()));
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
    // One byte past the limit of 1,048,576. The zeros are no image either, so the expected message
    // also shows that the size is checked before the bytes are read as a picture.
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
        // The cases share one document. A refused picture fails before its layer is inserted, so
        // the frame is left empty for the next case.
        auto drawn = widget_redraw(d(), widget, r, engine_build_services());
        ASSERT_FALSE(drawn) << c.what;
        EXPECT_TRUE(cmd_error_fmt(drawn.error()).starts_with(c.starts)) << c.what << ": " << cmd_error_fmt(drawn.error());
    }
    WidgetRender ok;
    WidgetNode picture = node_of(WidgetKind::image);
    // Exactly 4096 on both sides passes where 4097 by 1 is refused: the limit holds for each side,
    // not for the area, and includes its own value.
    picture.data = png_base64(4096, 4096);
    ok.root.children = {picture};
    EXPECT_TRUE(widget_redraw(d(), widget, ok, engine_build_services())) << "4096 pixels a side pass";
}

TEST_F(WidgetLayers, StateReadsAsAnObjectOrNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> text;
        // Null marks the state that is too long to spell out; the length of its `s` is checked
        // instead.
        const char* want;
    };
    // The text around the run of `x` takes 8 bytes, 6 before it and 2 after, so 16384 - 8 of them
    // make exactly 16384 bytes, the longest state still read. One more byte gives an empty object.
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
    const NodeId rect = *doc_create_node(d(), page, RectangleKind{}, "R", 0, 0, 10, 10);
    // Carries the same key as the widget, so the node's kind is the one thing that rules it out.
    edit(rect).plugin_data_mut()[kWidgetKey] = "demo";
    EXPECT_TRUE(widget_is(node(widget)));
    EXPECT_FALSE(widget_is(node(rect)));
    EXPECT_EQ(widget_plugin_of(doc(), rect), std::nullopt);
    EXPECT_EQ(widget_list_entry(doc(), widget)["page"], page);
}

}  // namespace
}  // namespace zelto
