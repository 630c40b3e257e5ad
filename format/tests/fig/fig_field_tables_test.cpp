// The tables the mapping reads a layer's and a record's fields through decide as the walks they stand for.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "fig_map_builders.hpp"
#include "zelto/format/fig/fig_map_context.hpp"
#include "zelto/format/fig/fig_map_values.hpp"

namespace zelto {
namespace {

using namespace figtest;

// Looks up the same names twice in each stack, once through a FigFieldIndex and once by walking
// the records, and demands equal answers. The walk is the reference, so the test holds no expected
// values of its own.
TEST(FigFieldTables, ATabledLayerStackDecidesAsTheWalkOfItsRecords) {
    // Names repeated inside a record and across records, records of another kind and empty ones, and
    // more names than the smallest table holds.
    std::vector<KiwiEntry> many;
    // Even positions are opacity and odd ones strokeWeight, each with its own number, so answering
    // with a repeat instead of the field the walk picks would be noticed.
    for (int i = 0; i < 40; ++i) many.push_back({i % 2 ? "strokeWeight" : "opacity", u(static_cast<std::uint64_t>(i))});
    const KiwiValue wide = KiwiValue::object(std::move(many));
    const KiwiValue node = obj({{"type", en("FRAME")}, {"name", s("first")}, {"name", s("second")}, {"visible", b(true)},
                                {"x", f(1)}, {"y", f(2)}, {"", u(9)}});
    // Shares name and visible with the record above but with other values, visible even with
    // another type, so a stack's order changes the answer.
    const KiwiValue over = obj({{"name", s("over")}, {"visible", u(3)}, {"fillPaints", arr({})}});
    const KiwiValue number = u(3);
    const KiwiValue empty = obj({});
    // Both orders of the two main records appear, as do stacks with an empty record, with a bare
    // number that has no fields, and with nothing at all.
    const std::vector<std::vector<const KiwiValue*>> stacks = {
        {&node}, {&node, &over}, {&over, &node}, {&node, &empty, &over, &number}, {&wide}, {&node, &wide, &over}, {&empty}, {&number}, {}};
    // Besides names that are present, this asks for the empty name, which one record really has,
    // and for near misses: nam, names and typ must not match name or type.
    const std::vector<std::string_view> names = {"type", "name", "visible", "x", "y", "", "fillPaints", "opacity",
                                                 "strokeWeight", "absent", "nam", "names", "typ"};
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        // The index must be built from the very stack it is used with, and must outlive the layer
        // stack below, which is given its address.
        const FigFieldIndex index(stacks[i]);
        const FigLayerStack tabled(stacks[i], &index);
        for (const std::string_view name : names)
            EXPECT_EQ(fig_layer_field(tabled, name), fig_layer_field(stacks[i], name)) << "stack " << i << ", " << name;
    }
}

// fig_record_keys gathers several fields at once; each must be what a separate find on the same
// value returns.
TEST(FigFieldTables, ARecordsKeysAreItsFirstFieldsOfTheirNames) {
    // guid and type are repeated, so the later ones must lose. guide, and isSoftDeleted beside
    // isSoftDeletedStyle, check that a shared beginning isn't taken for a match.
    const KiwiValue record = obj({{"phase", en("CREATED")}, {"guid", guid(1, 2)}, {"guid", guid(3, 4)},
                                  {"styleType", en("FILL")}, {"isSoftDeleted", b(false)}, {"type", en("RECTANGLE")},
                                  {"parentIndex", parent(1, 1, "a")}, {"isSoftDeletedStyle", b(true)},
                                  {"componentPropDefs", arr({})}, {"type", en("FRAME")}, {"guide", u(1)}});
    // The null entry stands for the second round, where a plain number is read instead of a
    // record. The cast is needed because the list in braces must have one element type.
    for (const KiwiValue* r : {&record, static_cast<const KiwiValue*>(nullptr)}) {
        const KiwiValue none = u(1);
        const KiwiValue& at = r ? *r : none;
        const FigRecordKeys k = fig_record_keys(at);
        EXPECT_EQ(k.guid, at.find("guid"));
        EXPECT_EQ(k.phase, at.find("phase"));
        EXPECT_EQ(k.type, at.find("type"));
        EXPECT_EQ(k.parent_index, at.find("parentIndex"));
        EXPECT_EQ(k.prop_defs, at.find("componentPropDefs"));
        EXPECT_EQ(k.soft_deleted, at.find("isSoftDeleted"));
        EXPECT_EQ(k.soft_deleted_style, at.find("isSoftDeletedStyle"));
        EXPECT_EQ(k.style_type, at.find("styleType"));
    }
    // The first guid, session 1 and local 2, wins over 3:4.
    EXPECT_EQ(fig_guid_id(fig_record_keys(record).guid), "1:2");
}

TEST(FigFieldTables, ATransformTakesEachCoefficientsFirstField) {
    // Keeps the entries in the order given, repeats included, which is what the cases below depend
    // on.
    const auto matrix = [](std::vector<KiwiEntry> e) { return KiwiValue::object(std::move(e)); };
    struct Case {
        const char* what;
        KiwiValue record;
        std::optional<FigAffine> want;
    };
    // Fields are named by row and column, but the result runs column by column: m00, m10, m01,
    // m11, m02, m12, so 1 to 6 in row order gives 1, 4, 2, 5, 3, 6. Order in the record doesn't
    // matter, a later m00 of 9 is ignored, and so are names outside the six. A first m00 that is
    // text spoils the whole transform although a number follows.
    const Case cases[] = {
        {"in order", matrix({{"m00", f(1)}, {"m01", f(2)}, {"m02", f(3)}, {"m10", f(4)}, {"m11", f(5)}, {"m12", f(6)}}),
         FigAffine{1, 4, 2, 5, 3, 6}},
        {"reversed, a repeat after", matrix({{"m12", f(6)}, {"m11", f(5)}, {"m10", f(4)}, {"m02", f(3)}, {"m01", f(2)},
                                             {"m00", f(1)}, {"m00", f(9)}, {"m03", f(7)}, {"m20", f(7)}, {"x00", f(7)}}),
         FigAffine{1, 4, 2, 5, 3, 6}},
        {"a first field that is no number decides", matrix({{"m00", s("1")}, {"m00", f(1)}, {"m01", f(2)}, {"m02", f(3)},
                                                           {"m10", f(4)}, {"m11", f(5)}, {"m12", f(6)}}),
         std::nullopt},
        {"one missing", matrix({{"m00", f(1)}, {"m01", f(2)}, {"m02", f(3)}, {"m10", f(4)}, {"m11", f(5)}}), std::nullopt},
        {"not a record", f(1), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fig_read_transform(&c.record), c.want) << c.what;
    // A missing field is allowed and reads as no transform, like a malformed one.
    EXPECT_EQ(fig_read_transform(nullptr), std::nullopt);
}

}  // namespace
}  // namespace zelto
