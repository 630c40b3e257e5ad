// Every catalogue row with bad arguments: missing, of the wrong type, not finite, huge, in huge
// arrays and deeply nested. No command may crash, hang, store a number that is not finite, or leave
// a change behind when it fails.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/tests/catalogue_sweep.hpp"
#include "current_tab_tools.hpp"
#include "engine_test_support.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/undo.hpp"
#include "core/tests/current_tab_steps.hpp"

namespace zelto {
namespace {

using test::args_of;

Json deep(int levels) {
    Json v = Json::array({1});
    for (int i = 0; i < levels; ++i) v = Json::array({std::move(v)});
    return v;
}

// The values tried for every key.
std::vector<std::pair<const char*, Json>> bad_values() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Json huge = Json::array();
    for (int i = 0; i < 3000; ++i) huge.push_back(Json(1e308));
    Json many_ids = Json::array();
    for (int i = 0; i < 3000; ++i) many_ids.push_back(Json(static_cast<std::uint64_t>(i)));
    return {
        {"null", Json(nullptr)},
        {"NaN", Json(nan)},
        {"1e308", Json(1e308)},
        {"-1e308", Json(-1e308)},
        {"-1", Json(-1)},
        {"largest u64", Json(std::numeric_limits<std::uint64_t>::max())},
        {"text", Json("nonsense")},
        {"number text", Json("1e308")},
        {"true", Json(true)},
        {"empty array", Json::array()},
        {"empty object", Json::object()},
        {"NaN pair", Json::array({nan, nan})},
        {"huge array", huge},
        {"many ids", many_ids},
        {"deep nesting", deep(100)},
        {"object of NaN", args_of({{"x", nan}, {"y", 1e308}})},
    };
}

// Numbers a layer keeps that must stay finite.
std::optional<std::string> non_finite(const Document& doc) {
    for (const auto& [id, ref] : doc.nodes) {
        if (!ref) continue;
        const Node& n = *ref;
        bool ok = std::isfinite(n.width) && std::isfinite(n.height) && std::isfinite(n.opacity) &&
                  std::isfinite(n.stroke().weight);
        for (double m : n.transform.m) ok = ok && std::isfinite(m);
        if (!ok) return fmt::format("layer {} holds a number that is not finite", id);
    }
    return std::nullopt;
}

// A small document: a frame with a rectangle, an ellipse and a text, all selected.
Engine small_engine() {
    Document doc = new_empty_document("Doc");
    const NodeId frame = test::add_node(doc, FrameKind{}, "Frame", 0, 0, 40, 40);
    const NodeId r = test::add_rect(doc, 5, 5, 10, 10, frame);
    const NodeId el = test::add_node(doc, EllipseKind{}, "Ellipse", 20, 20, 10, 10);
    Engine e = engine_new_with_document(std::move(doc));
    engine_set_selection(e, {frame, r, el});
    return e;
}

TEST(CommandBadArgs, EveryRowSurvivesBadArgumentsAndFailsWithoutAChange) {
    const test::WorkInTempDir scratch("zelto-sweep");
    auto values = bad_values();
    std::size_t runs = 0;
    for (const CommandSpec& row : engine_commands()) {
        Engine e = small_engine();
        const auto run = [&](std::string_view what, const Json& args) {
            if (e.tabs().empty() || engine_current_index(e) >= e.tabs().size()) e = small_engine();
            const std::string label = fmt::format("{} with {}", row.id, what);
            const DocTab& tab = e.tabs()[engine_current_index(e)];
            const std::uint64_t tab_id = tab.id;
            const DocPtr doc = tab.document;
            const std::vector<NodeId> selection = tab.selection;
            const auto depths = engine_undo_depths(e);
            const std::size_t tabs = e.tabs().size();
            const auto r = e.execute(row.id, args);
            ++runs;
            e.trim_effects(0);
            if (!r) {
                const DocTab* after = e.tab_by_id(tab_id);
                ASSERT_NE(after, nullptr) << label << ": a failure closed the tab";
                EXPECT_EQ(after->document, doc) << label << ": " << cmd_error_fmt(r.error());
                EXPECT_EQ(after->selection, selection) << label;
                EXPECT_EQ(e.tabs().size(), tabs) << label;
                EXPECT_EQ(engine_undo_depths(e), depths) << label;
                return;
            }
            for (const DocTab& t : e.tabs())
                if (auto bad = non_finite(*t.document)) ADD_FAILURE() << label << ": " << *bad;
        };
        run("no arguments", Json::object());
        run("null arguments", Json(nullptr));
        run("array arguments", Json::array({1, 2}));
        run("text arguments", Json("x"));
        // Each value is moved into the arguments and back: copying the arrays of 3,000 for every key of
        // every row took more of the sweep than the commands.
        for (const std::string& key : test::help_keys(row.args_help))
            for (auto& [name, value] : values) {
                Json args = Json::object();
                args[key] = std::move(value);
                run(key + " " + name, args);
                value = std::move(args[key]);
            }
    }
    EXPECT_GT(runs, 10'000u);
}

}  // namespace
}  // namespace zelto
