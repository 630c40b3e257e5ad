// Every command that takes `ids` takes them as a set: a layer named three times is acted on once,
// the command giving what it gives for the layer named once.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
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

struct Layers {
    NodeId rect = 0, frame = 0, text = 0, ellipse = 0, vector = 0, group = 0;
};

NodeId made(Engine& e, std::string_view cmd, const Json& args) {
    auto r = e.execute(cmd, args);
    if (!r) throw std::runtime_error(cmd_error_fmt(r.error()));
    return r->at("id").get<NodeId>();
}

// One of each plain kind on a page, nothing selected: built by commands, so every run starts alike.
Engine layers_engine(Layers& l) {
    Engine e = engine_new_with_document(new_empty_document("Doc"));
    l.frame = made(e, "frame.create", args_of({{"x", 0}, {"y", 0}, {"width", 100}, {"height", 100}}));
    made(e, "shape.rectangle", args_of({{"x", 10}, {"y", 10}, {"width", 20}, {"height", 20}, {"parent", l.frame}}));
    l.rect = made(e, "shape.rectangle", args_of({{"x", 150}, {"y", 0}, {"width", 40}, {"height", 20}}));
    l.text = made(e, "text.create", args_of({{"x", 150}, {"y", 50}, {"text", "Hello"}}));
    l.ellipse = made(e, "shape.ellipse", args_of({{"x", 250}, {"y", 0}, {"width", 30}, {"height", 30}}));
    l.vector = made(e, "vector.create",
                    args_of({{"points", Json::array({Json::array({300, 0}), Json::array({340, 10}), Json::array({320, 40})})}}));
    const NodeId a = made(e, "shape.rectangle", args_of({{"x", 400}, {"y", 0}, {"width", 10}, {"height", 10}}));
    const NodeId b = made(e, "shape.rectangle", args_of({{"x", 420}, {"y", 0}, {"width", 10}, {"height", 10}}));
    if (auto g = e.execute("object.group", args_of({{"ids", test::ids({a, b})}})); !g)
        throw std::runtime_error(cmd_error_fmt(g.error()));
    l.group = engine_current_tab(e)->selection.at(0);
    engine_set_selection(e, {});
    return e;
}

// Values for the keys a row's help names without a question mark, so the row can run at all.
const std::map<std::string, Json, std::less<>>& required_values() {
    static const std::map<std::string, Json, std::less<>> values{
        {"degrees", 45},  {"factor", 2},      {"offset", 2},      {"dx", 5},          {"dy", 5},
        {"dw", 5},        {"dh", 5},          {"width", 30},      {"height", 30},     {"x", 5},
        {"y", 5},         {"name", "Named"},  {"angle", 30},      {"radius", 4},      {"amount", 2},
        {"count", 2},     {"value", 1},       {"opacity", 0.5},   {"pattern", "L$n"}, {"text", "Hi"},
        {"paint", "#336699"}, {"color", "#336699"}, {"direction", "horizontal"}, {"weight", 2},
        {"size", 2},      {"scale", 2},       {"tolerance", 1},   {"spacing", 4},     {"gap", 4},
    };
    return values;
}

// Arguments of rows whose required keys mean something of their own; "$frame" and "$rect" name the
// fixture's layers.
Json row_extra(std::string_view id) {
    static const std::map<std::string, Json, std::less<>> extra{
        {"object.opacityKeys", args_of({{"digits", "5"}})},
        {"node.reparent", args_of({{"parent", "$frame"}})},
        {"fill.pattern", args_of({{"source", "$rect"}})},
        {"measure.distances", args_of({{"to", "$rect"}})},
        {"fill.move", args_of({{"from", 0}, {"to", 0}})},
        {"stroke.move", args_of({{"from", 0}, {"to", 0}})},
        {"text.link", args_of({{"url", "https://example.com/"}})},
        {"text.case", args_of({{"case", "upper"}})},
        {"text.decoration", args_of({{"decoration", "underline"}})},
        {"text.listStyle", args_of({{"style", "bulleted"}})},
        {"text.paragraphIndent", args_of({{"indent", 4}})},
        {"text.paragraphSpacing", args_of({{"spacing", 4}})},
        {"text.maxLines", args_of({{"lines", 2}})},
        {"style.detach", args_of({{"which", "fill"}})},
    };
    auto it = extra.find(id);
    return it == extra.end() ? Json::object() : it->second;
}

Json row_args(const CommandSpec& row, const Layers& l, NodeId target, int times) {
    Json args = row_extra(row.id);
    for (auto& [key, value] : args.items())
        if (value == "$frame") value = l.frame;
        else if (value == "$rect") value = l.rect;
    for (const std::string& key : test::help_keys(row.args_help)) {
        if (key == "id" || key == "ids" || args.contains(key)) continue;
        // A key the help names without "?" is required.
        const std::size_t at = row.args_help.find(key);
        if (at != std::string_view::npos && at + key.size() < row.args_help.size() && row.args_help[at + key.size()] == '?')
            continue;
        if (auto it = required_values().find(key); it != required_values().end()) args[key] = it->second;
    }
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
            Layers l;
            Engine once = layers_engine(l);
            const NodeId targets[] = {l.rect, l.frame, l.text, l.ellipse, l.vector, l.group};
            const auto r1 = once.execute(row.id, row_args(row, l, targets[pick], 1));
            once.trim_effects(0);
            if (!r1) {
                why = cmd_error_fmt(r1.error());
                continue;
            }
            Layers l3;
            Engine thrice = layers_engine(l3);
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
