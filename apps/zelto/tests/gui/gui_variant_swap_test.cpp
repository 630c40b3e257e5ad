// The variant drop-downs by real pointer input: on an instance, each axis's drop-down swaps it to the
// variant with the picked value, the second axis as the first; on a selected variant whose set has no
// variant with the picked value, the variant takes the value, as renaming its layer does; a picked value
// wins over the others where no variant has the whole combination; Add variant fills the one missing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui_panel_fixture.hpp"

namespace zelto::gui_test {
namespace {

class VariantSwap : public PanelWindow {
protected:
    // A set of State = Default, Hover by Size = M, S: its variants by name.
    std::map<std::string, Json> button_set(std::vector<const char*> names = {"State=Default, Size=M", "State=Hover, Size=M",
                                                                           "State=Default, Size=S", "State=Hover, Size=S"}) {
        std::map<std::string, Json> out;
        Json ids = Json::array();
        double x = 0;
        for (const char* name : names) {
            const Json frame = app().execute("node.create", Json{{"type", "frame"}, {"x", x}, {"y", 200}, {"width", 80},
                                                                 {"height", 36}, {"select", false}})["id"];
            x += 100;
            const Json component = app().execute("component.create", Json{{"ids", {frame}}})["id"];
            app().execute("object.rename", Json{{"ids", {component}}, {"name", name}});
            out[name] = component;
            ids.push_back(component);
        }
        const Json combined = app().execute("component.combineVariants", Json{{"ids", ids}});
        EXPECT_FALSE(combined.contains("error")) << combined.dump();
        set_ = combined.value("id", Json());
        return out;
    }
    // Opens the right panel's drop-down named `axis` and picks `value` from its list.
    void pick(const std::string& axis, const std::string& value) {
        press(widget_from(Role::ComboBox, axis, canvas_.x1));
        std::optional<Box> item;
        for (const Role role : {Role::MenuItem, Role::CheckMenuItem})
            for (const Box& b : widgets(role, value))
                if (!item) item = b;
        ASSERT_TRUE(item) << "the " << axis << " list has no " << value;
        press(*item);
    }
    Json main_of(const Json& instance) { return node(instance).value("mainComponent", Json()); }
    Json set_;  // the set button_set made last
};

TEST_F(VariantSwap, EachAxisOfAnInstanceSwapsItsVariant) {
    if (!started()) return;
    auto v = button_set();
    const Json inst = app().execute("instance.create", Json{{"component", v["State=Default, Size=M"]}, {"x", 0}, {"y", 400}})["id"];
    app().execute("select.set", Json{{"ids", {inst}}});
    settle();
    (void)app().screenshot("variant_swap_instance");
    ZELTO_STEP(pick("Size", "S"));
    inspect_until([&](const Json&) { return main_of(inst) == v["State=Default, Size=S"]; });
    EXPECT_EQ(main_of(inst), v["State=Default, Size=S"]) << "Size > S left the instance on " << main_of(inst);
    (void)app().screenshot("variant_swap_size_s");
    ZELTO_STEP(pick("State", "Hover"));
    inspect_until([&](const Json&) { return main_of(inst) == v["State=Hover, Size=S"]; });
    EXPECT_EQ(main_of(inst), v["State=Hover, Size=S"]) << "State > Hover left the instance on " << main_of(inst);
}

// No Hover at S: Size > S on a Hover instance goes to the S that is there, whatever order the set
// keeps its variants in, instead of staying on M for the State it would keep.
TEST_F(VariantSwap, APickedValueWinsWhereNoVariantHasTheWholeCombination) {
    if (!started()) return;
    auto v = button_set({"State=Default, Size=M", "State=Default, Size=S", "State=Hover, Size=M"});
    const Json inst = app().execute("instance.create", Json{{"component", v["State=Hover, Size=M"]}, {"x", 0}, {"y", 400}})["id"];
    app().execute("select.set", Json{{"ids", {inst}}});
    settle();
    ZELTO_STEP(pick("Size", "S"));
    inspect_until([&](const Json&) { return main_of(inst) == v["State=Default, Size=S"]; });
    EXPECT_EQ(main_of(inst), v["State=Default, Size=S"]) << "Size > S left the instance on " << main_of(inst);
    (void)app().screenshot("variant_swap_nearest");
}

// The set's "Add variant" makes the combination its axes still lack, then a Size value added by its "+"
// starts from the default variant.
TEST_F(VariantSwap, AddVariantMakesTheMissingCombination) {
    if (!started()) return;
    auto v = button_set({"State=Default, Size=M", "State=Hover, Size=M", "State=Default, Size=S"});
    const Json set = set_;
    ASSERT_FALSE(set.is_null());
    app().execute("select.set", Json{{"ids", {set}}});
    settle();
    press(widget_from(Role::ComboBox, "Add variant", canvas_.x1));
    Json made;
    inspect_until([&](const Json& s) {
        const Json sel = s["status"]["selection"];
        if (sel.size() != 1 || sel[0] == set) return false;
        made = node(sel[0]);
        return true;
    });
    EXPECT_EQ(made.value("name", ""), "State=Hover, Size=S") << made.dump().substr(0, 300);
    (void)app().screenshot("variant_added_missing");
}

TEST_F(VariantSwap, AVariantTakesAValueNoSiblingHas) {
    if (!started()) return;
    auto v = button_set();
    app().execute("edit.delete", Json{{"ids", {v["State=Default, Size=S"]}}});
    const Json hover_s = v["State=Hover, Size=S"];
    app().execute("select.set", Json{{"ids", {hover_s}}});
    settle();
    ZELTO_STEP(pick("State", "Default"));
    inspect_until([&](const Json&) { return node(hover_s).value("name", "") == "State=Default, Size=S"; });
    EXPECT_EQ(node(hover_s).value("name", ""), "State=Default, Size=S") << "State > Default changed nothing";
    (void)app().screenshot("variant_value_renamed");
}

}  // namespace
}  // namespace zelto::gui_test
