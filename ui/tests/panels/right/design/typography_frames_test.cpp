// The Typography section in whole headless frames: typed values, segments and the Type settings
// popover reach the engine as the commands the rows send, targeting the text layers only.
#include <gtest/gtest.h>

#include <imgui.h>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {
namespace {

// Drives the Typography section through complete frames: a test puts layers in the document,
// selects them, draws, then clicks or types at the place where a widget was last drawn. The
// outcome is read back from the engine's last logged command, the document and the undo depth.
// Widget positions come from frames already drawn, so a frame must run after a change of selection
// or layout before a widget is looked up. Layers are prepared by writing to the document directly,
// which adds no undo step, so the depths count the edits made through the interface.
struct TypographyFrames : test::FrameFixture {
    TypographyFrames() { a11y = true; }
    // Both dereferences assume that the id names an existing text layer; a rectangle's id must not
    // be passed here.
    TextData& data(NodeId id) { return *(*doc_node_mut(doc_mut(tab()), id))->as_mut<TextData>(); }
    // Reads through the tab's current document on each call, so it shows the state after the
    // latest command.
    const TextData& shown(NodeId id) { return *doc_node(*tab().document, id)->as<TextData>(); }
    NodeId text(double x = 0) {
        TextData t;
        t.characters = "Hello";
        return add(std::move(t), x, 0, 100, 20);
    }
    std::size_t depth() { return engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first; }
    // The log must hold at least one command, so call this only after an edit has been sent.
    const LogEntry& last() { return engine_command_log(ui_engine(ui)).back(); }
    static UiVec2 mid(const UiRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
    // The lowest widget a screen reader knows by the label (the Typography rows sit below others).
    std::optional<UiRect> labelled(std::string_view label) {
        // The lowest of them.
        const std::vector<UiRect> hits = test::a11y_bounds_known_as(ctx, label);
        if (hits.empty()) return std::nullopt;
        return hits.back();
    }
    // A missing label fails the test without stopping it, and the returned zero point sends the
    // click that follows to the window's corner.
    UiVec2 at(std::string_view label) {
        auto r = labelled(label);
        EXPECT_TRUE(r.has_value()) << "no widget labelled " << label;
        return r ? mid(*r) : UiVec2{};
    }
    // The click gives the field the keyboard, and Enter commits the typed text. Nothing is
    // expected in the command log before that.
    void type_into(UiVec2 p, std::string_view text) {
        click(p);
        type(text);
        enter();
    }
    // Looks the field up by its widget id instead of its label, as a child named "field" under the
    // row's id.
    UiRect field(UiId id) {
        auto w = ui_widget_info(ctx, ui_id_child(id, "field"));
        EXPECT_TRUE(w.has_value()) << "no field drawn under the id";
        return w ? w->rect : UiRect{};
    }
};

TEST_F(TypographyFrames, ShownForTextOnlyAndEditsTargetTheTextLayers) {
    const NodeId r = add(RectangleKind{}, 200, 0, 50, 50);
    const NodeId f = add(FrameKind{}, 300, 0, 50, 50);
    tab().selection = {r, f};
    started();
    frame();
    EXPECT_FALSE(labelled("Paragraph spacing")) << "no text, no section";

    const NodeId t = text();
    // A mixed selection: the section now appears because of the text, and its edits must pass over
    // the rectangle.
    tab().selection = {t, r};
    frame();
    frame();
    type_into(at("Paragraph spacing"), "12");
    EXPECT_EQ(last().id, "node.set");
    EXPECT_EQ(last().args->at("ids"), Json::array({t})) << "the rectangle is left out";
    EXPECT_EQ(shown(t).paragraph_spacing, 12);
    EXPECT_EQ(depth(), 1u);

    // The selected segment still sends.
    const std::size_t before = engine_command_log(ui_engine(ui)).size();
    click(at("Auto width"));
    // The count is asserted before the log's last entry is read; otherwise an older command could
    // pass for this click's.
    ASSERT_EQ(engine_command_log(ui_engine(ui)).size(), before + 1);
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"textAutoResize":"widthAndHeight"})"));
    click(at("Fixed size"));
    EXPECT_EQ(shown(t).auto_resize, AutoResize::none);
    click(at("Align bottom"));
    EXPECT_EQ(shown(t).align_v, TextAlignV::bottom);

    // With the rectangle beside it, the text can go on the path.
    click(at("Put text on path"));
    // Unlike the property edits above, this command names both layers, since it needs the
    // rectangle's outline as well as the text.
    EXPECT_EQ(last().id, "text.onPath");
    EXPECT_EQ(last().args->at("ids"), Json::array({t, r}));
}

TEST_F(TypographyFrames, SizeAndLineHeightFields) {
    const NodeId a = text(), b = text(200);
    data(a).style.line_height = LineHeightPercent{120};
    data(b).style.line_height = LineHeightPercent{120};
    // The two sizes now differ while the line heights agree, so one field starts out mixed and the
    // other has a common value.
    data(b).style.font_size = 14;
    tab().selection = {a, b};
    started();
    frame();
    // The typed 6000 is cut to the limit of 5000 before it is sent, and both layers receive it in
    // one undo step.
    type_into(mid(field(ui_id("ty_size"))), "6000");
    EXPECT_EQ(last().id, "node.set");
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"fontSize":5000.0})"));
    EXPECT_EQ(shown(b).style.font_size, 5000);
    EXPECT_EQ(depth(), 1u);

    // A leading sign makes the entry relative, and the percentage is added in points: 120% becomes
    // 130%, not 120 × 1.1 = 132%.
    type_into(at("Line height"), "+10%");
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"lineHeight":"130%"})"));
    EXPECT_EQ(shown(a).style.line_height, LineHeight{LineHeightPercent{130}});
    EXPECT_EQ(depth(), 2u);

    // A drag on the size field's lead is one step "Font size".
    const auto lead = ui_widget_info(ctx, ui_id_child(ui_id("ty_size"), "lead"));
    ASSERT_TRUE(lead.has_value());
    const UiVec2 from = mid(lead->rect);
    using zelto::test::button;
    using zelto::test::moved;
    // The pointer first hovers with the button up, so that the lead is under it when the press
    // arrives. The drag then goes 12 points left in six moves of 2.
    frame(from, false, {moved(from)});
    frame(from, true, {button(UiButton::primary, true, from)});
    for (int i = 2; i <= 12; i += 2) {
        const UiVec2 p{from.x - static_cast<float>(i), from.y};
        frame(p, true, {moved(p)});
    }
    const UiVec2 to{from.x - 12, from.y};
    frame(to, false, {button(UiButton::primary, false, to)});
    frame();
    // Six moves and a release raise the depth by just one, from 2 to 3.
    EXPECT_EQ(depth(), 3u);
    EXPECT_EQ(engine_undo_labels(ui_engine(ui), window_tab_id(ui, 0), 1).at(0), "Font size");
    // The release has to close the gesture; left open, it would take in later edits as well.
    EXPECT_FALSE(tab().gesture.has_value());
    // Dragging left lowers the size from 5000, and the result must stay at 1 or above.
    EXPECT_LT(shown(a).style.font_size, 5000);
    EXPECT_GE(shown(a).style.font_size, 1);
}

TEST_F(TypographyFrames, TheTypeSettingsPopoverShowsRowsAsTheDocumentChanges) {
    const NodeId t = text();
    tab().selection = {t};
    started();
    frame();
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) frame();  // the popup takes its new size and is kept on the screen
    };
    click(at("Type settings"));
    settle();
    EXPECT_FALSE(labelled("Thickness")) << "no decoration, no detail rows";
    click(at("Underline"));
    EXPECT_EQ(last().args->at("props"), json_parse(R"({"textDecoration":"underline"})"));
    EXPECT_EQ(shown(t).style.decoration, TextDecoration::underline);
    settle();
    EXPECT_TRUE(labelled("Thickness")) << "the popover stays open and shows the decoration rows";
    EXPECT_TRUE(labelled("Skip ink"));

    EXPECT_FALSE(labelled("Max lines"));
    click(at("Truncate with an ellipsis"));
    EXPECT_EQ(shown(t).auto_resize, AutoResize::truncate);
    settle();
    ASSERT_TRUE(labelled("Max lines"));
    // The limit is a whole number of lines, and a half rounds up: 2.5 is stored as 3.
    type_into(at("Max lines"), "2.5");
    EXPECT_EQ(last().id, "text.maxLines");
    EXPECT_EQ(shown(t).max_lines, 3u);

    // A feature row: the default goes out as null.
    click(at("Details"));
    settle();
    // Standard ligatures are on by default, so the first click turns them off and has to send an
    // explicit false.
    click(at("Standard ligatures"));
    EXPECT_EQ(last().id, "text.setFeatures");
    EXPECT_EQ(last().args->at("features"), json_parse(R"({"liga":false})"));
}

TEST_F(TypographyFrames, ABoundLineHeightShowsItsChipAndApplyVariableAsksThePicker) {
    const NodeId t = text();
    tab().selection = {t};
    started();
    frame();
    // Unbound: the button over the field's right end asks the picker for the layer's line height; the
    // field leaves that end to it.
    const auto field = ui_widget_info(ctx, ui_id_child(ui_id("ty_lh"), "click"));
    const auto button = ui_widget_info(ctx, ui_id("bind_button", "lineHeight/" + std::to_string(t)));
    ASSERT_TRUE(field && button) << "no line height field or no Apply variable";
    // The field's right edge may touch the button's left edge but not pass it.
    EXPECT_LE(field->rect.x1, button->rect.x0) << "the field would take the button's clicks";
    const UiVec2 on_button = mid(button->rect);
    // A frame with the pointer resting on the button comes before the click, so the button is
    // already hovered when pressed.
    frame(on_button);
    click(on_button);
    const auto asked = var_picker_request(ctx);
    ASSERT_TRUE(asked) << "Apply variable opened no picker";
    // The request carries the property, the layer and the wanted type, so the picker can offer
    // number variables for this one field.
    EXPECT_EQ(asked->second, "lineHeight");
    EXPECT_EQ(asked->ids, std::vector<NodeId>{t});
    EXPECT_EQ(asked->type, static_cast<std::uint8_t>(VariableType::number));

    // Bound: the variable's chip takes the field's place; letter spacing keeps its field.
    Variable leading;
    leading.id = "V:1";
    leading.name = "Leading";
    leading.resolvedType = VariableType::number;
    // The variable is added before the binding below names it, so the id V:1 resolves when the
    // next frame draws the chip.
    doc_mut(tab()).variables.mut().variables.push_back(leading);
    (*doc_node_mut(doc_mut(tab()), t))->bound_mut()["lineHeight"] = "V:1";
    frame();
    frame();
    EXPECT_FALSE(labelled("Line height")) << "the field gave way to the chip";
    EXPECT_TRUE(labelled("Letter spacing"));
}

}  // namespace
}  // namespace zelto::shell
