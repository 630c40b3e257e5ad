#pragma once
// An engine holding a page with frames A and B (a rectangle inside A) and a variable store:
// collection Theme (Light, Dark) with the number `count` (2, 5 in Dark), the boolean `open`, the
// text `label` and the colour `accent`.
#include <optional>
#include <string>
#include <vector>

#include "engine_test_support.hpp"

namespace zelto::test {

struct ProtoFixture : test::PageFixture {
    NodeId a = 0, b = 0, c = 0;
    void SetUp() override {
        PageFixture::SetUp();
        Document& d = doc_mut(tab());
        a = test::add_node(d, FrameKind{}, "A", 0, 0, 100, 100);
        b = test::add_node(d, FrameKind{}, "B", 200, 0, 100, 100);
        c = test::add_rect(d, 10, 10, 20, 20, a);
        Variables& v = d.variables.mut();
        v.collections.push_back(Collection{"C1", "Theme", {Mode{"M1", "Light"}, Mode{"M2", "Dark"}}, std::nullopt});
        const auto var = [&](std::string id, std::string name, VariableType t, VariableValue light,
                             std::optional<VariableValue> dark = std::nullopt) {
            Variable x;
            x.id = std::move(id);
            x.name = std::move(name);
            x.collection = "C1";
            x.resolvedType = t;
            x.values.emplace("M1", std::move(light));
            if (dark) x.values.emplace("M2", std::move(*dark));
            v.variables.push_back(std::move(x));
        };
        var("V1", "count", VariableType::number, 2.0, 5.0);
        var("V2", "open", VariableType::boolean, false);
        var("V3", "label", VariableType::string, std::string("hi"));
        var("V4", "accent", VariableType::color, Color{1, 0, 0, 1}, Color{0, 0, 1, 1});
    }
    const std::vector<Interaction>& list(NodeId id) { return node(id).interactions(); }
    const Interaction& first(NodeId id) { return list(id).at(0); }
    std::string refused(std::string_view cmd, const Json& args) {
        const DocPtr before = tab().document;
        std::string why = fail(cmd, args);
        EXPECT_TRUE(engine_document_eq(*before, doc())) << cmd << " " << args.dump();
        return why;
    }
};

}  // namespace zelto::test
