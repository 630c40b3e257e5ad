// The style picker: generated names, size texts, folders and leaves, placement, the commands of its
// actions and of a dropped local style, and in whole frames the applied-style row opening the
// picker, a style applied from the list, the picker closing on a new selection, and the local
// styles list opening a style's edit page where a rename is saved on the way back.
#include <gtest/gtest.h>

#include "panels/right/design/section_frames.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/i18n/font_preview.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

// Checks the style picker first as plain rules, for names, texts, placement and commands, then in
// whole frames over a window. The frame tests create styles, set the selection, open the picker by
// a click or by assigning its state, and draw frames. They then compare the last command sent, the
// document, and whether the picker is still open. The state carries the targets it was opened for
// and, while a style is being edited, the edited name and description.
Style named(std::string id, std::string name, StyleKind kind = zelto::StylePaint{}) {
    Style s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.kind = std::move(kind);
    return s;
}

TEST(StylePickerRules, DefaultNamesSizeTextsFoldersAndLeaves) {
    const std::vector<Style> styles{named("a", "Color 1"), named("b", "Effect 1", StyleEffect{}),
                                    named("c", "Text 2", StyleText{})};
    EXPECT_EQ(style_default_name(styles, "Color"), "Color 2");
    EXPECT_EQ(style_default_name(styles, "Effect"), "Effect 2") << "every kind's names count";
    // The number is the lowest one free for that word, counting from 1. "Text 2" leaves 1 open, so
    // neither the highest number nor the count of styles is used.
    EXPECT_EQ(style_default_name(styles, "Text"), "Text 1");

    struct Size {
        double size;
        LineHeight line;
        const char* want;
    };
    // Sizes are rounded to at most two decimals without trailing zeros. A percent line height
    // keeps its sign, while pixels are a bare number.
    for (const Size& c : std::to_array<Size>({
             {16, LineHeightAuto{}, "16/Auto"},
             {13.5, LineHeightPercent{150}, "13.5/150%"},
             {16.666, LineHeightAuto{}, "16.67/Auto"},
             {14.0, LineHeightPixels{24}, "14/24"},
         })) {
        TextStyle t;
        t.font_size = c.size;
        t.line_height = c.line;
        EXPECT_EQ(text_style_size_text(t), c.want) << c.size;
    }

    struct Name {
        const char* name;
        std::optional<std::string> folder;
        const char* leaf;
    };
    // The name is split at its last slash and the spaces around it are trimmed. No slash means no
    // folder at all, whereas a leading slash gives a folder with an empty name.
    for (const Name& c : std::to_array<Name>({
             {"Brand / Primary / Blue", "Brand / Primary", "Blue"},
             {"Blue", std::nullopt, "Blue"},
             {"Blog/", "Blog", ""},
             {"/Title", "", "Title"},
         })) {
        EXPECT_EQ(style_folder(c.name, true), c.folder) << c.name;
        EXPECT_EQ(style_leaf(c.name, true), c.leaf) << c.name;
    }
}

TEST(StylePickerRules, AreaPlacementAndApplyCommands) {
    const UiRect screen{0, 0, 1600, 1000};
    // The picker stands left of the 240 wide panel by its own 272, so x is 1088. With the flag set
    // in the next case it moves another 260 left, to 828.
    EXPECT_EQ(style_picker_area_at(screen, 240, false, 300), (UiVec2{1600 - 240 - 272, 300}));
    EXPECT_EQ(style_picker_area_at(screen, 240, true, 300).x, 1600 - 240 - 272 - 260);
    EXPECT_EQ(style_picker_area_at(screen, 240, false, 10).y, 48) << "never above top + 48";
    EXPECT_EQ(style_picker_area_at(screen, 240, false, 900).y, 540) << "at most bottom - 460";
    // Bottom - 460 would be -160 here, so the upper bound has to win over the lower one.
    EXPECT_EQ(style_picker_area_at(UiRect{0, 0, 800, 300}, 240, false, 200).y, 48) << "a short screen: top + 48";

    const std::vector<NodeId> ids{7, 9};
    auto [id, args] = apply_style(StylePick{"S:1", std::nullopt}, ids, kSlotStroke);
    EXPECT_EQ(id, "style.apply");
    EXPECT_EQ(args, (Json{{"ids", {7, 9}}, {"style", "S:1"}, {"target", "stroke"}}));
    // A pick with a library goes out as another command. It has no target, so the slot passed in
    // does not appear in its arguments.
    std::tie(id, args) = apply_style(StylePick{"K", "lib"}, ids, kSlotEffect);
    EXPECT_EQ(id, "library.applyStyle");
    EXPECT_EQ(args, (Json{{"library", "lib"}, {"ids", {7, 9}}, {"style", "K"}}));
}

// The destination index is counted with the dragged row taken out. Moving row 3 to 2 leaves u, a1,
// a2 and inserts between a1 and a2: the row above gives folder A and the row below gives `before`.
TEST(StylePickerRules, ADroppedStyleJoinsTheFolderAboveTheLine) {
    const Style a1 = named("a1", "A/one"), a2 = named("a2", "A/two"), b1 = named("b1", "B/one"), u = named("u", "Loose");
    const std::vector<const Style*> rows{&u, &a1, &a2, &b1};
    struct Case {
        DragMove move;
        std::optional<Json> args;
    };
    // The last case drags from row 9 of four, which must give no command instead of reading past
    // the list.
    for (const Case& c : std::to_array<Case>({
             // B's row between A's last two rows: folder A, before A's last.
             {{3, 2}, Json{{"styles", {"b1"}}, {"folder", "A"}, {"before", "a2"}}},
             // To the very end: no `before`.
             {{0, 3}, Json{{"styles", {"u"}}, {"folder", "B"}}},
             // To the very top: the first other row's folder, before it.
             {{3, 0}, Json{{"styles", {"b1"}}, {"folder", ""}, {"before", "u"}}},
             {{9, 0}, std::nullopt},
         })) {
        const auto cmd = local_style_move(rows, c.move);
        // Whether there is a command at all is settled first, so the argument check below does not
        // open an empty expectation.
        ASSERT_EQ(cmd.has_value(), c.args.has_value()) << c.move.from << "->" << c.move.to;
        if (!cmd) continue;
        EXPECT_EQ(cmd->id, "style.move");
        EXPECT_EQ(cmd->args, *c.args);
    }
    const std::vector<const Style*> single{&u};
    EXPECT_FALSE(local_style_move(single, {0, 0})) << "a lone style has no neighbour";
}

// Adds one rectangle to the frames fixture for styles to be applied to, plus shortcuts for running
// commands and reaching the main window's picker state.
struct PickerFrames : test::SectionFrames {
    NodeId rect = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        rect = add(RectangleKind{}, 0, 0, 50, 50);
    }
    // Runs a command through the window's engine. A refused command fails the test but does not
    // stop it, and the caller then gets a null value.
    Json run(std::string_view id, const Json& args) {
        auto r = ui_engine(ui).execute(id, args);
        EXPECT_TRUE(r.has_value()) << id;
        return r ? *r : Json();
    }
    // Goes through style.create like the interface does, and returns the id the engine gave the
    // new style.
    std::string make_paint(std::string name, std::string colour) {
        return run("style.create", Json{{"type", "paint"}, {"name", std::move(name)}, {"value", std::move(colour)}})["id"];
    }
    const std::vector<Style>& styles() { return *tab().document->styles; }
    // This is the window's own state, so assigning to it opens the picker in the next frame
    // without a click.
    std::optional<StylePickerState>& picker() { return main_window_frame(ui).win.pickers.style_picker; }
    // The present selection is copied in as the targets, so it must be set before this is called:
    // a picker whose targets are not the selection closes in the next frame.
    StylePickerState open(std::uint8_t slot) {
        return StylePickerState{tab().selection, {}, std::nullopt, 200, slot};
    }
};

TEST_F(PickerFrames, ActionsRunTheirCommandsAndChangeTheState) {
    make_paint("Color 1", "#FF0000");
    tab().selection = {rect};
    // This state is a local copy and not the window's, so the result is read from it and from the
    // returned flag, which says whether the picker should close.
    StylePickerState state = open(kSlotFill);
    // Create names the style after the others and opens its edit page with the name field asked for.
    EXPECT_FALSE(style_picker_perform(main_window_frame(ui), *tab().document, state, picker_action::Create{}));
    EXPECT_EQ(args().at("name"), "Color 2");
    EXPECT_EQ(args().at("from"), rect);
    ASSERT_TRUE(state.edited);
    EXPECT_EQ(state.edited->name, "Color 2");
    EXPECT_TRUE(state.edited->focus_name);
    // Without targets `from` is null.
    StylePickerState empty = open(kSlotEffect);
    // Only the state's targets are emptied. The rectangle is still selected, so a null `from`
    // shows that the targets are used and not the selection.
    empty.targets.clear();
    (void)style_picker_perform(main_window_frame(ui), *tab().document, empty, picker_action::Create{});
    EXPECT_TRUE(args().at("from").is_null());
    EXPECT_EQ(args().at("type"), "effect");

    // A name of spaces and an unchanged description send nothing; a new description does.
    const std::size_t before = engine_command_log(ui_engine(ui)).size();
    // The edit starts out equal to the stored style, which is what makes its description count as
    // unchanged.
    EditedStyle e = edited_style_from(styles().front());
    e.name = "   ";
    commit_style_edit(main_window_frame(ui), styles(), e);
    EXPECT_EQ(engine_command_log(ui_engine(ui)).size(), before);
    e.name = " Brand ";
    e.description = "Main";
    commit_style_edit(main_window_frame(ui), styles(), e);
    // The name is trimmed before it is sent. Both keys are here because both values changed;
    // unchanged ones are left out.
    EXPECT_EQ(args(), (Json{{"style", e.id}, {"name", "Brand"}, {"description", "Main"}}));

    // Apply closes; folder and view toggles flip the interface's state.
    EXPECT_TRUE(style_picker_perform(main_window_frame(ui), *tab().document, state, picker_action::Apply{{styles().front().id, {}}}));
    EXPECT_EQ(doc_node(*tab().document, rect)->styles().fill, styles().front().id);
    (void)style_picker_perform(main_window_frame(ui), *tab().document, state, picker_action::ToggleFolder{"Brand"});
    EXPECT_TRUE(main_window_frame(ui).win.pickers.picker_collapsed.contains("Brand"));
    (void)style_picker_perform(main_window_frame(ui), *tab().document, state, picker_action::ToggleFolder{"Brand"});
    EXPECT_TRUE(main_window_frame(ui).win.pickers.picker_collapsed.empty());
    (void)style_picker_perform(main_window_frame(ui), *tab().document, state, picker_action::DeleteStyle{state.edited->id});
    // Applying a style above did not end the edit, so state.edited still named the style that was
    // deleted.
    EXPECT_FALSE(state.edited) << "deleting leaves the edit page";
}

// Red is applied beforehand through the engine, so the section has an applied-style row to press.
TEST_F(PickerFrames, TheRowOpensThePickerAndAStyleIsAppliedFromIt) {
    const std::string red = make_paint("Brand/Red", "#FF0000");
    make_paint("Blue", "#0000FF");
    tab().selection = {rect};
    run("style.apply", Json{{"ids", {rect}}, {"style", red}, {"target", "fill"}});
    started();
    frame();
    press("Change style");
    ASSERT_TRUE(picker());
    EXPECT_EQ(picker()->slot, kSlotFill);
    // The click only set the state; the list itself needs another frame before its rows can be
    // found.
    frame();
    // The list: the loose style first, then the folder; the applied one is marked.
    ASSERT_TRUE(find("Blue") && find("Brand"));
    // Blue was created second, so its place above Brand comes from the grouping and not from the
    // order of creation.
    EXPECT_LT(find("Blue")->y0, find("Brand")->y0);
    press("Blue");
    EXPECT_EQ(last().id, "style.apply");
    EXPECT_EQ(args().at("target"), "fill");
    EXPECT_FALSE(picker()) << "applying closes the picker";
    EXPECT_NE(doc_node(*tab().document, rect)->styles().fill, red);
}

// Each half first draws a frame that leaves the picker open, so the closing that follows can only
// come from the new selection or the key.
TEST_F(PickerFrames, ANewSelectionClosesThePickerAndEscapeToo) {
    make_paint("Red", "#FF0000");
    tab().selection = {rect};
    started();
    picker() = open(kSlotFill);
    frame();
    ASSERT_TRUE(picker());
    tab().selection = {};
    // The change of selection is noticed while drawing, so one frame is needed.
    frame();
    EXPECT_FALSE(picker());
    tab().selection = {rect};
    picker() = open(kSlotFill);
    frame();
    ASSERT_TRUE(picker());
    frame(std::nullopt, false, {zelto::test::key("Escape")});
    EXPECT_FALSE(picker());
}

// With nothing selected the panel lists the document's local styles, and a row is found by its
// full name, folder included.
TEST_F(PickerFrames, ALocalStyleOpensItsEditPageAndTheRenameIsSavedOnTheWayBack) {
    const std::string id = make_paint("Brand/Red", "#FF0000");
    tab().selection = {};
    started();
    frame();
    press("Brand/Red");
    ASSERT_TRUE(picker() && picker()->edited);
    EXPECT_EQ(picker()->edited->id, id);
    // Writes into the edit state instead of typing. Nothing is sent until the page is left.
    picker()->edited->name = "Brand/Crimson";
    frame();
    press("Back to styles");
    EXPECT_EQ(last().id, "style.update");
    // The description was not touched, so it is not among the arguments.
    EXPECT_EQ(args(), (Json{{"style", id}, {"name", "Brand/Crimson"}}));
    EXPECT_EQ(styles().front().name, "Brand/Crimson");
    ASSERT_TRUE(picker());
    EXPECT_FALSE(picker()->edited) << "back on the list";
}

// Checks the whole path of a drag, from the pointer to the style.move command and the new order in
// the document.
TEST_F(PickerFrames, ALocalStyleDraggedByItsGripMovesIntoTheFolderDroppedIn) {
    make_paint("Brand/Red", "#FF0000");
    const std::string blue = make_paint("Brand/Blue", "#0000FF");
    const std::string grey = make_paint("Base/Grey", "#888888");
    tab().selection = {};
    started();
    frame();
    const auto r = find("Brand/Red"), b = find("Brand/Blue"), g = find("Base/Grey");
    ASSERT_TRUE(r && b && g);
    // By the grip, the row's left 16 points, to just under the line between Red and Blue.
    drag({g->x0 + 8, mid(*g).y}, {g->x0 + 8, (r->y1 + b->y0) / 2 + 2});
    EXPECT_EQ(last().id, "style.move");
    // The drop lands below Brand/Red, so its folder is taken, and above Brand/Blue, which becomes
    // `before`.
    EXPECT_EQ(args(), (Json{{"styles", {grey}}, {"folder", "Brand"}, {"before", blue}}));
    std::vector<std::string> names;
    for (const Style& s : styles()) names.push_back(s.name);
    // The folder is part of the name, so the move also renames Base/Grey to Brand/Grey.
    EXPECT_EQ(names, (std::vector<std::string>{"Brand/Red", "Brand/Grey", "Brand/Blue"}));
    EXPECT_FALSE(picker()) << "a drag opens no edit page";
}

// Previews are costly to draw, so the picker makes at most four new ones in a frame. This test
// watches the counter climb over several frames.
TEST_F(PickerFrames, TextStylesAreNamedInTheirOwnLookFourNewPreviewsAFrame) {
    // The upload is replaced by one that returns an empty texture, so the previews are counted
    // without a graphics device.
    ui_font_preview_cache(ctx).upload = [](const std::string&, const UiColorImage&)
        -> std::expected<std::shared_ptr<UiTexture>, std::string> { return std::shared_ptr<UiTexture>(); };
    // Six styles with different names and sizes need six previews, more than one frame may make.
    for (int i = 0; i < 6; ++i) {
        Style st;
        st.id = "S:" + std::to_string(i + 1);
        st.name = "Heading " + std::to_string(i);
        TextStyle t;
        t.font_family = "DejaVu Sans";
        t.font_style = "Book";
        t.font_size = 12 + i;
        st.kind = StyleText{t};
        doc_mut(tab()).styles.mut().push_back(st);
    }
    tab().selection = {rect};
    started();
    // The counter runs for the life of the cache, so its value before the picker opens is
    // subtracted.
    const std::uint64_t before = ui_font_preview_cache(ctx).rendered;
    picker() = open(kSlotText);
    // Counted from the first frame that draws the rows (a new list area shows its rows a frame late).
    std::vector<std::uint64_t> made;
    for (int i = 0; i < 5; ++i) {
        frame();
        // The numbers are running totals: 4 and then 6, not 4 and then 2. Frames before the first
        // preview add nothing to the list.
        if (const std::uint64_t n = ui_font_preview_cache(ctx).rendered - before; n > 0) made.push_back(n);
    }
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(made[0], 4u) << "four new previews in the first frame";
    EXPECT_EQ(made[1], 6u) << "the other two in the next";
    EXPECT_EQ(made.back(), 6u) << "then all come from the cache";
    // The name is drawn as a picture, so it has to be given to the accessibility tree separately
    // to be found here.
    EXPECT_TRUE(find("Heading 5")) << "the row keeps its name for readers";
}

// Asks for the focus through the edit state, the same flag a newly created style sets.
TEST_F(PickerFrames, TheNameFieldTakesTheKeyboardWithTheCaretAfterTheLastCharacter) {
    const std::string id = make_paint("Café crème", "#FF0000");
    started();
    picker() = open(kSlotFill);
    picker()->edited = EditedStyle{id, "Café crème", "", true};
    frame();
    frame();
    ASSERT_TRUE(picker() && picker()->edited);
    // The request is cleared once it is carried out; left set, it would ask for the focus again in
    // later frames.
    EXPECT_FALSE(picker()->edited->focus_name) << "asked once";
    const ImGuiInputTextState& st = GImGui->InputTextState;
    ASSERT_NE(GImGui->ActiveId, 0u) << "the field is being edited";
    EXPECT_EQ(st.ID, GImGui->ActiveId);
    // The caret is counted in characters. The é and the è take two bytes each in UTF-8, so a caret
    // placed by the byte length would be at 12.
    EXPECT_EQ(st.Stb.cursor, 10) << "ten characters, twelve bytes";
    // A selected name would be replaced by the first key typed instead of being added to.
    EXPECT_FALSE(st.HasSelection());
    // Typing then adds at the end.
    type("!");
    EXPECT_EQ(picker()->edited->name, "Café crème!");
}

}  // namespace
}  // namespace zelto::shell
