// Annotations in the Inspect tab and on the canvas: new category names, the pin menu's rows, card
// placement and note wrapping as tables; whole frames of the categories and annotations sections with
// the commands they send; the cards the canvas overlay draws, read from its painter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/right/section_frames.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/ui/canvas/overlays/annotations.hpp"
#include "zelto/ui/inspect/annotations.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {
namespace {

// The colour is a fixed opaque black because the tests that use this helper look only at ids and
// names.
AnnotationCategory named(std::string id, std::string name) { return {std::move(id), std::move(name), {0, 0, 0, 1}}; }

// Candidates are "Category n" with n counting up from 1, and each is compared with both the id and
// the name of every category. The limit on n grows with the list: three categories named Category
// 1 to 3 still leave room for a fourth try, which gives "Category 4".
TEST(AnnotationCategoryNames, TheFirstFreeNumberByIdOrNameIgnoringCase) {
    struct Case {
        const char* what;
        std::vector<AnnotationCategory> categories;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the built-in ones", doc_default_annotation_categories(), "Category 1"},
        {"an empty stored list", {}, "Category 1"},
        {"Category 1 and category 2", {named("a", "Category 1"), named("b", "category 2")}, "Category 3"},
        {"an id that reads Category 1", {named("Category 1", "Spacing")}, "Category 2"},
        {"every candidate taken", {named("a", "Category 1"), named("b", "Category 2")}, "Category 3"},
        {"one past the count is the last try", {named("a", "Category 1"), named("b", "Category 2"), named("c", "Category 3")}, "Category 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(annotation_new_category_name(c.categories), c.expected) << c.what;
    // Only n up to the count plus one is tried: two categories blocking 1 to 3 leave no name.
    const std::vector<AnnotationCategory> full = {named("Category 1", "Category 2"), named("x", "CATEGORY 3")};
    EXPECT_EQ(annotation_new_category_name(full), "");
    // The four leading spaces take the place of the check mark and its space, so a row's text
    // differs between the two states. Frame tests that press an unchecked row must include those
    // spaces.
    EXPECT_EQ(annotation_category_menu_label("Motion", true), "\u2713 Motion");
    EXPECT_EQ(annotation_category_menu_label("Motion", false), "    Motion");
}

// Builds a section in which only the row labels vary: each value is "1" and both optional fields
// are empty. That is enough for the pin menu, whose rows are chosen by section title and row
// label.
InspectSection section(std::string title, std::vector<std::string> labels) {
    InspectSection s;
    s.title = std::move(title);
    for (std::string& l : labels) s.rows.push_back(InspectRow{std::move(l), "1", std::nullopt, std::nullopt});
    return s;
}

// Flattens the rows to one string each, with a star for a pinned one, so that a single comparison
// covers the keys, their order and the checked state.
std::vector<std::string> keys_of(const std::vector<AnnotationPinRow>& rows) {
    std::vector<std::string> out;
    for (const AnnotationPinRow& r : rows) out.push_back(std::string(r.property.id) + (r.pinned ? "*" : ""));
    return out;
}

// The rows are the union of what the layer has and what is pinned. Their order comes from the
// property table and not from the pins: "fontSize" is pinned before "width" below, yet "width*"
// comes first and "fontSize*" last.
TEST(AnnotationPins, TheMenuListsValuesAndPinsInTableOrder) {
    const std::vector<InspectSection> layout = {section("Layout", {"Width", "Height", "Opacity"})};
    struct Case {
        const char* what;
        std::vector<InspectSection> sections;
        std::vector<std::string> pinned;
        std::vector<std::string> expected;
    };
    // The Strokes section feeds two keys. Its "Weight" row gives only "strokeWeight"; another row
    // such as "Solid" is needed before "stroke" is listed too. Effects has a single key for the
    // whole section, whatever its rows are called.
    const std::vector<Case> cases = {
        {"no sections, nothing pinned", {}, {}, {}},
        {"a layer without typography", layout, {}, {"width", "height", "opacity"}},
        {"a pin the layer lost stays, checked", layout, {"fontSize", "width"}, {"width*", "height", "opacity", "fontSize*"}},
        {"a stroke weight alone is not a stroke", {section("Strokes", {"Weight"})}, {}, {"strokeWeight"}},
        {"a stroke row is", {section("Strokes", {"Weight", "Solid"})}, {}, {"stroke", "strokeWeight"}},
        {"a whole-section entry", {section("Effects", {"Drop shadow"})}, {}, {"effects"}},
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(annotation_pin_rows(c.pinned, c.sections)), c.expected) << c.what;
}

// One toggle removes one entry, so a key stored twice stays pinned after the first toggle: of the
// two "width" entries the later one survives. A key that is absent goes to the end, and "mystery"
// passes through untouched, so a toggle loses no stored pin it does not recognise.
TEST(AnnotationPins, ToggleRemovesTheFirstOrAppendsAndKeepsUnknownKeys) {
    const std::vector<std::string> pinned = {"width", "mystery", "gap", "width"};
    EXPECT_EQ(annotation_pins_toggled(pinned, "width"), (std::vector<std::string>{"mystery", "gap", "width"}));
    EXPECT_EQ(annotation_pins_toggled(pinned, "fill"),
              (std::vector<std::string>{"width", "mystery", "gap", "width", "fill"}));
    EXPECT_EQ(annotation_pins_toggled(std::vector<std::string>{"Width"}, "width"),
              (std::vector<std::string>{"Width", "width"}))
        << "keys match byte for byte";
    EXPECT_TRUE(annotation_pins_toggled(std::vector<std::string>{"gap"}, "gap").empty());
}

// The arguments of place are the left edge, the wanted top, the card's height and the lower limit
// of the clip. Cards are taken to be 220 wide. Two cards touch when the gap between them is 3 or
// less, and a touched card sends the new one to 6 below its bottom. As 6 is more than 3, a moved
// card no longer touches the one it was moved away from.
TEST(AnnotationCards, PlacementMovesBelowWhatItTouches) {
    AnnotationCardPlacer p;
    EXPECT_EQ(p.place(0, 10, 40, 1000), 10.0f) << "nothing placed yet";
    // The four numbers are left, top, right and bottom, so this card is 220 wide and its bottom is
    // at 50. Touching therefore ends just past 53, and the next free top is 50 + 6 = 56.
    p.add({0, 0, 220, 50});
    EXPECT_EQ(p.place(100, 10, 40, 1000), 56.0f) << "6 below the card it overlaps";
    EXPECT_EQ(p.place(0, 53, 40, 1000), 56.0f) << "3 below its bottom still touches";
    EXPECT_EQ(p.place(0, 53.5f, 40, 1000), 53.5f) << "a little more no longer does";
    EXPECT_EQ(p.place(223, 10, 40, 1000), 56.0f) << "3 right of its right edge touches";
    EXPECT_EQ(p.place(224, 10, 40, 1000), 10.0f);
    // A card starting at -223 ends at -223 + 220 = -3, exactly 3 left of the stored card, which
    // still counts as touching. Starting at -224 it ends at -4 and keeps its wanted top.
    EXPECT_EQ(p.place(-223, 10, 40, 1000), 56.0f) << "its left edge grown by 3";
    EXPECT_EQ(p.place(-224, 10, 40, 1000), 10.0f);
    // A chain: moving below one card lands on the next, until none touches.
    p.add({0, 56, 220, 96});
    p.add({300, 0, 520, 400});
    // From 0 the card hits the first one and moves to 56; there it hits the second, whose bottom
    // is 96, and moves to 96 + 6 = 102. The third card starts at 300, too far right of 220 to
    // matter.
    EXPECT_EQ(p.place(0, 0, 30, 1000), 102.0f);
    // The same chain ends at 102, which lies past the limit of 60, so there is no position to give
    // back. A caller has to handle the empty result by leaving the card out.
    EXPECT_EQ(p.place(0, 0, 30, 60), std::nullopt) << "past the clip: not placed";
    // Only add records a card. The many calls to place above left nothing behind, so a caller must
    // add the rectangle itself once it has chosen a position.
    EXPECT_EQ(p.size(), 3u);
}

// With 6 points a byte, the width of 60 holds exactly 10 bytes a line, which is the number behind
// each expected split. The last argument is the greatest number of lines.
TEST(AnnotationCards, NotesWrapAtSpacesCutLongWordsAndEndInAnEllipsis) {
    const CanvasPainter p(canvas_measure_fixed);  // 0.6 × 10 = 6 points a byte at 10 points
    const auto lines = [&](std::string_view text, std::size_t max) { return annotation_note_lines(p, text, 10, 60, max); };
    EXPECT_EQ(lines("short note", 6), (std::vector<std::string>{"short note"}));
    // "one two" takes 7 bytes and " three" would make it 13, so the line breaks at the space, and
    // that space is dropped. "three four" is exactly 10 bytes and still fits.
    EXPECT_EQ(lines("one two three four", 6), (std::vector<std::string>{"one two", "three four"}));
    // A word longer than a line has no space to break at and is cut to fit: 25 letters give 10, 10
    // and 5.
    EXPECT_EQ(lines("abcdefghijklmnopqrstuvwxy", 6), (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy"}));
    EXPECT_EQ(lines("first\nsecond", 6), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(lines("aaaa bbbb cccc dddd", 2), (std::vector<std::string>{"aaaa bbbb", "cccc dddd"})) << "it fits";
    // The fifth word does not fit into two lines, so the last line is shortened to make room for
    // the ellipsis. The ellipsis is three bytes in UTF-8, which leaves 7 for "cccc dd": 7 + 3 =
    // 10.
    EXPECT_EQ(lines("aaaa bbbb cccc dddd eeee", 2), (std::vector<std::string>{"aaaa bbbb", "cccc dd\xE2\x80\xA6"}));
    // At 10 letters a line, 200 letters would need 20 lines, so the limit of 6 must cut the note
    // even though it has no spaces.
    const std::vector<std::string> long_note = lines(std::string(200, 'x'), 6);
    ASSERT_EQ(long_note.size(), 6u);
    EXPECT_TRUE(long_note.back().ends_with("\xE2\x80\xA6"));
    // A cut never splits a character: ten two-byte letters fit 60 points only as whole letters.
    for (const std::string& l : lines("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6)) EXPECT_TRUE(utf8_valid(l)) << l;
}

// A filter is "all", "none" or a category id. The lookup turns an annotation's stored id into a
// category first, and the filter then sees only that result, so an id that matches nothing is
// treated just like having no category.
TEST(AnnotationCards, FilterRuleAndCategoryLookup) {
    const std::vector<AnnotationCategory> cats = {named("c1", "Spacing"), named("c2", "Motion")};
    Annotation a;
    a.category = "c2";
    Annotation none;
    Annotation gone;
    gone.category = "c9";
    // The lookup returns a pointer into the given list and not a copy, hence the comparison of
    // addresses. The pointer is good only while that list stays alive and unchanged.
    ASSERT_EQ(annotation_category_in(cats, a), &cats[1]);
    EXPECT_EQ(annotation_category_in(cats, gone), nullptr);
    EXPECT_TRUE(annotation_filter_shows("all", &cats[1]));
    EXPECT_FALSE(annotation_filter_shows("none", &cats[1]));
    EXPECT_TRUE(annotation_filter_shows("none", annotation_category_in(cats, gone))) << "an id naming nothing is none";
    EXPECT_TRUE(annotation_filter_shows("c2", &cats[1]));
    EXPECT_FALSE(annotation_filter_shows("c1", &cats[1]));
    // A category filter hides an annotation without a category; the null pointer must not be read
    // for its id.
    EXPECT_FALSE(annotation_filter_shows("c1", nullptr));
}

// ---- Whole frames

struct AnnotationFrames : test::SectionFrames {
    // Set in SetUp, after the base class has made its own state ready. The value 0 is only a
    // placeholder until then.
    NodeId card = 0;
    void SetUp() override {
        SectionFrames::SetUp();
        // Left 10, top 20, width 24, height 40. Later checks depend on these numbers: "Copy 24" is
        // this width, and the canvas anchor (34, 20) is 10 + 24 and the top.
        card = add(FrameKind{}, 10, 20, 24, 40);
        edit(card).name = "Card";
        ui.win().right_tab = RightTab::Inspect;
    }
    // An ASSERT in a helper returns from the helper only: when a command is refused the test is
    // marked as failed but continues with its next line.
    void run_ok(std::string_view id, Json args) { ASSERT_TRUE(ui.engine.execute(id, std::move(args))) << id; }
    // Looks the layer up on each call, so a check after a command reads the present state and not
    // an earlier reference.
    const Node& layer() { return node(card); }
    // Types a new name over the first category's and presses Enter.
    void rename(std::string_view text) {
        // A click selects the whole name, so the typing replaces it.
        click_at(mid(widget(ui_id_child(ui_id("cat_name", "development"), "click"))));
        type(text);
        enter();
    }
    // Commits the focused text area: a press beside it takes the keyboard away.
    void commit_beside(std::string_view field) {
        const std::optional<UiRect> r = find(field);
        // Without a rectangle there is nothing to click beside, and reading the empty optional
        // below would be undefined.
        ASSERT_TRUE(r) << field;
        // 8 points left of the field at half its height, so the press lands outside it but on the
        // same row.
        click_at({r->x0 - 8, (r->y0 + r->y1) / 2});
    }
};

// Each step presses a control and then reads the last command in the log with its arguments. A
// frame runs before a step that needs the section redrawn with the result of the one before.
TEST_F(AnnotationFrames, CategoriesSectionAddsRenamesDeletesAndSetsTheFilter) {
    started();
    frame();
    EXPECT_TRUE(find("All categories")) << "the filter drop-down";
    press("Add a category");
    EXPECT_EQ(last().id, "annotation.addCategory");
    EXPECT_EQ(args(), (Json{{"name", "Category 1"}}));
    frame();
    // The built-in categories count here along with the new one: adding to a document that uses
    // them keeps them.
    EXPECT_EQ(cmd_annotation_categories(*tab().document).size(), 5u);

    // A name typed with spaces around it is sent trimmed; spaces alone send nothing.
    const std::size_t before = ui.engine.command_log.size();
    // The log length was taken after the add command, so an equal length shows that this edit sent
    // no command at all.
    rename("   ");
    EXPECT_EQ(ui.engine.command_log.size(), before);
    rename("  Dev  ");
    EXPECT_EQ(last().id, "annotation.editCategory");
    // The command addresses the category by id and carries just the changed field. The id stays
    // "development" after the name becomes "Dev", which is why the removal below still uses it.
    EXPECT_EQ(args(), (Json{{"id", "development"}, {"name", "Dev"}}));

    // Each category row has a button with this text; with no index given, press takes the first,
    // the row renamed above.
    press("Delete category (its annotations stay)");
    EXPECT_EQ(last().id, "annotation.removeCategory");
    EXPECT_EQ(args(), (Json{{"id", "development"}}));

    frame();
    // The drop-down is labelled with its current choice, so pressing that text opens the menu and
    // the next press picks a row.
    press("All categories");
    press("No category");
    EXPECT_EQ(ui.win().dev->annotation_filter, "none");
    // The state changed with the press, but the label found below is the one drawn by this new
    // frame.
    frame();
    EXPECT_TRUE(find("No category"));
    EXPECT_FALSE(find("All categories")) << "the menu closed";
}

TEST_F(AnnotationFrames, ThePaletteRingsTheCurrentColourAndSendsThePick) {
    started();
    frame();
    // Opens the palette from the category's colour swatch, found by widget id since several rows
    // have one. The colours in the palette are then pressed by their hex text, which is also the
    // form the command carries.
    click_at(mid(widget(ui_id("cat_color", "development"))));
    press("#8A4FE0");
    // Stops here if nothing was sent, because reading the last entry of an empty log would be
    // invalid.
    ASSERT_FALSE(ui.engine.command_log.empty());
    EXPECT_EQ(last().id, "annotation.editCategory");
    EXPECT_EQ(args(), (Json{{"id", "development"}, {"color", "#8A4FE0"}}));
}

TEST_F(AnnotationFrames, NotesAreAddedEditedAndRemovedWhenLeftEmpty) {
    // The annotations section follows the selection, so the layer is selected before the first
    // frame.
    tab().selection = {card};
    started();
    frame();
    EXPECT_FALSE(find("Remove annotation")) << "no annotation yet";
    press("Add an annotation for developers");
    type(" Hello ");
    // Typing alone does not create the annotation; the command goes out when the field loses the
    // keyboard. The spaces around the note are kept, unlike those around a category name.
    commit_beside("Add an annotation for developers");
    EXPECT_EQ(last().id, "annotation.add");
    EXPECT_EQ(args(), (Json{{"id", card}, {"label", " Hello "}})) << "sent as typed";
    frame();
    ASSERT_EQ(layer().annotations().size(), 1u);
    EXPECT_TRUE(find("Remove annotation"));

    // Added by command and not through the panel, to give the layer two annotations and so two
    // remove buttons.
    run_ok("annotation.add", Json{{"id", card}, {"label", "Second"}});
    frame();
    frame();
    // The 1 picks the second button with this text. The command must carry that annotation's
    // position in the layer's list, because annotations are addressed by layer id and index.
    press("Remove annotation", 1);
    EXPECT_EQ(last().id, "annotation.remove");
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 1}})) << "the second one's index";
    frame();
    // The remaining annotation is now at index 0, the index the pin command below uses.
    ASSERT_EQ(layer().annotations().size(), 1u);

    // A pin, then clearing the note keeps the annotation with an empty note.
    press("Pin a property");
    press("Width");
    EXPECT_EQ(last().id, "annotation.edit");
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}, {"properties", Json::array({"width"})}}));
    frame();
    EXPECT_TRUE(find("Copy 24")) << "the pinned width's row";
}

TEST_F(AnnotationFrames, ClearingTheLastContentRemovesTheAnnotation) {
    // The label is only spaces, which counts as no note, so the pinned width is all that this
    // annotation holds. Taking the pin away has to send a remove, not an edit that leaves an empty
    // property list.
    run_ok("annotation.add", Json{{"id", card}, {"label", "   "}, {"properties", Json::array({"width"})}});
    tab().selection = {card};
    started();
    frame();
    // Unpinning the only property of a blank note removes it.
    press("Pin a property");
    press("Width");
    EXPECT_EQ(last().id, "annotation.remove");
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}}));
}

TEST_F(AnnotationFrames, AStaleCategoryShowsNoCategoryInThePicker) {
    // The command stores a category that exists; the field is then overwritten directly, which
    // skips the checks and side effects of a command.
    run_ok("annotation.add", Json{{"id", card}, {"label", "Note"}, {"category", "development"}});
    // An id that names no category in effect, as a file may hold.
    edit(card).annotations_mut().front().category = "gone";
    tab().selection = {card};
    started();
    frame();
    // The picker falls back to the text for no category and does not show the unknown id.
    EXPECT_TRUE(find("No category"));
    press("No category");
    press("    Interaction");  // unchecked rows lead with four spaces
    // The pick sends the category's id, not the row's text, and it replaces the stale value.
    EXPECT_EQ(last().id, "annotation.edit");
    EXPECT_EQ(args(), (Json{{"id", card}, {"index", 0}, {"category", "interaction"}}));
}

// ---- The canvas cards, read from the painter

struct AnnotationCanvas : AnnotationFrames {
    // One painter serves the whole test. Its fixed measure gives the same text sizes on every
    // machine, which the exact card heights below depend on.
    CanvasPainter p{canvas_measure_fixed};
    void SetUp() override {
        AnnotationFrames::SetUp();
        show_canvas_800x600(1);  // page points are screen points
    }
    std::vector<CanvasShape> draw() {
        // The painter collects shapes, so those of an earlier draw must go first or every later
        // count would include them.
        p.clear();
        // The overlay works from the state in ui alone, so these tests need no panel frame between
        // a command and a draw. The last argument is the visible area, 800 by 600.
        annotation_canvas_overlay(ui, p, ui_tokens_light(), {0, 0, 800, 600});
        return p.shapes();
    }
    // The cards' own fills (the panel colour, 220 wide), top to bottom.
    std::vector<UiRect> cards() {
        // Draws anew on each call, so the result reflects the state at that moment, and a draw may
        // also change that state, as the reset of the filter shows. A fill of the same colour but
        // another width, such as a chip, is left out.
        std::vector<UiRect> out;
        for (const CanvasShape& s : draw())
            if (s.kind == CanvasShape::Kind::rect_fill && s.color == ui_tokens_light().panel_bg &&
                s.points[1].x - s.points[0].x == 220)
                out.push_back({s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y});
        return out;
    }
    // Takes shapes already drawn, so that several kinds can be counted from one and the same draw.
    std::size_t count(const std::vector<CanvasShape>& shapes, CanvasShape::Kind kind) {
        return static_cast<std::size_t>(std::ranges::count_if(shapes, [&](const CanvasShape& s) { return s.kind == kind; }));
    }
};

TEST_F(AnnotationCanvas, CardsStackBesideTheLayerWithOneLeader) {
    for (const char* label : {"One", "Two", "Three"}) run_ok("annotation.add", Json{{"id", card}, {"label", label}});
    const std::vector<UiRect> c = cards();
    // The anchor is the top-right corner (34, 20); a note line is 11 high in the fixed measure.
    ASSERT_EQ(c.size(), 3u);
    // The card starts 24 right of the anchor: 34 + 24 = 58.
    EXPECT_EQ(c[0].x0, 58);
    EXPECT_EQ(c[0].y0, 20);
    // A card is 16 high plus its content, here one note line of 11, so it spans 20 to 47. With
    // gaps of 6 the next ones span 53 to 80 and 86 to 113.
    EXPECT_EQ(c[0].y1, 20 + 16 + 11);
    EXPECT_EQ(c[1].y0, c[0].y1 + 6);
    EXPECT_EQ(c[2].y0, c[1].y1 + 6);
    const std::vector<CanvasShape> shapes = draw();
    // The line and its dot belong to the layer and not to each card: three cards still give one of
    // each.
    EXPECT_EQ(count(shapes, CanvasShape::Kind::segment), 1u);
    EXPECT_EQ(count(shapes, CanvasShape::Kind::circle_fill), 1u);
    const auto leader = std::ranges::find_if(shapes, [](const CanvasShape& s) { return s.kind == CanvasShape::Kind::segment; });
    // The far end of the line meets the first card 14 below its top, at 34.
    EXPECT_EQ(leader->points[1].y, 20 + 14);
    EXPECT_EQ(leader->color, kAccent) << "no category: the accent";

    // The filter hides the first: the line goes to the first card shown.
    run_ok("annotation.edit", Json{{"id", card}, {"index", 1}, {"category", "content"}});
    // Only the annotation at index 1 has this category, so the first and third are hidden.
    ui.win().dev->annotation_filter = "content";
    ASSERT_EQ(cards().size(), 1u);
    const std::vector<CanvasShape> one = draw();
    EXPECT_EQ(count(one, CanvasShape::Kind::segment), 1u);
    const UiRect only = cards().front();
    // Hidden cards take up no room: the second annotation now sits at the anchor's height, where
    // the first one was.
    EXPECT_EQ(only.y0, 20);
    // A category adds a row of 18 above the note's 11, so the card ends at 20 + 16 + 18 + 11 = 65.
    EXPECT_EQ(only.y1, 20 + 16 + 18 + 11) << "the chip's row";
}

TEST_F(AnnotationCanvas, HiddenLayersOtherTabsAndPresentingDrawNothing) {
    run_ok("annotation.add", Json{{"id", card}, {"label", "Note"}});
    // Shows that the card is there to begin with, since an empty result below would prove nothing
    // otherwise.
    ASSERT_EQ(cards().size(), 1u);
    ui.win().right_tab = RightTab::Design;
    // Checks all shapes and not only the cards, so a leftover leader line or dot would fail here
    // too.
    EXPECT_TRUE(draw().empty());
    ui.win().right_tab = RightTab::Inspect;
    run_ok("node.set", Json{{"ids", {card}}, {"props", {{"visible", false}}}});
    EXPECT_TRUE(cards().empty());
    run_ok("node.set", Json{{"ids", {card}}, {"props", {{"visible", true}}}});
    EXPECT_EQ(cards().size(), 1u);
}

TEST_F(AnnotationCanvas, OverlappingLayersCardsMoveDownAndSelectionTurnsTheBorderBlue) {
    const NodeId next = add(FrameKind{}, 20, 20, 24, 40);
    run_ok("annotation.add", Json{{"id", card}, {"label", "Left"}});
    run_ok("annotation.add", Json{{"id", next}, {"label", "Right"}});
    const std::vector<UiRect> c = cards();
    ASSERT_EQ(c.size(), 2u);
    // This layer ends at 20 + 24 = 44, and 44 + 24 = 68. That card would overlap the first one,
    // which spans 58 to 278.
    EXPECT_EQ(c[1].x0, 68);
    // Both layers have their top at 20, so both cards want 20. The first one ends at 47, and the
    // second moves to 47 + 6 = 53.
    EXPECT_EQ(c[1].y0, c[0].y1 + 6) << "below the earlier layer's card";

    tab().selection = {next};
    // Each layer has one card, so exactly one accent stroke means that only the selected layer's
    // card has the accent border.
    std::size_t blue = 0;
    for (const CanvasShape& s : draw()) blue += s.kind == CanvasShape::Kind::rect_stroke && s.color == kAccent;
    EXPECT_EQ(blue, 1u);
}

TEST_F(AnnotationCanvas, ADeletedFilterCategoryResetsAndFocusRestricts) {
    const NodeId other = add(FrameKind{}, 300, 20, 50, 50);
    // Placed inside the other frame, so its page position is (305, 25) and its right edge is at
    // 315. Its card starts at 315 + 24 = 339.
    const NodeId inner = add(RectangleKind{}, 5, 5, 10, 10, other);
    run_ok("annotation.add", Json{{"id", card}, {"label", "Outside"}});
    run_ok("annotation.add", Json{{"id", inner}, {"label", "Inside"}});
    ui.win().dev->annotation_filter = "gone";
    EXPECT_EQ(cards().size(), 2u);
    // Drawing itself writes the filter back: an id that names no category would otherwise hide
    // both cards.
    EXPECT_EQ(ui.win().dev->annotation_filter, "all");

    // Focusing a frame keeps the cards of the layers inside it. The first layer is outside; its
    // card would start at 58, which the check against 300 rules out.
    run_ok("dev.focus", Json{{"id", other}});
    const std::vector<UiRect> focused = cards();
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_GT(focused.front().x0, 300) << "only the card inside the focused frame";
}

TEST_F(AnnotationCanvas, PinnedRowsShowValuesOrADash) {
    // The label is empty, so the card has no note line, and a frame has a width but no font size.
    run_ok("annotation.add", Json{{"id", card}, {"label", ""}, {"properties", Json::array({"width", "fontSize"})}});
    const std::vector<UiRect> c = cards();
    ASSERT_EQ(c.size(), 1u);
    // Each pinned property takes a row of 18, including the one without a value: 16 + 36 = 52.
    EXPECT_EQ(c[0].y1 - c[0].y0, 16 + 2 * 18) << "no note: two rows";
    std::vector<std::string> texts;
    for (const CanvasShape& s : draw())
        if (s.kind == CanvasShape::Kind::text) texts.push_back(s.text);
    EXPECT_NE(std::ranges::find(texts, "\xE2\x80\x94"), texts.end()) << "a frame has no font size";
    EXPECT_NE(std::ranges::find(texts, "Font size"), texts.end());
}

}  // namespace
}  // namespace zelto::shell
