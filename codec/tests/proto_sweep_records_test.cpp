// Generated variables, styles and component properties, and the prototype, annotation and developer
// records: each written as text reads back the same from text, buffered content and the value tree,
// and writes the same bytes again.
#include "proto_sweep.hpp"

namespace zelto {
namespace {

using namespace zelto::test;

TEST(ProtoSweep, GeneratedVariablesStylesAndPropertiesTravelThroughEverySource) {
    Gen g(20261217);
    for (int i = 0; i < 150; ++i) {
        expect_sweep(g.variable());
        expect_sweep(g.style());
        expect_sweep(g.prop());
    }
    Variables store;
    store.collections = {Collection{"C", "Colours", {Mode{"C/mode1", "Light"}, Mode{"C/mode2", "Dark"}}, "L:C"}};
    for (int i = 0; i < 5; ++i) store.variables.push_back(g.variable());
    expect_sweep(store);
    PrototypeSettings p;
    p.device = "Custom size";
    p.rotation = DeviceRotation::landscape;
    p.custom_size = {390, 844};
    p.responsive = true;
    expect_sweep(p);
    expect_sweep(Flow{"Onboarding", 12, "First run"});
    expect_sweep(Annotation{"Check", {"width", "fill"}, "c1"});
    expect_sweep(AnnotationCategory{"c1", "Spacing", Color{0.1f, 0.2f, 0.3f, 1}});
    expect_sweep(CodeLink{"react", "./button", "Button", "<Button {label}/>"});
    expect_sweep(DevResource{"https://docs.local/button", "Docs"});
    StyleRefs refs;
    refs.grid = "S:4";
    expect_sweep(refs);
}

}  // namespace
}  // namespace zelto
