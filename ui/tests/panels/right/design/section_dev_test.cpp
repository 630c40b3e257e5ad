// The section block's developer rows: which preset a selection marks, the shared note, the resolve
// arguments, and whole frames where the swatches, "Hide contents", "Resolve" and "Resize to fit" send
// their commands.
#include <gtest/gtest.h>

#include <string>

#include "panels/right/design/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "panels/right/design/layer/section_dev.hpp"
#include "zelto/ui/state/ui_engine.hpp"

namespace zelto::shell {
namespace {

// Checks the section rows in two ways: the first tests call the read functions directly on edited
// sections, and the later ones draw frames, press widgets and compare the last command in the
// engine's log. Every test starts with the two sections made in SetUp. A test that draws sets the
// selection and calls started and frame before it looks for a widget, since a widget can only be
// found once it is drawn. After a selection change it needs another frame for the same reason.
struct SectionDev : test::SectionFrames {
    NodeId s1 = 0, s2 = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        s1 = add(SectionKind{}, 0, 0, 300, 200);
        s2 = add(SectionKind{}, 400, 0, 300, 200);
        edit(s1).name = "One";
        edit(s2).name = "Two";
    }
    const Document& doc() { return *tab().document; }
    // Replaces the whole fill list with this one paint, so the paint is also the first fill, the
    // one the preset is read from.
    void fill(NodeId id, Paint p) { edit(id).set_fills({std::move(p)}); }
};

TEST_F(SectionDev, ThePresetMarkedFollowsTheSharedSolidFirstFill) {
    const NodeId both[] = {s1, s2};
    // This colour is the preset at index 2, so each expected 2 below means it was recognised.
    const Color red = *doc_parse_color_hex("#ffe0de");
    fill(s1, doc_solid_paint(red));
    fill(s2, doc_solid_paint(red));
    EXPECT_EQ(section_color_preset_marked(doc(), both), 2u) << "hex digits compared without case";
    Paint half = doc_solid_paint(red);
    half.opacity = 0.5f;
    fill(s2, half);
    EXPECT_EQ(section_color_preset_marked(doc(), both), 2u) << "opacity is not compared";
    // Starts as the same red and swaps only the kind, so the result shows that the paint's kind
    // decides whether there is a colour to compare.
    Paint image = doc_solid_paint(red);
    image.kind = ImagePaint{};
    fill(s2, image);
    EXPECT_EQ(section_shared_color(doc(), both), std::nullopt);
    EXPECT_EQ(section_color_preset_marked(doc(), both), std::nullopt) << "a colour and no colour are mixed";
    fill(s2, doc_solid_paint(*doc_parse_color_hex("#123456")));
    EXPECT_EQ(section_color_preset_marked(doc(), both), std::nullopt);
    // The missing id comes first so that the shared colour must be taken from the first layer
    // found, not from the first id.
    const NodeId missing_first[] = {NodeId{999999}, s1};
    EXPECT_EQ(section_color_preset_marked(doc(), missing_first), 2u) << "ids not held are skipped";
    edit(s1).set_fills({});
    const NodeId one[] = {s1};
    EXPECT_EQ(section_color_preset_marked(doc(), one), std::nullopt);
}

TEST_F(SectionDev, SharedNotesHiddenContentsAndResolveArguments) {
    const NodeId both[] = {s1, s2};
    edit(s1).set_dev_note("moved");
    edit(s2).set_dev_note("moved");
    EXPECT_EQ(section_shared_note(doc(), both), "moved");
    edit(s2).set_dev_note("renamed");
    EXPECT_EQ(section_shared_note(doc(), both), std::nullopt);
    const NodeId none[] = {NodeId{999999}};
    EXPECT_EQ(section_shared_note(doc(), none), std::nullopt);

    edit(s1).as_mut<SectionKind>()->contents_hidden = true;
    EXPECT_FALSE(section_contents_all_hidden(doc(), both));
    edit(s2).as_mut<SectionKind>()->contents_hidden = true;
    EXPECT_TRUE(section_contents_all_hidden(doc(), both));
    // Here a missing id makes the answer false even though s1 is hidden, while the preset lookup
    // skips such ids.
    const NodeId with_missing[] = {s1, NodeId{999999}};
    EXPECT_FALSE(section_contents_all_hidden(doc(), with_missing));

    struct Case {
        std::string_view draft;
        std::optional<std::string> reason;
    };
    // Spaces and tabs are trimmed at both ends and kept inside. A draft that trims to nothing
    // leaves the reason key out instead of sending an empty string.
    const Case cases[] = {{"  renamed \t", "renamed"}, {"   ", std::nullopt}, {"", std::nullopt}, {"a b", "a b"}};
    for (const Case& c : cases) {
        const Json args = section_resolve_args(both, c.draft);
        EXPECT_EQ(args["ids"], Json::array({s1, s2}));
        if (c.reason) EXPECT_EQ(args.value("reason", ""), *c.reason) << c.draft;
        else EXPECT_FALSE(args.contains("reason")) << c.draft;
    }
}

TEST_F(SectionDev, SwatchHideContentsAndResizeSendTheirCommands) {
    // Set directly on the node, so the sections differ before the first frame and no command for
    // it enters the log.
    edit(s1).as_mut<SectionKind>()->contents_hidden = true;
    tab().selection = {s1, s2};
    started();
    frame();
    ASSERT_TRUE(find("Violet"));
    press("Violet");
    ASSERT_EQ(last().id, "node.set");
    EXPECT_EQ(args(), (Json{{"ids", {s1, s2}}, {"props", {{"fills", {"#EBE3FF"}}}}}));
    // Reads the second section to show that the command reached the whole selection and that the
    // hex string was stored as a solid paint.
    EXPECT_EQ(doc_color_hex6(std::get<SolidPaint>(node(s2).fills().front().kind).color), "EBE3FF");

    // One hidden, one shown: unchecked, and a click hides both.
    press("Hide contents");
    ASSERT_EQ(last().id, "section.toggleContents");
    EXPECT_EQ(args(), (Json{{"ids", {s1, s2}}, {"hidden", true}}));
    EXPECT_TRUE(section_contents_all_hidden(doc(), std::vector<NodeId>{s1, s2}));
    // Both are hidden after the first press, so the row is now checked and this press sends false.
    press("Hide contents");
    EXPECT_EQ(args()["hidden"], false);

    press("Resize to fit");
    ASSERT_EQ(last().id, "object.resizeToFit");
    EXPECT_EQ(args(), (Json{{"ids", {s1, s2}}}));
}

TEST_F(SectionDev, AReasonDraftIsKeptPerSelectionAndSentTrimmed) {
    ASSERT_TRUE(ui_engine(ui).execute("node.set", Json{{"ids", {s1}}, {"props", {{"devStatus", "readyForDev"}}}}));
    // The rename has to follow the ready status: a change made while the section is ready sets
    // dev_changed, which the reason field and "Resolve" depend on.
    ASSERT_TRUE(ui_engine(ui).execute("node.set", Json{{"ids", {s1}}, {"props", {{"name", "One v2"}}}}));
    ASSERT_TRUE(node(s1).dev_changed);
    tab().selection = {s1};
    started();
    frame();
    // There is no note yet, so the row must not appear with its placeholder unfilled.
    EXPECT_FALSE(find("Last change: {note}"));
    edit_text(ui_id("dev_reason", s1), "  copy edits ");
    // Enter in the field submitted it already; the layer is back to ready for dev.
    ASSERT_EQ(last().id, "dev.resolveChange");
    EXPECT_EQ(args(), (Json{{"ids", {s1}}, {"reason", "copy edits"}}));
    EXPECT_FALSE(node(s1).dev_changed);
    // The draft is stored under a child of the field's id, which includes the section's id.
    // Submitting clears it, so an old reason cannot return with the next change.
    EXPECT_EQ(ui_mem_get_string(ctx, ui_id_child(ui_id("dev_reason", s1), "draft")), std::nullopt);
    frame();
    EXPECT_TRUE(find("Last change: copy edits")) << "the note row once resolved";

    // A draft typed for one selection is there again when it is chosen again, and "Resolve" sends it.
    ASSERT_TRUE(ui_engine(ui).execute("node.set", Json{{"ids", {s1}}, {"props", {{"name", "One v3"}}}}));
    // Writes the draft straight into the UI memory under the key for s1, so choosing s2 in between
    // leaves it alone.
    ui_mem_set_string(ctx, ui_id_child(ui_id("dev_reason", s1), "draft"), "later");
    tab().selection = {s2};
    frame();
    EXPECT_FALSE(find("Resolve"));
    tab().selection = {s1};
    frame();
    // Taken just before the press, so the resolve sent earlier by Enter is not counted and exactly
    // one new command is expected.
    const std::size_t from = engine_command_log(ui_engine(ui)).size();
    press("Resolve");
    EXPECT_EQ(commands_since("dev.resolveChange", from), 1u);
    EXPECT_EQ(args(), (Json{{"ids", {s1}}, {"reason", "later"}}));
}

}  // namespace
}  // namespace zelto::shell
