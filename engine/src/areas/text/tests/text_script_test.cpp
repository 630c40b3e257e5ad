// A control-channel script over the text commands: editing a layer (typing, keys, word and line
// selection, a bold range, a list) ends as one undo step; then set, style, a preview and text on a
// path. The runner answers the same lines through a pipe identically.
#include <gtest/gtest.h>

#include "wiring/tests/control_script.hpp"
#include "engine_test_support.hpp"

namespace zelto {
namespace {

TEST(TextScript, EditingSettingStylingAndAPath) {
    Engine e = engine_new_with_document(new_empty_document("Untitled"));
    test::ControlScript script(e);
    // A reply without a result is recorded as a failure and read as a null Json, so a following
    // `at` on it throws.
    auto result = [&](std::string_view cmd, std::string_view params) {
        const Json r = script.execute(cmd, params);
        EXPECT_TRUE(r.contains("result")) << cmd << ": " << script.replies().back();
        return r.contains("result") ? r["result"] : Json();
    };
    // The layer is looked up in the current document at each call, because commands replace the
    // tab's document and a pointer kept from before may be stale.
    auto layer_text = [&](NodeId id) { return doc_node(*e.active_tab()->document, id)->as<TextData>(); };

    const NodeId id = result("text.create", R"({"text":"hello world","x":0,"y":0})").at("id").get<NodeId>();
    const std::size_t depth = e.active_tab()->undo.size();
    const DocPtr before_edit = e.active_tab()->document;
    // Caret 11 is the end of `hello world`, so the insert appends. The text then has 19
    // characters, with `second` at 13 to 19.
    result("text.edit.begin", fmt::format(R"({{"id":{},"caret":11}})", id));
    result("text.edit.insert", R"({"text":"!\nsecond"})");
    result("text.edit.key", R"({"key":"ArrowLeft","shift":true})");
    // The anchor stays at 19 while the caret goes to 18 and then to 13, the start of the second
    // paragraph, which selects `second`.
    result("text.edit.key", R"({"key":"Home","shift":true})");
    EXPECT_EQ(result("text.edit.selection", "{}").at("text"), "second");
    result("text.edit.selectWord", R"({"index":2})");
    EXPECT_EQ(result("text.edit.selection", "{}").at("text"), "hello");
    result("text.bold", "{}");
    // Index 14 lies inside the second paragraph, so the list applies to that paragraph alone.
    result("text.edit.selectLine", R"({"index":14})");
    EXPECT_EQ(result("text.edit.selection", "{}").at("text"), "second");
    result("text.bulletList", "{}");
    // End collapses the selection first; otherwise the newline would replace `second`. The new
    // paragraph inherits the bullet, and Tab takes its indent from 0 to 1.
    result("text.edit.key", R"({"key":"End"})");
    result("text.edit.insert", R"({"text":"\n"})");
    result("text.edit.key", R"({"key":"Tab"})");
    result("text.edit.insert", R"({"text":"deeper"})");
    result("text.edit.end", "{}");
    const TextData* t = layer_text(id);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->characters, "hello world!\nsecond\ndeeper");
    ASSERT_EQ(t->runs.size(), 1u);
    EXPECT_EQ(t->runs[0].end, 5u);
    EXPECT_EQ(t->runs[0].style.font_style, "Bold");
    // The records differ in list and indent, so they stay one per paragraph and do not fold into
    // one list value for the layer.
    EXPECT_EQ(t->paragraphs, (std::vector<ParaList>{{ListKind::none, 0}, {ListKind::bulleted, 0}, {ListKind::bulleted, 1}}));
    // Typing, bold and list changes all fall inside the session's gesture, so they add one undo
    // entry together.
    EXPECT_EQ(e.active_tab()->undo.size(), depth + 1);
    EXPECT_EQ(e.active_tab()->undo.back().label, "Edit text");
    script.expect_undo_redo(before_edit, e.active_tab()->document, "the whole edit");

    result("text.set", fmt::format(R"({{"ids":[{}],"characters":"Set by script"}})", id));
    result("text.style", fmt::format(R"({{"ids":[{}],"start":0,"end":3,"fontSize":30}})", id));
    EXPECT_EQ(layer_text(id)->runs.at(0).style.font_size, 30);
    EXPECT_EQ(result("text.preview", fmt::format(R"({{"command":"text.style","params":{{"ids":[{}],"fontSize":50}}}})", id)),
              json_parse(R"({"previewing":true})"));
    EXPECT_EQ(result("text.endPreview", "{}"), json_parse(R"({"ended":true})"));
    // The previewed size of 50 leaves no trace: the base is still 12.
    EXPECT_EQ(layer_text(id)->style.font_size, 12);

    const NodeId ellipse =
        result("shape.ellipse", R"({"x":100,"y":100,"width":200,"height":100})").at("id").get<NodeId>();
    // The text keeps its id and takes over the shape's outline, and the ellipse leaves the
    // document.
    EXPECT_EQ(result("text.onPath", fmt::format(R"({{"text":{},"path":{}}})", id, ellipse)).at("id").get<NodeId>(), id);
    ASSERT_TRUE(layer_text(id)->path);
    EXPECT_FALSE(doc_node(*e.active_tab()->document, ellipse));
    script.expect_runner_agrees("text");
}

}  // namespace
}  // namespace zelto
