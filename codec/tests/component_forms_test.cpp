// Component properties and boolean operations: written text, and what the readers of each source
// accept and refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_forms.hpp"
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/component_codec.hpp"
#include "zelto/codec/json_text.hpp"
#include "zelto/codec/style_codec.hpp"
#include "zelto/codec/text_write.hpp"
#include "zelto/codec/vector_codec.hpp"

namespace zelto {
namespace {

using test::from_content;
using test::from_text;
using test::OutcomeCase;
using test::from_tree;
using test::outcome;
using test::text_of;
using test::without_place;
using test::expect_all_sources;

TEST(ComponentForms, PropertyDefinitions) {
    EXPECT_EQ(text_of(PropDef(PropBoolean{false})), R"({"type":"boolean","default":false})");
    // An instance swap with no preferred ids leaves the key out, whereas a slot writes
    // "preferred":[] even when it is empty.
    EXPECT_EQ(text_of(PropDef(PropInstanceSwap{4, {}})), R"({"type":"instanceSwap","default":4})");
    EXPECT_EQ(text_of(PropDef(PropInstanceSwap{4, {9, 2}})), R"({"type":"instanceSwap","default":4,"preferred":[9,2]})");
    EXPECT_EQ(text_of(PropDef(PropSlot{})), R"({"type":"slot","preferred":[]})");
    EXPECT_EQ(text_of(PropDef(PropVariant{{"A", "B"}, "B"})), R"({"type":"variant","options":["A","B"],"default":"B"})");
    // The value form the `.fig` export embeds is the same as the writer the node uses today.
    for (const PropDef& p : {PropDef(PropBoolean{true}), PropDef(PropText{"t"}), PropDef(PropInstanceSwap{4, {9}}),
                             PropDef(PropVariant{{"A"}, "A"}), PropDef(PropSlot{{3}})})
        EXPECT_TRUE(json_strict_eq(ValueCodec<PropDef>::write(p), json_ser_prop_def_e(p))) << text_of(p);

    // Definitions are read from members a component sets aside.
    const OutcomeCase cases[] = {
        {R"({"default":"B","options":["A","B"],"type":"variant"})", "ok"},
        {R"(["variant",["a","b"],"a"])", "ok"},
        {R"({"type":4})", "ok"},
        {R"({"type":"instanceSwap","default":4,"note":[1]})", "ok"},
        {R"({"type":"variant","default":"B"})", "missing field `options`"},
        {R"(["variant",["a"]])", "invalid length 1, expected struct variant PropDef::Variant with 2 elements"},
        {R"(["boolean"])", "invalid length 0, expected struct variant PropDef::Boolean with 1 element"},
        {R"(["text","a","b"])", "invalid length 2, expected 1 element in sequence"},
        {R"({"type":5})", "invalid value: integer `5`, expected variant index 0 <= i < 5"},
        {R"({"type":"Boolean","default":true})",
         "unknown variant `Boolean`, expected one of `boolean`, `text`, `instanceSwap`, `variant`, `slot`"},
        {R"({"default":true})", "missing field `type`"},
        {R"([])", "missing field `type`"},
        {R"({"type":"boolean","default":true,"default":false})", "duplicate field `default`"},
        {R"({"type":"instanceSwap","default":-4})", "invalid value: integer `-4`, expected u64"},
        {"true", "invalid type: boolean `true`, expected internally tagged enum PropDef"},
    };
    // In the array form the tag comes first and the members follow in declared order, options
    // before default for a variant. Lengths in the errors do not count the tag: ["boolean"] has
    // length 0 and ["variant",["a"]] has length 1. A number may stand for the tag, counted from 0
    // in the order boolean, text, instanceSwap, variant, slot, so 4 is the last valid one and 5 is
    // refused. Unknown members such as "note" are skipped, and an empty array lacks the tag
    // itself.
    for (const auto& c : cases) EXPECT_EQ(outcome(from_content<PropDef>(c.text)), c.want) << c.text;
    // The table shows just that these were accepted, so the values are checked here. Tag 4 gives a
    // slot, and its missing "preferred" becomes an empty list.
    EXPECT_EQ(*from_content<PropDef>(R"({"type":4})"), PropDef(PropSlot{}));
    EXPECT_EQ(*from_content<PropDef>(R"(["variant",["a","b"],"a"])"), PropDef(PropVariant{{"a", "b"}, "a"}));
    // Standing as a value of its own, the tag is a name only.
    EXPECT_EQ(outcome(from_text<PropDef>(R"({"type":4})")), "invalid type: integer `4`, expected variant identifier at line 1 column 10");

    // A boolean operation is a bare string, with no object around it.
    EXPECT_EQ(text_of(BoolOp::exclude), R"("exclude")");
    EXPECT_EQ(*from_text<BoolOp>(R"("exclude")"), BoolOp::exclude);
    // The enumerator has a trailing underscore because union is a C++ keyword; the JSON name has
    // none.
    EXPECT_EQ(*json_de_bool_op_e(Json("union")), BoolOp::union_);
    // Names are matched with their case, so "Exclude" is unknown. The message carries no line or
    // column, as the input is a value and not text.
    EXPECT_EQ(outcome(json_de_bool_op_e(Json("Exclude"))),
              "unknown variant `Exclude`, expected one of `union`, `subtract`, `intersect`, `exclude`");
}

}  // namespace
}  // namespace zelto
