// Annotations as tables: new category names, the pin menu's rows, card placement, note wrapping and the
// canvas filter's rule. Their whole frames and the canvas cards are with the Inspect tab's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zelto/base/utf8.hpp"
#include "zelto/ui/canvas/draw/paint.hpp"
#include "zelto/ui/canvas/overlays/annotations.hpp"
#include "panels/right/inspect/annotations.hpp"

namespace zelto::shell {
namespace {

// Feeds the helpers behind annotation categories, pin menus and cards fixed inputs and compares
// their plain return values, with no frame drawn. Small builders here make categories and
// sections, and the pin rows are flattened to strings so that one vector comparison covers key,
// order and pinned state. The tests share nothing with each other. Within the placement test a
// single placer gathers cards as it goes, so its checks depend on the order they stand in.
AnnotationCategory category_named(std::string id, std::string name) { return {std::move(id), std::move(name), {0, 0, 0, 1}}; }

TEST(AnnotationCategoryNames, TheFirstFreeNumberByIdOrNameIgnoringCase) {
    struct Case {
        const char* what;
        std::vector<AnnotationCategory> categories;
        std::string expected;
    };
    // Candidates count up from 1 and one is skipped when an id or a name equals it in any case.
    // With "Category 1" and "category 2" stored, 1 and 2 are blocked by name, and 3, the count
    // plus one, is the last candidate and is free.
    const std::vector<Case> cases = {
        {"the built-in ones", doc_default_annotation_categories(), "Category 1"},
        {"an empty stored list", {}, "Category 1"},
        {"Category 1 and category 2", {category_named("a", "Category 1"), category_named("b", "category 2")}, "Category 3"},
        {"an id that reads Category 1", {category_named("Category 1", "Spacing")}, "Category 2"},
        {"every candidate taken", {category_named("a", "Category 1"), category_named("b", "Category 2")}, "Category 3"},
        {"one past the count is the last try", {category_named("a", "Category 1"), category_named("b", "Category 2"), category_named("c", "Category 3")}, "Category 4"},
    };
    for (const Case& c : cases) EXPECT_EQ(annotation_new_category_name(c.categories), c.expected) << c.what;
    // Only n up to the count plus one is tried: two categories blocking 1 to 3 leave no name.
    const std::vector<AnnotationCategory> full = {category_named("Category 1", "Category 2"), category_named("x", "CATEGORY 3")};
    // The first entry blocks 1 by its id and 2 by its name, and the second blocks 3 despite its
    // capitals. The result is then an empty string, not an error.
    EXPECT_EQ(annotation_new_category_name(full), "");
    // The checked state is part of the label's text: a check mark and one space when on, four
    // spaces when off.
    EXPECT_EQ(annotation_category_menu_label("Motion", true), "\u2713 Motion");
    EXPECT_EQ(annotation_category_menu_label("Motion", false), "    Motion");
}

// Each row gets the same value and no extras, so what tells the cases apart is the section's title
// and its row labels. The labels are taken by value, which is why they can be moved out.
InspectSection section(std::string title, std::vector<std::string> labels) {
    InspectSection s;
    s.title = std::move(title);
    for (std::string& l : labels) s.rows.push_back(InspectRow{std::move(l), "1", std::nullopt, std::nullopt});
    return s;
}

// Writes a row as its property id, with a star added when it is pinned: "width*" is a pinned
// width.
std::vector<std::string> keys_of(const std::vector<AnnotationPinRow>& rows) {
    std::vector<std::string> out;
    for (const AnnotationPinRow& r : rows) out.push_back(std::string(r.property.id) + (r.pinned ? "*" : ""));
    return out;
}

TEST(AnnotationPins, TheMenuListsValuesAndPinsInTableOrder) {
    const std::vector<InspectSection> layout = {section("Layout", {"Width", "Height", "Opacity"})};
    struct Case {
        const char* what;
        std::vector<InspectSection> sections;
        std::vector<std::string> pinned;
        std::vector<std::string> expected;
    };
    // A property is listed when the sections have it or when it is pinned. The pins {"fontSize",
    // "width"} come back as width first and fontSize last, so pin order has no effect. Under
    // "Strokes", a "Weight" row alone yields only strokeWeight, and the "Solid" row beside it
    // brings in stroke as well.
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

TEST(AnnotationPins, ToggleRemovesTheFirstOrAppendsAndKeepsUnknownKeys) {
    const std::vector<std::string> pinned = {"width", "mystery", "gap", "width"};
    // Only the first "width" goes, so a key stored twice is still pinned after one toggle.
    EXPECT_EQ(annotation_pins_toggled(pinned, "width"), (std::vector<std::string>{"mystery", "gap", "width"}));
    EXPECT_EQ(annotation_pins_toggled(pinned, "fill"),
              (std::vector<std::string>{"width", "mystery", "gap", "width", "fill"}));
    EXPECT_EQ(annotation_pins_toggled(std::vector<std::string>{"Width"}, "width"),
              (std::vector<std::string>{"Width", "width"}))
        << "keys match byte for byte";
    EXPECT_TRUE(annotation_pins_toggled(std::vector<std::string>{"gap"}, "gap").empty());
}

TEST(AnnotationCards, PlacementMovesBelowWhatItTouches) {
    AnnotationCardPlacer p;
    EXPECT_EQ(p.place(0, 10, 40, 1000), 10.0f) << "nothing placed yet";
    // Rectangles are left, top, right, bottom. Only add records a card; place just answers with a
    // top edge, so the calls below don't affect one another.
    p.add({0, 0, 220, 50});
    EXPECT_EQ(p.place(100, 10, 40, 1000), 56.0f) << "6 below the card it overlaps";
    EXPECT_EQ(p.place(0, 53, 40, 1000), 56.0f) << "3 below its bottom still touches";
    EXPECT_EQ(p.place(0, 53.5f, 40, 1000), 53.5f) << "a little more no longer does";
    EXPECT_EQ(p.place(223, 10, 40, 1000), 56.0f) << "3 right of its right edge touches";
    EXPECT_EQ(p.place(224, 10, 40, 1000), 10.0f);
    // The card being placed is 220 wide: at -223 its right edge is -3, which the 3 point margin
    // brings to the recorded card's left edge at 0. At -224 a gap of 1 remains.
    EXPECT_EQ(p.place(-223, 10, 40, 1000), 56.0f) << "its left edge grown by 3";
    EXPECT_EQ(p.place(-224, 10, 40, 1000), 10.0f);
    // A chain: moving below one card lands on the next, until none touches.
    p.add({0, 56, 220, 96});
    p.add({300, 0, 520, 400});
    // From 0 the first card pushes it to 50 + 6 = 56, where the second card, ending at 96, pushes
    // it to 102. The third starts at x 300, too far right to touch.
    EXPECT_EQ(p.place(0, 0, 30, 1000), 102.0f);
    EXPECT_EQ(p.place(0, 0, 30, 60), std::nullopt) << "past the clip: not placed";
    EXPECT_EQ(p.size(), 3u);
}

TEST(AnnotationCards, NotesWrapAtSpacesCutLongWordsAndEndInAnEllipsis) {
    const CanvasPainter p(canvas_measure_fixed);  // 0.6 × 10 = 6 points a byte at 10 points
    // At 60 points wide a line holds ten bytes, which the expected strings below rest on.
    const auto lines = [&](std::string_view text, std::size_t max) { return annotation_note_lines(p, text, 10, 60, max); };
    EXPECT_EQ(lines("short note", 6), (std::vector<std::string>{"short note"}));
    // "one two three" would take 13 bytes, so the line breaks after "one two". "three four" is
    // exactly ten and still fits.
    EXPECT_EQ(lines("one two three four", 6), (std::vector<std::string>{"one two", "three four"}));
    EXPECT_EQ(lines("abcdefghijklmnopqrstuvwxy", 6), (std::vector<std::string>{"abcdefghij", "klmnopqrst", "uvwxy"}));
    EXPECT_EQ(lines("first\nsecond", 6), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(lines("aaaa bbbb cccc dddd", 2), (std::vector<std::string>{"aaaa bbbb", "cccc dddd"})) << "it fits";
    // The ellipsis is three bytes long and so takes 18 points with this measure, leaving room for
    // seven bytes, "cccc dd", on the last line.
    EXPECT_EQ(lines("aaaa bbbb cccc dddd eeee", 2), (std::vector<std::string>{"aaaa bbbb", "cccc dd\xE2\x80\xA6"}));
    const std::vector<std::string> long_note = lines(std::string(200, 'x'), 6);
    // The 200 letters would fill twenty lines, so the limit of six is what ends the note. The
    // assertion also guards the call to back() below.
    ASSERT_EQ(long_note.size(), 6u);
    EXPECT_TRUE(long_note.back().ends_with("\xE2\x80\xA6"));
    // A cut never splits a character: ten two-byte letters fit 60 points only as whole letters.
    for (const std::string& l : lines("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6)) EXPECT_TRUE(utf8_valid(l)) << l;
}

TEST(AnnotationCards, FilterRuleAndCategoryLookup) {
    const std::vector<AnnotationCategory> cats = {category_named("c1", "Spacing"), category_named("c2", "Motion")};
    Annotation a;
    a.category = "c2";
    Annotation none;
    Annotation gone;
    gone.category = "c9";
    // The lookup goes by id and returns a pointer into the vector passed in, so the result lives
    // no longer than that vector.
    ASSERT_EQ(annotation_category_in(cats, a), &cats[1]);
    EXPECT_EQ(annotation_category_in(cats, gone), nullptr);
    EXPECT_TRUE(annotation_filter_shows("all", &cats[1]));
    EXPECT_FALSE(annotation_filter_shows("none", &cats[1]));
    EXPECT_TRUE(annotation_filter_shows("none", annotation_category_in(cats, gone))) << "an id naming nothing is none";
    EXPECT_TRUE(annotation_filter_shows("c2", &cats[1]));
    EXPECT_FALSE(annotation_filter_shows("c1", &cats[1]));
    EXPECT_FALSE(annotation_filter_shows("c1", nullptr));
}

}  // namespace
}  // namespace zelto::shell
