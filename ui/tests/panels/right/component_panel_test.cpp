// The component panel: what its rows show and send (override and field lists, generated names,
// preferred lists, stored swap values, the description's cut, the actions by state), the cached
// local components, and in whole frames the property editor, variant values, instance properties,
// swaps, slots, overrides and bindings, every change read back from the engine's command log.
#include <gtest/gtest.h>

#include "panels/right/component_panel.hpp"
#include "panels/right/section_frames.hpp"
#include "widgets/common.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {
namespace {

// The names are what matters to the name generators, so a boolean serves as the value for all of
// them. A name given twice would collapse into one entry.
std::map<std::string, PropDef> props_named(std::initializer_list<const char*> names) {
    std::map<std::string, PropDef> out;
    for (const char* n : names) out.emplace(n, PropBoolean{});
    return out;
}

TEST(ComponentRules, OverrideRowsKeepTheKnownGroupsInKeyOrder) {
    Node layer;
    // The keys include one that belongs to no group, which must be dropped without disturbing the
    // others: seven keys go in and six labels come out.
    layer.set_overrides({"visible", "name", "fills", "somethingElse", "textStyle", "alignment", "strokes"});
    std::vector<std::string_view> labels;
    for (const auto& [key, label] : override_group_rows(layer)) labels.push_back(label);
    EXPECT_EQ(labels, (std::vector<std::string_view>{"Alignment", "Fill", "Layer name", "Stroke", "Text style",
                                                    "Visibility"}));
    layer.set_overrides({"other", "keys"});
    EXPECT_TRUE(override_group_rows(layer).empty()) << "keys outside the groups give no block";
    // Every group once, in byte order of the keys.
    std::set<std::string> all;
    for (std::string_view k : {"fills", "strokes", "effects", "opacity", "visible", "name", "corners", "characters",
                               "textStyle", "padding", "gap", "alignment", "grids", "exports", "interactions", "size",
                               "position", "component", "props", "slot"})
        all.emplace(k);
    layer.set_overrides(all);
    const auto rows = override_group_rows(layer);
    ASSERT_EQ(rows.size(), 20u);
    // Rows are pairs, so they compare by key first, and since the keys come from a set no two are
    // equal and the label never decides.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // In byte order the keys begin alignment, characters, component, so index 2 is the row for
    // component.
    EXPECT_EQ(rows[2].second, "Swapped instance");
}

TEST(ComponentRules, BindableFieldsByKind) {
    struct Case {
        NodeKind kind;
        std::vector<std::string_view> keys;
    };
    // All four kinds can bind their visibility, and three of them add one field of their own. The
    // lists are compared in order, so visible has to come first.
    for (const Case& c : std::to_array<Case>({
             {TextData{}, {"visible", "characters"}},
             {FrameKind{}, {"visible", "slot"}},
             {RectangleKind{}, {"visible"}},
             {InstanceKind{}, {"visible", "mainComponent"}},
         })) {
        Node n;
        n.kind = c.kind;
        std::vector<std::string_view> keys;
        for (const BindableField& f : bindable_fields(n)) keys.push_back(f.key);
        EXPECT_EQ(keys, c.keys) << doc_kind_name(c.kind);
    }
}

TEST(ComponentRules, GeneratedNames) {
    // The plain name is tried first and numbering starts at 2. Visibility and Visibility 2 are
    // both taken here, which leaves 3.
    EXPECT_EQ(free_property_name(props_named({"Visibility", "Visibility 2"}), "Visibility"), "Visibility 3");
    // A numbered name does not block the plain one, so Text is still free beside Text 2.
    EXPECT_EQ(free_property_name(props_named({"Text 2"}), "Text"), "Text");
    // Variant axes share one set of names with the other properties. Numbers 1 and 3 are taken by
    // properties and 2 by an axis, so the first free one is 4. Looking at the properties alone
    // would give 2 and clash with the axis.
    const std::vector<std::string> axes{"Property 2"};
    EXPECT_EQ(new_property_name(props_named({"Property 1", "Property 3"}), axes), "Property 4");
    EXPECT_EQ(new_property_name({}, {}), "Property 1");
    // N starts after the values there are and skips a taken one.
    EXPECT_EQ(new_value_name(std::vector<std::string>{"Small", "Value 3"}), "Value 4");
    // Two values make the count start at 3, which is free here. In the case above Value 3 was
    // taken, so the name moved on to 4.
    EXPECT_EQ(new_value_name(std::vector<std::string>{"A", "B"}), "Value 3");
}

TEST(ComponentRules, PreferredToggle) {
    // The ids are deliberately not ascending: removing 20 or adding 12 must keep the user's order,
    // with a new id going to the end.
    const std::vector<NodeId> zy{30, 20};
    EXPECT_EQ(preferred_toggled(zy, 20), std::vector<NodeId>{30});
    EXPECT_EQ(preferred_toggled(zy, 12), (std::vector<NodeId>{30, 20, 12}));
    EXPECT_EQ(preferred_toggled({}, 5), std::vector<NodeId>{5});
}

TEST(ComponentRules, StoredSwapValues) {
    Document doc = new_empty_document("D");
    const NodeId page = doc.pages.front();
    // A plain rectangle is enough as the target, so the lookup asks that the node exists, not that
    // it is a component.
    const NodeId id = *doc_create_node(doc, page, RectangleKind{}, "Target", 0, 0, 1, 1);
    struct Case {
        Json value;
        bool found;
    };
    // A stored id may be a number, digits in a string, digits after a lib: prefix, or a double
    // with a whole value. A fraction must be refused and not rounded, since id + 0.5 would
    // otherwise turn into a real node. A well-formed id that names no node also gives no value.
    for (const Case& c : std::to_array<Case>({
             {Json(id), true},
             {Json("lib:" + std::to_string(id)), true},
             {Json(std::to_string(id)), true},
             {Json(static_cast<double>(id)), true},
             {Json(-1), false},
             {Json(static_cast<double>(id) + 0.5), false},
             {Json(987654321), false},
             {Json("x:"), false},
             {Json(true), false},
             {Json(), false},
         }))
        EXPECT_EQ(swap_value_component(doc, c.value), c.found ? std::optional<NodeId>(id) : std::nullopt) << c.value;
}

TEST(ComponentRules, DescriptionCutCountsCharactersNotBytes) {
    EXPECT_EQ(description_cut(std::string(10'500, 'a')).size(), 10'000u);
    // Two-byte characters: 10,000 characters are 20,000 bytes, never half a character.
    std::string accents;
    // This makes 21,000 bytes. A cut at 10,000 bytes would keep just 5,000 characters.
    for (int i = 0; i < 10'500; ++i) accents += "é";
    const std::string cut = description_cut(accents);
    EXPECT_EQ(cut.size(), 20'000u);
    EXPECT_TRUE(utf8_valid(cut));
    EXPECT_EQ(description_cut("short"), "short");
}

TEST(ComponentRules, InstanceMenuRowsByState) {
    using Rows = std::vector<std::string_view>;
    struct Case {
        bool missing, nested;
        Rows rows;
    };
    // A missing main replaces the go and push rows with Restore. Being nested takes away Detach,
    // and Restore as well when the main is missing, so Reset is the one row present in all four
    // states.
    for (const Case& c : std::to_array<Case>({
             {false, false,
              {"Go to main component", "Push changes to main component", "Reset all changes", "Detach instance"}},
             {true, false, {"Restore main component", "Reset all changes", "Detach instance"}},
             {false, true, {"Go to main component", "Push changes to main component", "Reset all changes"}},
             {true, true, {"Reset all changes"}},
         }))
        EXPECT_EQ(instance_menu_rows(c.missing, c.nested), c.rows) << c.missing << c.nested;
}

// Starts each test with a main component, card, that holds one text layer, label, and with one
// instance of it, inst. Tests select a layer with show, press widgets by the text they are known
// by, and then compare the last command and the document.
struct ComponentFrames : test::SectionFrames {
    NodeId card = 0, label = 0, inst = 0;

    // A refused command marks the test as failed but does not stop it, and the caller gets a null
    // Json.
    Json run(std::string_view id, const Json& args) {
        auto r = ui.engine.execute(id, args);
        EXPECT_TRUE(r.has_value()) << id << ": " << (r ? std::string() : r.error().text);
        return r ? *r : Json();
    }
    // Instances sit at y 400, clear of the main components, which make_component puts at y 0 with
    // a height of 40.
    NodeId place(NodeId component, double x) {
        return run("instance.create", Json{{"component", component}, {"x", x}, {"y", 400}})["id"].get<NodeId>();
    }
    // The frame becomes the component in place and keeps its id, so the id returned here serves
    // both as the layer and as the component.
    NodeId make_component(std::string name, double x) {
        const NodeId f = add(FrameKind{}, x, 0, 100, 40);
        edit(f).name = std::move(name);
        run("component.create", Json{{"ids", {f}}});
        return f;
    }
    void SetUp() override {
        SectionFrames::SetUp();
        card = make_component("Card", 0);
        // Added before the instance is placed, so that the instance's copy has a matching first
        // child, which the override test picks up as children.at(0).
        label = add(TextData{}, 10, 10, 50, 20, card);
        inst = place(card, 300);
    }
    // Draws a frame after changing the selection, because widgets can be found and pressed only
    // once they have been laid out.
    void show(NodeId id) {
        tab().selection = {id};
        started();
        frame();
    }
    std::string last_id() { return last().id; }
    // The widget of the right panel known by this text (the layers list names layers too).
    void press_panel(std::string_view text) {
        // Goes through the matches in turn and clicks the first that starts right of x 1300. When
        // find runs out of matches the loop ends and the failure below is recorded.
        for (std::size_t n = 0; auto r = find(text, n); ++n)
            if (r->x0 > 1300) return click_at(mid(*r));
        ADD_FAILURE() << "the panel shows nothing known as " << text;
    }
    // The id must already be a component, as card is after SetUp, because the result of as is
    // dereferenced.
    const ComponentKind& comp(NodeId id) { return *node(id).as<ComponentKind>(); }
};

TEST_F(ComponentFrames, LocalComponentsAreCachedPerRevision) {
    // A component inside an instance's copy is not offered; one nested in a main component is.
    const NodeId nested = add(FrameKind{}, 0, 0, 10, 10, card);
    run("component.create", Json{{"ids", {nested}}});
    edit(nested).name = "Nested";
    // Placed inside the instance and turned into a component by a direct edit, which gives the
    // walk something it has to leave out.
    const NodeId inside = add(FrameKind{}, 0, 0, 5, 5, inst);
    edit(inside).kind = ComponentKind{};
    const std::vector<LocalComponent> built = local_components_build(*tab().document);
    EXPECT_EQ(built, (std::vector<LocalComponent>{{card, "Card"}, {nested, "Nested"}}));

    started();
    // The handles are compared and not the names in the list, so equality means that the cached
    // list itself was returned.
    const LocalComponents first = local_components(ui, ctx, *tab().document);
    EXPECT_EQ(local_components(ui, ctx, *tab().document), first) << "same revision: the same list";
    // A direct edit leaves the revision as it was, so the cached list still holds the old name.
    edit(card).name = "Renamed";
    EXPECT_EQ(local_components(ui, ctx, *tab().document), first) << "no new revision, no walk";
    // The revision is the cache's key. Raising it by hand makes the next call build a new list,
    // which then has the new name.
    tab().revision += 1;
    const LocalComponents second = local_components(ui, ctx, *tab().document);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->front().name, "Renamed");
}

TEST_F(ComponentFrames, TheEditorCreatesABooleanPropertyAndFlipsItsDefault) {
    show(card);
    press("Create component property");
    // The only component is the one edited: no instance-swap row.
    EXPECT_TRUE(find("Boolean"));
    EXPECT_FALSE(find("Instance swap"));
    press("Boolean");
    EXPECT_EQ(last_id(), "component.addProperty");
    EXPECT_EQ(args(), (Json{{"id", card}, {"name", "Property 1"}, {"type", "boolean"}, {"default", true}}));
    const Json listed = run("component.properties", Json{{"id", card}});
    EXPECT_NE(listed.dump().find("Property 1"), std::string::npos) << listed.dump();
    // Asserted, because std::get below would throw if the property held another type.
    ASSERT_TRUE(std::holds_alternative<PropBoolean>(comp(card).props.at("Property 1")));
    // The new property's row has to be drawn before its value can be pressed.
    frame();
    // The button shows the present default, so pressing True sends false, together with the id and
    // the name but without the type.
    press("True");
    EXPECT_EQ(args(), (Json{{"id", card}, {"name", "Property 1"}, {"default", false}}));
    EXPECT_FALSE(std::get<PropBoolean>(comp(card).props.at("Property 1")).default_value);
    frame();
    press("Delete property");
    EXPECT_EQ(last_id(), "component.deleteProperty");
    EXPECT_TRUE(comp(card).props.empty());
}

TEST_F(ComponentFrames, TheGreyedInstanceSwapRowFitsInsideItsMenu) {
    show(card);
    press("Create component property");
    frame();  // the popup takes the size its rows asked for in the frame before
    const ImGuiWindow* menu = nullptr;
    // ImGui keeps windows that are no longer shown in this list, so Active is needed to tell the
    // open popup from older ones. If several matched, the last would be taken.
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (w->Active && std::string_view(w->Name).starts_with("##popup_")) menu = w;
    ASSERT_TRUE(menu) << "no menu open";
    // Its text begins 8 in from the row, which begins 6 in from the menu's edge.
    const float text = widget::text_width(ui_tr_text("Instance swap (no other component)"), kMenuLabelSize);
    // The label starts 14 in from the left edge and 6 more are kept free on its right, so a label
    // 200 wide needs a menu at least 220 wide.
    EXPECT_GE(menu->Size.x, 6 + 8 + text + 6) << "the label runs out of its menu";
    EXPECT_LE(menu->Pos.x + menu->Size.x, ImGui::GetIO().DisplaySize.x) << "the menu runs off the window";
}

TEST_F(ComponentFrames, AVariantAxisGetsAValueAndAnInstanceSwitchesToIt) {
    show(card);
    press("Create component property");
    press("Variant");
    EXPECT_EQ(args().at("default"), "Default");
    // Adding the first variant property puts the component into a set, so this parent can be read
    // only after the press.
    const NodeId set = *node(card).parent;
    ASSERT_TRUE(node(set).is<ComponentSetKind>());
    frame();
    press("Add variant with a new value");
    // The axis has one value so far, Default, so the generated name starts counting at 2.
    EXPECT_EQ(args(), (Json{{"id", set}, {"property", "Property 1"}, {"value", "Value 2"}}));
    ASSERT_EQ(node(set).children.size(), 2u);

    // The instance picks the new value through its variant row.
    show(inst);
    // The row shows the instance's present value; pressing it opens the list from which Value 2 is
    // picked.
    press("Default");
    press("Value 2");
    EXPECT_EQ(last_id(), "instance.setProperties");
    EXPECT_EQ(args(), (Json{{"ids", {inst}}, {"properties", {{"Property 1", "Value 2"}}}}));
    // Choosing a value points the instance at another component of the set: the second child,
    // which was added with Value 2.
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, node(set).children[1]);
}

TEST_F(ComponentFrames, InstanceTextPropertyCommitsOnlyAChange) {
    run("component.addProperty", Json{{"id", card}, {"name", "Title"}, {"type", "text"}, {"default", "Hello"}});
    show(inst);
    // The field is found by an id built from the instance and the property name, so the lookup
    // does not depend on the text it shows.
    const UiId field = ui_id_child(ui_id("iprop", inst, "Title"), "click");
    // Read after the property was added and the instance shown, so that those steps do not count
    // as a commit.
    const std::size_t before = ui.engine.command_log.size();
    click_at(mid(widget(field)));
    enter();
    EXPECT_EQ(ui.engine.command_log.size(), before) << "an unchanged commit sends nothing";
    click_at(mid(widget(field)));
    // The typed text replaces the old value: the command carries Bye, not HelloBye.
    type("Bye");
    enter();
    EXPECT_EQ(args(), (Json{{"ids", {inst}}, {"properties", {{"Title", "Bye"}}}}));
}

TEST_F(ComponentFrames, TheSwapPickerSwapsAndTheActionsRunTheirCommands) {
    // A second component gives the picker something to swap to.
    const NodeId badge = make_component("Badge", 600);
    show(inst);
    // Card is also a name in the layers list, so a plain press could hit the row there and change
    // the selection.
    press_panel("Card");
    EXPECT_TRUE(find("✓ Card")) << "the current main carries the mark";
    const std::size_t before = ui.engine.command_log.size();
    press("✓ Card");
    EXPECT_EQ(ui.engine.command_log.size(), before) << "the current entry sends nothing";
    // The picker is opened again, since choosing the current entry closed it without a swap.
    press_panel("Card");
    press_panel("Badge");
    EXPECT_EQ(last_id(), "instance.swap");
    EXPECT_EQ(args(), (Json{{"ids", {inst}}, {"component", badge}}));
    EXPECT_EQ(node(inst).as<InstanceKind>()->component, badge);

    frame();
    press("Reset all changes");
    EXPECT_EQ(last_id(), "component.resetInstance");
    EXPECT_EQ(args(), (Json{{"ids", {inst}}}));
    press("More instance actions");
    // Matches count from 0, so this presses the second widget known by the text, with the actions
    // menu now open.
    press("Go to main component", 1);
    EXPECT_EQ(last_id(), "component.goToMain");
    EXPECT_EQ(args(), (Json{{"id", inst}}));
}

TEST_F(ComponentFrames, OverrideRowsResetOneGroupOrAll) {
    const NodeId copy = node(inst).children.at(0);
    // Set directly on the copy, so the test controls exactly which keys there are, including one
    // outside the known groups.
    edit(copy).set_overrides({"name", "fills", "visible", "private"});
    show(copy);
    // Three rows: the unknown key has none; the first is the lowest key.
    EXPECT_TRUE(find("Reset this override", 2));
    // A match at index 2 and none at index 3 together prove that there are exactly three rows.
    EXPECT_FALSE(find("Reset this override", 3));
    // With the keys in order fills, name, visible, the first button belongs to fills, which is the
    // group the command must name.
    press("Reset this override");
    EXPECT_EQ(args(), (Json{{"id", copy}, {"group", "fills"}}));
    EXPECT_FALSE(node(copy).overrides().contains("fills"));
    frame();
    press("Reset all overrides on this layer");
    // Without a group the command clears everything on the layer, including the key that had no
    // row of its own.
    EXPECT_EQ(args(), (Json{{"id", copy}}));
    EXPECT_TRUE(node(copy).overrides().empty());
    frame();
    EXPECT_FALSE(find("Reset this override")) << "no overrides left, no block";
}

TEST_F(ComponentFrames, CreatePropertyFromABindingRowTakesTheNextFreeName) {
    // A text property holds the plain name, so it blocks that name for the generator even though
    // it cannot be bound to a visibility field.
    run("component.addProperty", Json{{"id", card}, {"name", "Visibility"}, {"type", "text"}, {"default", "x"}});
    run("component.addProperty", Json{{"id", card}, {"name", "Visibility 2"}, {"type", "boolean"}});
    show(label);
    // A text layer has two bindable fields, visible and characters; this presses the first, which
    // is visible.
    press("Not bound");
    // The boolean property is offered by name; the text one is not of the field's type.
    EXPECT_TRUE(find("Visibility 2"));
    press("Create property…");
    EXPECT_EQ(last_id(), "component.addProperty");
    // The id sent is the layer's and not the component's, and the new property is bound to that
    // layer by the same press, as the check below shows.
    EXPECT_EQ(args(), (Json{{"id", label}, {"name", "Visibility 3"}, {"type", "boolean"}}));
    EXPECT_EQ(node(label).prop_refs().at("visible"), "Visibility 3");
    frame();
    press("Visibility 3");
    press("Detach property");
    // Unbinding sends a null property and names the field, which is needed to tell the layer's
    // bindings apart.
    EXPECT_EQ(args(), (Json{{"layer", label}, {"property", nullptr}, {"field", "visible"}}));
    EXPECT_FALSE(node(label).prop_refs().contains("visible"));
}

TEST_F(ComponentFrames, ASlotOfAnInstanceIsFilledFromItsMenu) {
    const NodeId holder = add(FrameKind{}, 0, 0, 40, 40, card);
    edit(holder).name = "Holder";
    // The slot is made before the instance below is placed, so that instance starts out with it
    // unfilled.
    run("component.makeSlot", Json{{"id", holder}});
    const NodeId badge = make_component("Badge", 600);
    const NodeId slotted = place(card, 900);
    show(slotted);
    press("Empty");
    EXPECT_TRUE(find("Select slot"));
    EXPECT_FALSE(find("Reset slot")) << "an unfilled slot has nothing to reset";
    // Badge also has a row in the layers list, so the press must be limited to the right panel.
    press_panel("Badge");
    EXPECT_EQ(last_id(), "instance.slotInsert");
    // The slot in the instance is a copy with an id of its own, which the test learns from the
    // command that was sent.
    const NodeId frame_id = args().at("id").get<NodeId>();
    EXPECT_EQ(args().at("component"), badge);
    // Filling the slot is recorded as an override on that copy, under the key slot.
    EXPECT_TRUE(node(frame_id).overrides().contains("slot"));
}

}  // namespace
}  // namespace zelto::shell
