// Every command that takes `ids` takes them as a set: a layer named three times is acted on once,
// the command giving what it gives for the layer named once.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "core/tests/catalogue_sweep.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_compare.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto {
namespace {

using test::args_of;

Json row_args(const CommandSpec& row, const test::Layers& l, NodeId target, int times) {
    Json args = test::row_extra(row.id);
    test::fill_row_args(row, l, args);
    Json list = Json::array();
    for (int i = 0; i < times; ++i) list.push_back(Json(static_cast<std::uint64_t>(target)));
    args["ids"] = std::move(list);
    return args;
}

TEST(RepeatedIds, EveryCommandTakingIdsActsOnceOnALayerNamedThreeTimes) {
    const test::WorkInTempDir scratch("zelto-repeated-ids");
    std::size_t rows = 0, compared = 0;
    std::vector<std::string> skipped;
    std::set<std::string> seen_named;
    // The commands a layer named twice once compounded: each must be compared, not skipped.
    const std::set<std::string> named{"transform.scale", "transform.rotate", "fill.add",        "effect.add",
                                      "export.add",      "edit.duplicate",   "object.mask",     "component.createMultiple",
                                      "vector.offset"};
    for (const CommandSpec& row : engine_commands()) {
        if (!test::help_names(row.args_help, "ids")) continue;
        ++rows;
        bool any = false;
        std::string why;
        for (int pick = 0; pick < 6; ++pick) {
            test::Layers l;
            Engine once = test::layers_engine(l);
            const NodeId targets[] = {l.rect, l.frame, l.text, l.ellipse, l.vector, l.group};
            const auto r1 = once.execute(row.id, row_args(row, l, targets[pick], 1));
            once.trim_effects(0);
            if (!r1) {
                why = cmd_error_fmt(r1.error());
                continue;
            }
            test::Layers l3;
            Engine thrice = test::layers_engine(l3);
            const auto r3 = thrice.execute(row.id, row_args(row, l3, targets[pick], 3));
            thrice.trim_effects(0);
            const std::string label = fmt::format("{} on layer {}", row.id, pick);
            ++compared;
            any = true;
            if (!r3) {
                ADD_FAILURE() << label << ": " << cmd_error_fmt(r3.error());
                continue;
            }
            const DocTab* a = engine_current_tab(once);
            const DocTab* b = engine_current_tab(thrice);
            ASSERT_TRUE(a && b) << label;
            EXPECT_TRUE(engine_document_eq(*a->document, *b->document)) << label << ": the document differs";
            EXPECT_EQ(a->selection, b->selection) << label;
            EXPECT_EQ(*r1, *r3) << label;
        }
        if (named.contains(std::string(row.id))) {
            seen_named.insert(std::string(row.id));
            EXPECT_TRUE(any) << row.id << " ran on no layer: " << why;
        }
        if (!any) skipped.push_back(fmt::format("{} ({})", row.id, why));
    }
    EXPECT_EQ(seen_named, named);
    // The rows that need a state these layers can't give (a component, an instance, a copied layer,
    // a layout grid) are counted and listed, not compared.
    std::string list;
    for (const std::string& s : skipped) list += "\n  " + s;
    std::printf("%zu rows take ids: %zu runs compared, %zu rows skipped:%s\n", rows, compared, skipped.size(),
                list.c_str());
    EXPECT_GT(compared, rows);
}

}  // namespace
}  // namespace zelto
