/*
 * Builds a small component with an instance of it, writes just the instance through a FigWriter,
 * and checks which differences become entries of symbolOverrides. Tests change the instance or its
 * child after the two are made equal, so each expected override traces back to one edit. The
 * writer assigns layer ids and collects warnings while it writes, so tests that look at either
 * keep the writer alive and read it only after the write. Two tests differ: one calls the
 * comparison helpers on hand-made fields, the other builds a component set.
 */
#include <cmath>

#include "fig_writer_fixture.hpp"
#include "zelto/base/json.hpp"

namespace zelto {
namespace {

using namespace fig_test;

// A component with one rectangle and an instance whose rectangle copies it.
struct InstanceDoc : PageDoc {
    NodeId comp = 0, rect = 0, inst = 0, copy = 0;

    // Both sides start equal: the instance takes the component's fills, and the child takes the
    // rectangle's effects, strokes and weight. A value set on one side alone would show up as an
    // override in every test.
    InstanceDoc() {
        comp = add(ComponentKind{}, "Button", 100, 40);
        rect = add(RectangleKind{}, "bg", 100, 40, comp);
        mut(rect).set_effects({Effect{DropShadow{}, true}});
        mut(rect).set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
        mut(rect).stroke_mut().weight = 2;
        inst = add(InstanceKind{comp, {}}, "Button", 100, 40);
        mut(inst).set_fills(get(comp).fills());
        copy = add(RectangleKind{}, "bg", 100, 40, inst);
        // Ties the copy to the component's rectangle. A child without a source counts as not
        // coming from the component and is left out with a warning, as the "extra" layer further
        // down shows.
        mut(copy).source = rect;
        mut(copy).set_effects(get(rect).effects());
        mut(copy).set_strokes(get(rect).strokes());
        mut(copy).stroke_mut().weight = 2;
    }

    // The writer ends with this call, so this suits tests that need the fields but neither layer
    // ids nor warnings.
    FigFields write_instance() {
        FigWriter w(doc);
        return write_with(w);
    }
    FigFields write_with(FigWriter& w) { return write_layer(w, inst); }
};

const KiwiValue& symbol_data(const FigFields& f) { return *field(f, "symbolData"); }

TEST(FigInstanceWriter, AnExactCopyOrOneWithFloatNoiseHasNoOverrides) {
    InstanceDoc d;
    d.mut(d.copy).width = 100 + 1e-9;  // below what a written float holds
    FigWriter w(d.doc);
    const FigFields f = d.write_with(w);
    EXPECT_EQ(dbg(field(f, "type")), "Enum(\"INSTANCE\")");
    EXPECT_EQ(dbg(symbol_data(f).find("symbolOverrides")), "Array([])");
    EXPECT_EQ(dbg(symbol_data(f).find("uniformScaleFactor")), "Float(1.0)");
    // The id is looked up after the write, which is what enters the component in layer_ids.
    EXPECT_EQ(*symbol_data(f).find("symbolID"), fig_guid_value(1, w.layer_ids.at(d.comp)));
    EXPECT_FALSE(field(f, "derivedSymbolData"));
    EXPECT_FALSE(field(f, "componentPropAssignments"));
}

TEST(FigInstanceWriter, ChangedFieldsAreOverridesAndClearedValuesAreResets) {
    InstanceDoc d;
    d.mut(d.copy).opacity = 0.5f;
    d.mut(d.copy).set_effects({});
    d.mut(d.inst).name = "Renamed";
    FigWriter w(d.doc);
    const FigFields f = d.write_with(w);
    const auto& overrides = symbol_data(f).find("symbolOverrides")->items();
    ASSERT_EQ(overrides.size(), 2u);
    // The instance's own override comes first, then its child's.
    EXPECT_EQ(names(overrides[0]), (std::vector<std::string>{"guidPath", "name"}));
    EXPECT_EQ(names(overrides[1]), (std::vector<std::string>{"guidPath", "opacity", "effects"}))
        << "kept fields, then the cleared ones";
    // Cleared effects are written as an empty array. Leaving the field out would look the same as
    // no change from the component.
    EXPECT_EQ(dbg(overrides[1].find("effects")), "Array([])");
    // The path names the component's rectangle, not the copy inside the instance.
    EXPECT_EQ(*overrides[1].find("guidPath"),
              KiwiValue::object({{"guids", KiwiValue::array({fig_guid_value(1, w.layer_ids.at(d.rect))})}}));
}

TEST(FigInstanceWriter, OverrideFieldsAndTheClearedTable) {
    const FigFields main{{"opacity", KiwiValue::float32(1)},
                         {"effects", KiwiValue::array({KiwiValue::boolean(true)})},
                         {"arcData", KiwiValue::object({})},
                         {"styleIdForFill", KiwiValue::object({})},
                         {"stackMode", KiwiValue::enumeration("HORIZONTAL")},
                         {"minSize", KiwiValue::object({})}};
    EXPECT_TRUE(fig_override_fields(main, main).empty());
    // Only opacity is passed, so the other five fields of main count as cleared. Four of them come
    // back with a reset value after the kept opacity; arcData has no reset and drops out.
    const FigFields got = fig_override_fields({{"opacity", KiwiValue::float32(0.5f)}}, main);
    EXPECT_EQ(names(got), (std::vector<std::string>{"opacity", "effects", "styleIdForFill", "stackMode", "minSize"}));
    // A cleared style reference becomes a guid with both halves at 4294967295, the largest 32-bit
    // unsigned value, instead of an empty object.
    EXPECT_EQ(kiwi_value_debug(got[2].value),
              "Object([(\"guid\", Object([(\"sessionID\", Uint(4294967295)), (\"localID\", Uint(4294967295))]))])");
    EXPECT_EQ(kiwi_value_debug(got[3].value), "Enum(\"NONE\")");
    EXPECT_EQ(kiwi_value_debug(got[4].value), "Object([(\"value\", Object([(\"x\", Float(0.0)), (\"y\", Float(0.0))]))])");

    // The third argument multiplies the second value: 2 equals 1 × 2, but not 1 × 1 on the next
    // line.
    EXPECT_TRUE(fig_kiwi_scaled_eq(KiwiValue::float32(2), KiwiValue::float32(1), 2, 0));
    EXPECT_FALSE(fig_kiwi_scaled_eq(KiwiValue::float32(2), KiwiValue::float32(1), 1, 0));
    // A difference of 0.0005 passes even with a last argument of 0, so small noise is never a
    // change. NaN, on the next line, stays unequal even with a last argument of 1.
    EXPECT_TRUE(fig_kiwi_scaled_eq(KiwiValue::float32(0.0005f), KiwiValue::float32(0), 1, 0));
    EXPECT_FALSE(fig_kiwi_scaled_eq(KiwiValue::float32(NAN), KiwiValue::float32(0), 1, 1));
    const KiwiValue ab = KiwiValue::object({{"a", KiwiValue::float32(1)}, {"b", KiwiValue::float32(2)}});
    const KiwiValue ba = KiwiValue::object({{"b", KiwiValue::float32(2)}, {"a", KiwiValue::float32(1)}});
    EXPECT_FALSE(fig_kiwi_scaled_eq(ab, ba, 1, 0)) << "same fields in another order";
}

TEST(FigInstanceWriter, AUniformlyScaledInstanceWritesDerivedData) {
    InstanceDoc d;
    // Size and stroke weight must grow together on the instance and its child for one factor to
    // explain them all: 100 × 40 becomes 200 × 80, and the child's weight 2 becomes 4.
    for (NodeId id : {d.inst, d.copy}) {
        d.mut(id).width *= 2;
        d.mut(id).height *= 2;
        d.mut(id).stroke_mut().weight *= 2;
    }
    const FigFields f = d.write_instance();
    EXPECT_EQ(dbg(symbol_data(f).find("uniformScaleFactor")), "Float(2.0)");
    const auto& overrides = symbol_data(f).find("symbolOverrides")->items();
    // The child's doubled stroke weight is covered by the factor, so it makes no override of its
    // own and is found in derivedSymbolData instead.
    ASSERT_EQ(overrides.size(), 1u);
    EXPECT_EQ(names(overrides[0]), (std::vector<std::string>{"guidPath", "size"}));
    ASSERT_TRUE(field(f, "derivedSymbolData"));
    const KiwiValue& derived = field(f, "derivedSymbolData")->items()[0];
    EXPECT_TRUE(derived.find("size"));
    EXPECT_TRUE(derived.find("strokeWeight"));

    // Doubled in width only: no uniform scale, a size override.
    InstanceDoc wide;
    // 200 / 100 is 2 but 40 / 40 is 1, so no single factor fits.
    wide.mut(wide.inst).width = 200;
    const FigFields g = wide.write_instance();
    EXPECT_EQ(dbg(symbol_data(g).find("uniformScaleFactor")), "Float(1.0)");
    EXPECT_EQ(names(symbol_data(g).find("symbolOverrides")->items()[0]), (std::vector<std::string>{"guidPath", "size"}));

    // A scaled instance whose stroke weight wasn't scaled is not uniform.
    InstanceDoc stiff;
    for (NodeId id : {stiff.inst, stiff.copy}) {
        stiff.mut(id).width *= 2;
        stiff.mut(id).height *= 2;
    }
    // The child's weight stays 2 where a factor of 2 would need 4, so the factor falls back to 1.
    stiff.mut(stiff.inst).stroke_mut().weight *= 2;
    EXPECT_EQ(dbg(symbol_data(stiff.write_instance()).find("uniformScaleFactor")), "Float(1.0)");
}

TEST(FigInstanceWriter, HandAddedLayersAndPropertyAssignments) {
    InstanceDoc d;
    // Added without a source, so nothing in the component matches it.
    d.add(RectangleKind{}, "extra", 5, 5, d.inst);
    ComponentKind* c = d.mut(d.comp).as_mut<ComponentKind>();
    c->props.emplace("On", PropBoolean{});
    c->props.emplace("Label", PropText{});
    c->props.emplace("Icon", PropInstanceSwap{});
    auto* i = d.mut(d.inst).as_mut<InstanceKind>();
    i->props.emplace("On", DocValue(Json(true)));
    i->props.emplace("Label", DocValue("Go"));
    i->props.emplace("Icon", DocValue(Json(std::uint64_t{d.rect})));
    // The component defines neither Ghost nor Fraction, and prop_def_ids has no entry for them, so
    // three assignments are expected from five values.
    i->props.emplace("Ghost", DocValue(Json(true)));
    i->props.emplace("Fraction", DocValue(Json(1.5)));
    FigWriter w(d.doc);
    // Definition ids are keyed by name and type together. They are filled in by hand before the
    // write, as only the instance is written here.
    w.prop_def_ids = {{{"On", "BOOL"}, 1}, {{"Label", "TEXT"}, 2}, {{"Icon", "INSTANCE_SWAP"}, 3}};
    const FigFields f = d.write_with(w);
    EXPECT_EQ(symbol_data(f).find("symbolOverrides")->items().size(), 0u) << "its siblings still compare equal";
    EXPECT_EQ(w.warnings, std::vector<std::string>{"instance layers that don't come from their main component were left out"});
    const auto& a = field(f, "componentPropAssignments")->items();
    ASSERT_EQ(a.size(), 3u);
    // Assignments come out in name order, Icon, Label, On, not in the order they were added.
    // Icon's number is a node id and is written as that layer's guid.
    EXPECT_EQ(*a[0].find("value"), KiwiValue::object({{"guidValue", fig_guid_value(1, w.layer_ids.at(d.rect))}}));
    EXPECT_EQ(dbg(a[1].find("value")), "Object([(\"textValue\", Object([(\"characters\", Str(\"Go\"))]))])");
    EXPECT_EQ(dbg(a[2].find("defID")), "Object([(\"sessionID\", Uint(2)), (\"localID\", Uint(1))])");
}

TEST(FigInstanceWriter, AVariantNamedAsItsSetHasNoNameOverride) {
    PageDoc d;
    const NodeId set = d.add(ComponentSetKind{}, "Button", 200, 100);
    const NodeId variant = d.add(ComponentKind{}, "State=On", 100, 40, set);
    const NodeId as_set = d.add(InstanceKind{variant, {}}, "Button", 100, 40);
    const NodeId other = d.add(InstanceKind{variant, {}}, "Mine", 100, 40);
    // Fills are matched to the variant so that the name is the only thing that can differ.
    for (NodeId id : {as_set, other}) d.mut(id).set_fills(d.get(variant).fills());
    FigWriter w(d.doc);
    // The instance is compared with the set's name, "Button", and not with the variant's own
    // "State=On".
    EXPECT_EQ(field(write_layer(w, as_set), "symbolData")->find("symbolOverrides")->items().size(), 0u);
    const FigFields f = write_layer(w, other);
    EXPECT_EQ(names(field(f, "symbolData")->find("symbolOverrides")->items()[0]),
              (std::vector<std::string>{"guidPath", "name"}));
}

}  // namespace
}  // namespace zelto
