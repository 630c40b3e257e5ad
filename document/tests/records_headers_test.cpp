// Every record header compiles on its own and the records behave as plain values.
#include <gtest/gtest.h>

#include <cmath>

#include "zelto/document/color.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/document/key_names.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/stroke.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/document/width_profile.hpp"

namespace zelto {
namespace {

// Zero and minus zero differ in their bits but must compare equal, while a color holding NaN must
// differ even from itself. Comparing each float with == gives both results; comparing raw bytes
// would break them.
TEST(RecordHeaders, FloatsCompareByValue) {
    Color a{0.0f, 1, 1, 1};
    Color b{-0.0f, 1, 1, 1};
    EXPECT_EQ(a, b);
    Color n{NAN, 0, 0, 1};
    EXPECT_NE(n, n);
}

TEST(RecordHeaders, RecursiveRecordsCopyAndCompare) {
    ExprOpNode sum{ExprOp::add, {ExprValue{1.0}, ExprValue{2.0}}};
    Expr e = sum;
    Expr copy = e;
    EXPECT_EQ(e, copy);
    // The types nest through each other: an action can hold blocks, and a block holds a condition
    // and further actions.
    ConditionalBlock block{e, {Action{ActionBack{}}}};
    Action cond = ActionConditional{{block}};
    Action cond2 = cond;
    EXPECT_EQ(cond, cond2);
    // The edit goes two levels down, in the copy only. If copies shared their nested blocks, cond
    // would change along with cond2 and the two would still compare equal.
    std::get<ActionConditional>(cond2.v).blocks[0].actions.push_back(ActionCloseOverlay{});
    EXPECT_NE(cond, cond2);
}

TEST(RecordHeaders, NodeIsAPlainValue) {
    Node n;
    n.kind = TextData{};
    Node m = n;
    EXPECT_EQ(n, m);
    m.children = {1, 2};
    EXPECT_NE(n, m);
}

TEST(RecordHeaders, EnumAndVariantNames) {
    EXPECT_EQ(doc_enum_name(BoolOp::union_), "union");
    EXPECT_EQ(doc_enum_name(BlendMode::luminosity), "luminosity");
    // An enum member that ends in an underscore, as C++ keywords need, has a name without it.
    EXPECT_EQ(doc_enum_from_name<ContentAlign>("auto"), ContentAlign::auto_);
    EXPECT_EQ(doc_enum_from_name<ExprOp>("Add"), std::nullopt);
    EXPECT_EQ(doc_variant_name(NodeKind{TextData{}}), "text");
    EXPECT_EQ(doc_variant_name(EffectKind{BackgroundBlur{}}), "backgroundBlur");
    auto t = doc_variant_from_name<Trigger>("keyPress");
    ASSERT_TRUE(t);
    EXPECT_TRUE(std::holds_alternative<TriggerKeyPress>(*t));
    EXPECT_FALSE(doc_variant_from_name<Trigger>("nope"));
    // Checked at compile time: a name table whose count drifts from kBlendModeCount stops the
    // build.
    static_assert(EnumNames<BlendMode>::count == kBlendModeCount);
}

}  // namespace
}  // namespace zelto
