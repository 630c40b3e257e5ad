// The file forms of layout and guide records: golden text in declared order with the skip rules,
// and the same values or refusals from text, buffered content and a tree.
#include "form_cases.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

// ---- layout

TEST(LayoutForms, ChildLayoutWritesElevenMembersAndAlignsOnlyWhenSet) {
    // Two sorts of unset member show here: the sizes and grid places are written as null, while
    // the two aligns are left out altogether.
    ChildLayout c;
    c.sizing_h = Sizing::fill;
    EXPECT_EQ(text_of(c),
              R"({"sizing_h":"fill","sizing_v":"fixed","absolute":false,"min_w":null,"max_w":null,"min_h":null,)"
              R"("max_h":null,"grid_column":null,"grid_row":null,"grid_column_span":0,"grid_row_span":0})");
    // Assigned first but written last, since the declared order decides. The width 4 comes out as
    // 4.0 because it is a floating number, while the row stays a plain 2.
    c.grid_align_h = CellAlign::center;
    c.min_w = 4;
    c.grid_row = 2;
    EXPECT_EQ(text_of(c),
              R"({"sizing_h":"fill","sizing_v":"fixed","absolute":false,"min_w":4.0,"max_w":null,"min_h":null,)"
              R"("max_h":null,"grid_column":null,"grid_row":2,"grid_column_span":0,"grid_row_span":0,)"
              R"("grid_align_h":"center"})");
    // The tree form follows the same skip rule: the key is absent, not null.
    EXPECT_FALSE(ValueCodec<ChildLayout>::write(c).contains("grid_align_v"));
    round_trip(c);
    c.grid_align_v = CellAlign::max;
    c.absolute = true;
    c.grid_column_span = 3;
    round_trip(c);
}

TEST(LayoutForms, CornersGuidesAndPaddingInTheirOrder) {
    EXPECT_EQ(text_of(Corners{{1, 2, 3, 4}, 0.5}), R"({"radii":[1.0,2.0,3.0,4.0],"smoothing":0.5})");
    EXPECT_EQ(text_of(Guide{true, 12.5}), R"({"vertical":true,"offset":12.5})");
    // The value form orders its keys.
    EXPECT_EQ(ValueCodec<Guide>::write(Guide{true, 12.5}).dump(), R"({"offset":12.5,"vertical":true})");
    AutoLayout a;
    // All the other members keep their defaults, so the golden text also pins those, such as a gap
    // of 10.0 and two grid columns. Changing a default in the struct changes this text.
    a.padding = {1, 2, 3, 4};
    EXPECT_EQ(text_of(a),
              R"({"mode":"horizontal","wrap":false,"gap":10.0,"cross_gap":10.0,"padding":[1.0,2.0,3.0,4.0],)"
              R"("main_align":"min","cross_align":"min","content_align":"auto","grid_columns":2,"grid_rows":2,)"
              R"("column_tracks":[],"row_tracks":[],"strokes_included":true,"reverse_z":false})");
    round_trip(a);
    // 0.6 has no exact binary form, so the digits written must be enough to bring back the same
    // value.
    round_trip(Corners{{4, 4, 0, 0}, 0.6});
    round_trip(Guide{false, -3.25});
}

TEST(LayoutForms, ChildLayoutReads) {
    // Expected for the input whose unknown member holds a nested array and object: the reader must
    // pass over all of it and still keep the span of 2.
    ChildLayout spans;
    spans.grid_column_span = 2;
    // A pair gives input and expected value; nullopt with a text expects that refusal. An empty
    // object and an empty array both give the defaults, and an explicit null counts as unset. Enum
    // names are matched by exact case, so "Fill" is refused.
    read_cases<ChildLayout>({
        {"{}", ChildLayout{}},
        {"[]", ChildLayout{}},
        {R"({"min_w":null,"grid_column":null,"grid_align_h":null,"grid_align_v":null})", ChildLayout{}},
        {R"({"grid_column_span":2,"spacing":[1,{"x":2}]})", spans},
        {R"({"grid_column_span":-1})", std::nullopt, "invalid value: integer `-1`, expected u32"},
        {R"({"grid_align_h":"stretch"})", std::nullopt, "unknown variant `stretch`, expected one of `min`, `center`, `max`"},
        {R"({"sizing_h":"Fill"})", std::nullopt, "unknown variant `Fill`, expected one of `fixed`, `hug`, `fill`"},
        {"null", std::nullopt, "invalid type: null, expected struct ChildLayout"},
    });
    // The two values differ, and neither the first nor the last wins: a repeated member is an
    // error.
    refuses_duplicate<ChildLayout>(R"({"absolute":true,"absolute":false})", "duplicate field `absolute`");
}

TEST(LayoutForms, CornersAndPaddingTakeExactlyFourNumbers) {
    // A struct may also come as an array of its members in declared order, here the radii and then
    // the smoothing. Missing members take defaults, but inside the radii nothing is filled in and
    // a string is not turned into a number.
    read_cases<Corners>({
        {"{}", Corners{}},
        {R"({"radii":[4,4,0,0]})", Corners{{4, 4, 0, 0}, 0}},
        {R"([[1,2,3,4],0.5])", Corners{{1, 2, 3, 4}, 0.5}},
        {R"({"radii":8})", std::nullopt, "invalid type: integer `8`, expected an array of length 4"},
        {R"({"radii":[1,2,3]})", std::nullopt, "invalid length 3, expected an array of length 4"},
        {R"({"radii":[1,2,"3",4]})", std::nullopt, "invalid type: string \"3\", expected f64"},
        {"null", std::nullopt, "invalid type: null, expected struct Corners"},
    });
    // A fifth number: the text refuses it where it stands, buffered content counts the elements.
    EXPECT_EQ(from_text<AutoLayout>(R"({"padding":[8,16,8,16,4]})").error().text, "trailing characters at line 1 column 23");
    EXPECT_EQ(from_content<AutoLayout>(R"({"padding":[8,16,8,16,4]})").error().text,
              "invalid length 5, expected 4 elements in sequence");
    // Column 14 is the closing bracket, where the text reader first learns that the array is
    // short.
    EXPECT_EQ(from_text<Corners>(R"({"radii":[1,2]})").error().text,
              "invalid length 2, expected an array of length 4 at line 1 column 14");
    EXPECT_EQ(from_text<AutoLayout>(R"({"padding":8})").error().text,
              "invalid type: integer `8`, expected an array of length 4 at line 1 column 12");
    // The counterpart to the refusals: exactly four numbers pass, and integers in the text are
    // read as doubles.
    EXPECT_EQ(from_text<AutoLayout>(R"({"padding":[8,16,8,16]})")->padding, (std::array<double, 4>{8, 16, 8, 16}));
}

TEST(LayoutForms, GuidesNeedBothMembers) {
    // Neither member has a default for reading. With both absent the error names the first
    // declared, and an array that stops early is refused by its length instead of by a member's
    // name.
    read_cases<Guide>({
        {R"({"vertical":true,"offset":4,"note":"x"})", Guide{true, 4}},
        {"[false,2.5]", Guide{false, 2.5}},
        {R"({"offset":3})", std::nullopt, "missing field `vertical`"},
        {"{}", std::nullopt, "missing field `vertical`"},
        {R"({"vertical":true})", std::nullopt, "missing field `offset`"},
        {"[true]", std::nullopt, "invalid length 1, expected struct Guide with 2 elements"},
        {"5", std::nullopt, "invalid type: integer `5`, expected struct Guide"},
    });
    // Column 9 is the third element, refused where it stands.
    EXPECT_EQ(from_text<Guide>("[true,1,2]").error().text, "trailing characters at line 1 column 9");
    // A member may come in any order, so its absence is known only at the closing brace, column
    // 12.
    EXPECT_EQ(from_text<Guide>(R"({"offset":3})").error().text, "missing field `vertical` at line 1 column 12");
}

}  // namespace
}  // namespace zelto
