// What a paste runs, decided from a fake clipboard: own copies, images (checked as outside input),
// comment links, SVG markup and plain text.
#include <gtest/gtest.h>

#include "fixtures/keys_fixture.hpp"
#include "zelto/base/base64.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/image_store.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "actions/paste.hpp"
#include "zelto/ui/state/shell_host.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "current_tab_steps.hpp"

namespace zelto::shell {
namespace {

using test::KeysFixture;

HostClipboardImage image_of(std::uint32_t w, std::uint32_t h, std::size_t bytes) {
    return {w, h, std::vector<std::uint8_t>(bytes, 200), {}};
}

TEST_F(KeysFixture, PasteDecisionFollowsWhatTheClipboardHolds) {
    const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    struct Case {
        const char* what;
        std::optional<std::string> clipboard;
        std::optional<std::string> event_text;
        std::string want_id;
        Json want_args;
    };
    tab().viewport.cx = 0;
    tab().viewport.cy = 0;
    tab().file = "/tmp/here.zelto";
    for (const auto& c : std::vector<Case>{
             {"foreign text, untrimmed", "  hello ", std::nullopt, "text.create",
              Json{{"text", "  hello "}, {"x", 0.0}, {"y", 0.0}}},
             {"event text when the host has none", std::nullopt, "from event", "text.create",
              Json{{"text", "from event"}, {"x", 0.0}, {"y", 0.0}}},
             {"comment link with spaces", "  zelto://comment/42 \n", std::nullopt, "comment.open",
              Json{{"link", "zelto://comment/42"}}},
             {"the link prefix before no thread id", "zelto://comment/42?x=1", std::nullopt, "text.create",
              Json{{"text", "zelto://comment/42?x=1"}, {"x", 0.0}, {"y", 0.0}}},
             {"comment link inside a sentence", "see zelto://comment/42", std::nullopt, "text.create",
              Json{{"text", "see zelto://comment/42"}, {"x", 0.0}, {"y", 0.0}}},
             {"SVG after an XML declaration", svg, std::nullopt, "file.import",
              Json{{"data", base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()))},
                   {"name", "Pasted SVG.svg"},
                   {"x", 0.0},
                   {"y", 0.0},
                   {"center", true}}},
             {"a capitalised tag is not SVG", "<SVG/>", std::nullopt, "text.create",
              Json{{"text", "<SVG/>"}, {"x", 0.0}, {"y", 0.0}}},
             {"a link to a layer selects it", " zelto://node/225\n", std::nullopt, "select.set",
              Json{{"ids", Json::array({225})}}},
             {"a layer link with more after the id is text", "zelto://node/225x", std::nullopt, "text.create",
              Json{{"text", "zelto://node/225x"}, {"x", 0.0}, {"y", 0.0}}},
             {"a link into this very file selects", "zelto://node/225?file=/tmp/here.zelto", std::nullopt, "select.set",
              Json{{"ids", Json::array({225})}}},
             {"a link into another file opens it", "zelto://node/9?file=/tmp/other%20one.zelto", std::nullopt,
              "file.open", Json{{"path", "/tmp/other one.zelto"}}},
             {"empty clipboard, empty event", "", "", "edit.paste", Json::object()},
             {"nothing at all", std::nullopt, std::nullopt, "edit.paste", Json::object()},
         }) {
        host->text = c.clipboard;
        const PasteCommand got = canvas_paste_command(main_window_frame(ui), c.event_text);
        EXPECT_EQ(got.id, c.want_id) << c.what;
        EXPECT_EQ(got.args, c.want_args) << c.what;
    }
}

// SVG markup another program offers only as an image (its own type) is imported as SVG text is.
TEST_F(KeysFixture, SvgOfferedAsAnImageIsImported) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    tab().viewport.cx = 0;
    tab().viewport.cy = 0;
    host->text = std::nullopt;
    host->image = HostClipboardImage{0, 0, {}, svg};
    const PasteCommand got = canvas_paste_command(main_window_frame(ui), std::nullopt);
    EXPECT_EQ(got.id, "file.import");
    EXPECT_EQ(got.args.value("name", ""), "Pasted SVG.svg");
    host->image.reset();
}

// A bare `edit.paste` from a caller waiting for its answer (the control channel) pastes what the canvas's
// paste would; with arguments it stays the engine's paste of the copied layers.
TEST_F(KeysFixture, ABareEditPastePastesWhatTheClipboardHolds) {
    const auto paste = [&](const Json& args) {
        const CmdResult r = shell_execute_answering(ui, 0, "edit.paste", args, nullptr);
        return r ? std::string("ok") : cmd_error_fmt(r.error());
    };
    EXPECT_EQ(paste(Json::object()), "command `edit.paste` is not available right now: the clipboard is empty");
    struct Case {
        const char* what;
        std::optional<std::string> text;
        std::optional<HostClipboardImage> image;
    };
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                            "<rect width=\"5\" height=\"5\" fill=\"#f00\"/></svg>";
    for (const Case& c : std::vector<Case>{
             {"SVG text", svg, std::nullopt},
             {"SVG offered as an image", std::nullopt, HostClipboardImage{0, 0, {}, svg}},
             {"an image", std::nullopt, image_of(3, 2, 24)},
         }) {
        host->text = c.text;
        host->image = c.image;
        const std::size_t before = page_children();
        EXPECT_EQ(paste(Json::object()), "ok") << c.what;
        EXPECT_EQ(page_children(), before + 1) << c.what;
    }
    host->text.reset();
    host->image.reset();
    // Copied layers: the own copy pastes them, and a paste with a place is the engine's.
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(ui.engine, {r});
    canvas_menu_action(main_window_frame(ui), "edit.copy");
    host->image = image_of(3, 2, 24);
    std::size_t before = page_children();
    EXPECT_EQ(paste(Json::object()), "ok");
    EXPECT_EQ(page_children(), before + 1);
    EXPECT_TRUE(doc_node(doc(), doc_node(doc(), page)->children.back())->is<RectangleKind>());
    // A copy over the channel leaves the system clipboard alone: its layers are what the paste takes.
    host->text = svg;
    before = page_children();
    engine_set_selection(ui.engine, {r});
    ASSERT_TRUE(shell_execute_answering(ui, 0, "edit.copy", Json::object(), nullptr));
    EXPECT_EQ(paste(Json::object()), "ok");
    EXPECT_EQ(page_children(), before + 1);
    EXPECT_TRUE(doc_node(doc(), doc_node(doc(), page)->children.back())->is<RectangleKind>());
    before = page_children();
    EXPECT_EQ(paste(Json{{"x", 500}, {"y", 500}}), "ok");
    EXPECT_TRUE(doc_node(doc(), doc_node(doc(), page)->children.back())->is<RectangleKind>());
    EXPECT_EQ(page_children(), before + 1);
    host->text.reset();
    host->image.reset();
}

// The clipboard's image read beside the loop: the bare paste parks, and its caller is answered once it came.
TEST_F(KeysFixture, ABareEditPasteWaitingForTheClipboardsImageAnswersOnceItCame) {
    host->image_later = true;
    host->image = image_of(4, 4, 64);
    std::vector<std::string> answers;
    const WholeAnswer answer = [&](UiState&, const CmdResult& r, const std::shared_ptr<const std::string>&) {
        answers.push_back(r ? std::string("ok") : cmd_error_fmt(r.error()));
    };
    EXPECT_TRUE(shell_parked(shell_execute_answering(ui, 0, "edit.paste", Json::object(), answer)));
    // One clipboard read at a time: a second paste meanwhile is refused, not lost.
    const CmdResult second = shell_execute_answering(ui, 0, "edit.paste", Json::object(), answer);
    ASSERT_FALSE(second);
    EXPECT_EQ(cmd_error_fmt(second.error()),
              "command `edit.paste` is not available right now: another paste is still reading the clipboard");
    shell_take_paste(main_window_frame(ui));
    EXPECT_TRUE(answers.empty()) << "answered before the image came";
    EXPECT_EQ(page_children(), 0u);
    host->image_ready = true;
    shell_take_paste(main_window_frame(ui));
    EXPECT_EQ(answers, std::vector<std::string>{"ok"});
    ASSERT_EQ(page_children(), 1u);
    EXPECT_EQ(node(doc_node(doc(), page)->children.back()).name, "Pasted image");
    host->image_later = false;
    host->image.reset();
}

TEST_F(KeysFixture, OwnCopyAndALostMarkerPasteTheEngineLayers) {
    NodeId r = add(RectangleKind{}, 0, 0, 10, 10);
    engine_set_selection(ui.engine, {r});
    canvas_menu_action(main_window_frame(ui), "edit.copy");
    ASSERT_TRUE(ui.clipboard_marker);
    // The clipboard holds the program's own copy: the engine pastes even with an image offered too.
    host->image = image_of(2, 2, 16);
    EXPECT_EQ(canvas_paste_command(main_window_frame(ui), std::nullopt).id, "edit.paste");
    // Another program's text, but the marker was lost while the engine holds layers.
    host->image.reset();
    host->text = "foreign";
    ui.clipboard_marker.reset();
    EXPECT_EQ(canvas_paste_command(main_window_frame(ui), std::nullopt).id, "edit.paste");
    // And the paste itself adds a copy.
    canvas_paste(main_window_frame(ui), std::nullopt);
    EXPECT_EQ(page_children(), 2u);
}

TEST_F(KeysFixture, ClipboardImagesAreCheckedAndCentredOnTheView) {
    tab().viewport.cx = 0;
    tab().viewport.cy = 0;
    host->image = image_of(101, 51, 4 * 101 * 51);
    const PasteCommand got = canvas_paste_command(main_window_frame(ui), std::nullopt);
    ASSERT_EQ(got.id, "file.import");
    EXPECT_EQ(got.args["name"], "Pasted image.png");
    EXPECT_EQ(got.args["x"], -51.0);
    EXPECT_EQ(got.args["y"], -26.0);
    auto png = image_base64_decode(got.args["data"].get<std::string>());
    ASSERT_TRUE(png);
    ASSERT_GT(png->size(), 8u);
    EXPECT_EQ((*png)[1], 'P');

    // Outside input: a buffer shorter than the size claims, or no pixels, counts as no image.
    struct Case {
        HostClipboardImage image;
        bool usable;
    };
    for (const auto& [image, usable] : std::vector<Case>{
             {image_of(3, 3, 36), true},
             {image_of(3, 3, 35), false},
             {image_of(0, 3, 0), false},
             {image_of(0xFFFFFFFFu, 0xFFFFFFFFu, 16), false},  // the claimed size would wrap 32 bits
             {image_of(70000, 1, 4 * 70000), false},           // too wide to draw: refused, not crashed
         })
        EXPECT_EQ(clipboard_image_png(image).has_value(), usable) << image.width << " x " << image.height;
    host->image = image_of(3, 3, 35);
    host->text = "text instead";
    EXPECT_EQ(canvas_paste_command(main_window_frame(ui), std::nullopt).id, "text.create");
}

TEST_F(KeysFixture, APasteWaitingForTheClipboardsImageGoesOnWithItsAnswer) {
    tab().viewport.cx = 0;
    tab().viewport.cy = 0;
    host->image_later = true;
    host->text = "asked with this";
    host->image = image_of(4, 4, 64);
    canvas_paste(main_window_frame(ui), std::nullopt);
    ASSERT_TRUE(ui.paste.has_value());
    EXPECT_EQ(page_children(), 0u) << "pasted before the image came";
    // A second paste while the read goes on is the same paste.
    canvas_paste(main_window_frame(ui), std::nullopt);
    EXPECT_EQ(host->image_reads, 1);
    shell_take_paste(main_window_frame(ui));
    EXPECT_EQ(page_children(), 0u) << "pasted without an answer";
    host->image_ready = true;
    shell_take_paste(main_window_frame(ui));
    EXPECT_FALSE(ui.paste.has_value());
    ASSERT_EQ(page_children(), 1u);
    EXPECT_EQ(node(doc_node(doc(), page)->children.back()).name, "Pasted image");

    // No usable image: the text weighed is the one the clipboard held when the paste was asked for.
    host->image = image_of(3, 3, 35);
    canvas_paste(main_window_frame(ui), std::nullopt);
    host->text = "changed meanwhile";
    host->image_ready = true;
    shell_take_paste(main_window_frame(ui));
    ASSERT_EQ(page_children(), 2u);
    const Node& made = node(doc_node(doc(), page)->children.back());
    const TextData* text = made.as<TextData>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characters, "asked with this");
}

}  // namespace
}  // namespace zelto::shell
