// The widget render check: its limits, the kinds each property applies to, and what it rewrites.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "zelto/base/json.hpp"
#include "zelto/plugin/widget.hpp"

namespace zelto {
namespace {

// Wraps an empty layer `depth` times and then makes the result the root, so the tree is depth + 1
// layers deep. nested(15) gives 16 levels, which pass, and nested(16) gives 17, which don't: the
// root counts towards the limit.
std::string nested(int depth) {
    std::string s = "{}";
    for (int i = 0; i < depth; ++i) s = R"({"children":[)" + s + "]}";
    return R"({"root":)" + s + "}";
}

// The root is a layer too: flat(255) holds 256 layers and is accepted, flat(256) holds 257 and is
// refused. The children name no type, which the check accepts.
std::string flat(int children) {
    std::string list;
    for (int i = 0; i < children; ++i) list += (i ? "," : "") + std::string("{}");
    return R"({"root":{"children":[)" + list + "]}}";
}

// `chars` counts base64 characters, not decoded bytes. 1024 KB is 1,048,576 bytes and needs
// 349,526 groups of four, or 1,398,104 characters. Three characters more still pass; the fourth
// completes another group and is refused. Two images of 1,398,104 pass singly but decode to
// 2,097,156 bytes together, four above 2 MB.
std::string image(std::size_t chars, int count = 1) {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + fmt::format(R"({{"type":"image","data":"{}"}})", std::string(chars, 'A'));
    return R"({"root":{"children":[)" + list + "]}}";
}

TEST(PluginWidget, Refusals) {
    struct Case {
        std::string text;
        // The whole message, compared for equality; empty means the text must be accepted.
        std::string error;
    };
    // Most limits are probed at or just past their edge. The first text is only spaces, one byte
    // over 4 MB, and gets the size error rather than a parse error. The state is measured as JSON
    // text: `{"k":""}` takes 8 characters, so 16,376 more make exactly 16 KB. `bold` is refused on
    // a frame when true but passes when false.
    const Case cases[] = {
        {std::string(4'194'305, ' '), "the widget is larger than 4 MB"},
        {R"({"root":{"type":"text"}})", "widget: the root must be a frame"},
        {nested(15), ""},
        {nested(16), "widget: layers nest more than 16 deep"},
        {flat(255), ""},
        {flat(256), "widget: more than 256 layers"},
        {R"({"root":{"name":"  )" + std::string(65, 'n') + R"( "}})", "widget: name is longer than 64 characters"},
        {R"({"root":{"name":"a\u0007"}})", "widget: name contains control characters"},
        {R"({"root":{"target":"a b"}})", "widget: target `a b` must be 1–64 letters, digits, `.`, `-` or `_`"},
        {R"({"root":{"x":-4001}})", "widget: `x` must be a number from -4000 to 4000"},
        {R"({"root":{"opacity":1.5}})", "widget: `opacity` must be a number from 0 to 1"},
        {R"({"root":{"children":[{"type":"text","size":0.5}]}})", "widget: `size` must be a number from 1 to 256"},
        {R"({"root":{"strokeWeight":65}})", "widget: `strokeWeight` must be a number from 0 to 64"},
        {R"({"root":{"fill":"#12345"}})", "widget: `fill` must be a hex colour like #FF5A5F"},
        {R"({"root":{"stroke":"   #FFFFFF"}})", "widget: `stroke` must be a hex colour like #FF5A5F"},
        {R"({"root":{"children":[{"type":"rectangle","children":[{}]}]}})",
         "widget: `children` doesn't apply to a Rectangle layer"},
        {R"({"root":{"children":[{"type":"text","gap":2}]}})", "widget: `layout` doesn't apply to a Text layer"},
        {R"({"root":{"bold":true}})", "widget: `text` doesn't apply to a Frame layer"},
        {R"({"root":{"bold":false}})", ""},
        {R"({"root":{"children":[{"type":"ellipse","data":"AAAA"}]}})",
         "widget: `data` doesn't apply to a Ellipse layer"},
        {R"({"root":{"children":[{"type":"text","text":"a\nb"}]}})", ""},
        {R"({"root":{"children":[{"type":"text","text":"a\tb"}]}})", "widget: a text contains control characters"},
        {R"({"root":{"children":[{"type":"text","text":")" + std::string(1001, 't') + R"("}]}})",
         "widget: a text is longer than 1000 characters"},
        {R"({"root":{"children":[{"type":"image","data":"   "}]}})",
         "widget: an image needs `data` (base64) of at most 1024 KB"},
        {image(1'398'107), ""},
        {image(1'398'108), "widget: an image needs `data` (base64) of at most 1024 KB"},
        {image(1'398'104, 2), "widget: the images are larger than 2 MB together"},
        {R"({"state":{"":1},"root":{}})", "widget: a state key must be 1–128 characters without control characters"},
        {R"({"state":{"k":")" + std::string(16'380, 's') + R"("},"root":{}})", "widget: the state is larger than 16 KB"},
        {R"({"state":{"k":")" + std::string(16'376, 's') + R"("},"root":{}})", ""},
    };
    for (const Case& c : cases) {
        auto r = plugin_widget_validate(c.text);
        // Some texts run to megabytes, so failure messages show just the start.
        const std::string shown = c.text.substr(0, 80);
        if (c.error.empty()) {
            EXPECT_TRUE(r) << shown << ": " << r.error();
        } else {
            // Stops the test at the first text wrongly accepted, since there would be no error to
            // read below.
            ASSERT_FALSE(r) << shown;
            EXPECT_EQ(r.error(), c.error) << shown;
        }
    }
}

TEST(PluginWidget, ReaderErrorsAreWrapped) {
    // A missing root, an unknown type, a null name, a repeated key, a number given as a string,
    // and trailing text. Only the prefix is checked, so the rest of the wording may change.
    const std::string_view texts[] = {R"({})", R"({"root":{"type":"circle"}})", R"({"root":{"name":null}})",
                                      R"({"root":{},"root":{}})", R"({"root":{"x":"1"}})", R"({"root":{}} x)"};
    for (std::string_view t : texts) {
        auto r = plugin_widget_validate(t);
        ASSERT_FALSE(r) << t;
        EXPECT_TRUE(r.error().starts_with("widget: ")) << r.error();
    }
}

TEST(PluginWidget, NormalisesNamesAndColours) {
    // The unknown key `extra` is ignored, and null for `state` or `x` reads as absent, unlike a
    // null `name`, which is an error.
    auto r = plugin_widget_validate(
        R"({"state":null,"root":{"name":"  Card ","fill":"  #f80","stroke":"0000ff80","x":null,"extra":1,)"
        R"("children":[{"type":"text","text":" hi ","color":"#FFF","bold":true,"target":"go"}]}})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(r->state);
    EXPECT_EQ(r->root.name, "Card");
    // Short colours double each digit: f80 becomes FF8800.
    EXPECT_EQ(r->root.fill, "#FF8800");
    // The missing `#` is added and the eight-digit form keeps its last pair.
    EXPECT_EQ(r->root.stroke, "#0000FF80");
    EXPECT_FALSE(r->root.x);
    ASSERT_EQ(r->root.children.size(), 1u);
    const WidgetNode& t = r->root.children[0];
    EXPECT_EQ(t.type, WidgetKind::text);
    // Unlike a name, a text keeps its outer spaces.
    EXPECT_EQ(t.text, " hi ");
    EXPECT_EQ(t.color, "#FFFFFF");
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.target, "go");
    auto s = plugin_widget_validate(R"({"state":{"count":2},"root":{}})");
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->state->get(), json_parse(R"({"count":2})"));
}

}  // namespace
}  // namespace zelto
