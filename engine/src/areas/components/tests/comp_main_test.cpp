// Main components as a whole by command: the properties report and its conflicts, slots made,
// filled and reset, going to a main, exposed nested instances, the component list with its asset
// folders, and hiding components from publishing.
#include <gtest/gtest.h>

#include "comp_fixture.hpp"
#include "zelto/engine/components/comp_build.hpp"
#include "zelto/engine/components/lib_assets.hpp"

namespace zelto {
namespace {

using test::add_node;
using test::add_rect;
using test::args_of;

// Prepares mains, sets, slots and library copies by editing the document directly, then runs
// commands and checks their JSON replies along with the nodes, selection and view they leave
// behind. The tests share the Card of the base fixture and the helpers here, which build variant
// sets, fake an imported component and check that a refused command changes nothing. Setup has to
// come before the instance that should copy it, and many checks start from the state left by the
// command before them, so steps within a test can't be reordered freely.
struct CompMain : test::CompFixture {
    // The set made by the latest `make_set`, 0 before the first. It hides the method `set` of the
    // base fixture, so tests have to call that one as `CompFixture::set`.
    NodeId set = 0;
    // Makes a set with one variant per name and returns the variants' ids in the order of the
    // names. Every call overwrites `set`, so a test that needs an earlier set has to save its id
    // first.
    std::vector<NodeId> make_set(const std::vector<std::string>& names, double y = 300) {
        Document& d = doc_mut(tab());
        set = add_node(d, ComponentSetKind{}, "Set", 0, y, 300, 40 + 60.0 * static_cast<double>(names.size()));
        std::vector<NodeId> out;
        // Variants fill two columns row by row: index 3 lands at x = 20 + 110 = 130 and y = 20 +
        // 60 = 80.
        for (std::size_t i = 0; i < names.size(); ++i)
            out.push_back(add_node(d, ComponentKind{}, names[i], 20 + 110.0 * static_cast<double>(i % 2),
                                   20 + 60.0 * static_cast<double>(i / 2), 100, 40, set));
        return out;
    }
    Json report(NodeId id) { return run("component.properties", args_of({{"id", id}})); }
    // Compares the document pointer, not the contents: a refused command must not even put an
    // equal new document in place of the old one.
    void refused(std::string_view cmd, const Json& args, const std::string& error) {
        const DocPtr before = tab().document;
        EXPECT_EQ(fail(cmd, args), error) << cmd;
        EXPECT_EQ(tab().document, before) << cmd;
    }
    // A component copied in from library `lib` (enabled as `name`), on the library store page.
    NodeId library_component(const std::string& lib, const std::string& name) {
        Document& d = doc_mut(tab());
        const NodeId store = *doc_library_store_page(d);
        const NodeId c = add_node(d, ComponentKind{}, "Chip", 0, 0, 40, 20, store);
        // The component is registered in two lists. `components` ties it to the library's id and
        // `enabled` gives that id a name, so clearing `enabled` loses the name but not the id.
        Libraries& libs = doc_libraries_make_mut(d);
        libs.components.push_back(ImportedComponent{lib, c, c, 1, {}});
        libs.enabled.push_back(LibraryLink{lib, name, "", 1});
        return c;
    }
};

TEST_F(CompMain, ReportOfVariantsDefinitionsAndInstanceValues) {
    const auto v = make_set({"Size=Small, State=Default", "Size=Large, State=Default", "Size=Small, State=Hover"});
    Json r = report(v[0]);
    EXPECT_EQ(r["component"], v[0]);
    EXPECT_EQ(r["set"], set);
    EXPECT_EQ(r["conflicts"], Json::array());
    // Options are listed in order of first appearance, so Small, Large, Small gives two entries.
    // The defaults are the values of the first variant.
    EXPECT_EQ(r["properties"], json_parse(R"([
        {"name":"Size","type":"variant","options":["Small","Large"],"default":"Small"},
        {"name":"State","type":"variant","options":["Default","Hover"],"default":"Default"}])"));
    // An instance reports its own values; a property its main's name lacks reports null.
    edit(v[1]).name = "Size=Large";
    // Renaming drops State from this variant while its siblings keep the axis alive, which makes
    // the null value below possible. The component's own properties are listed after the axes of
    // the set.
    edit(v[1]).as_mut<ComponentKind>()->props = {{"Icon", PropBoolean{true}}, {"Label", PropText{"Go"}}};
    const NodeId inst = instance(v[1], 500, 0);
    // Only Icon is set on the instance; Label has no value of its own and reports the main's "Go".
    run("instance.setProperties", args_of({{"ids", ids({inst})}, {"properties", json_parse(R"({"Icon":false})")}}));
    r = report(inst);
    EXPECT_EQ(r["properties"], json_parse(R"([
        {"name":"Size","type":"variant","options":["Small","Large"],"default":"Small","value":"Large"},
        {"name":"State","type":"variant","options":["Default","Hover"],"default":"Default","value":null},
        {"name":"Icon","type":"boolean","default":true,"value":false},
        {"name":"Label","type":"text","default":"Go","value":"Go"}])"));
    // The set itself reports its default variant; two ids report the first only.
    EXPECT_EQ(report(set)["component"], v[0]);
    // The order of the request counts, not the order in the set: `v[1]` is asked for first and
    // wins over `v[0]`.
    EXPECT_EQ(run("component.properties", args_of({{"ids", ids({v[1], v[0]})}}))["component"], v[1]);
    // A deleted main: its id, no set, nothing listed.
    run("edit.delete", args_of({{"ids", ids({v[1]})}}));
    // The instance still holds the id of the deleted main, so the report can name it though
    // there's nothing left to list.
    EXPECT_EQ(report(inst), json_parse(fmt::format(R"({{"component":{},"set":null,"properties":[],"conflicts":[]}})", v[1])));
    // Layers: a text inside a component reports it without values; a layer in an instance on a page
    // reports nothing; a missing layer gives null.
    EXPECT_EQ(report(label)["component"], card);
    // Placed on the page, outside any component. A layer in it gets an empty property list without
    // a `component` key, unlike `label`, which sits in the main itself.
    const NodeId on_page = instance(card, 500, 300);
    EXPECT_EQ(report(copy_of(on_page, bg)), json_parse(R"({"properties":[]})"));
    EXPECT_EQ(report(987654), Json());
    // With no variants there's no default one to stand for the set, so the report has the same
    // bare form.
    const NodeId empty_set = add_node(doc_mut(tab()), ComponentSetKind{}, "Empty", 900, 0, 10, 10);
    EXPECT_EQ(report(empty_set), json_parse(R"({"properties":[]})"));
    select({});
    EXPECT_EQ(fail("component.properties"), "invalid parameters for `component.properties`: select a component or instance");
}

TEST_F(CompMain, ConflictGroupsAndAxesOfManyVariants) {
    // Names are compared by their parsed values: order and spaces don't matter, so the first two
    // both mean A = 1 and B = 2 and conflict. "A=2" stays out of the group.
    make_set({"A=1, B=2", "B = 2,A=1", "A=2"});
    EXPECT_EQ(report(set)["conflicts"], json_parse(fmt::format("[[{},{}]]", node(set).children[0], node(set).children[1])));
    // Names without `=` give no values that could tell the variants apart, so the three form one
    // conflict group, not three pairs.
    const auto plain = make_set({"One", "Two", "Three"}, 900);
    EXPECT_EQ(report(set)["conflicts"], json_parse(fmt::format("[[{},{},{}]]", plain[0], plain[1], plain[2])));
    // An axis the default variant lacks takes its first value.
    make_set({"Size=S", "Size=M, Tone=Dark"}, 1500);
    // The first variant has no Tone, so the default comes from the axis's own options, here just
    // "Dark".
    EXPECT_EQ(report(set)["properties"][1], json_parse(R"({"name":"Tone","type":"variant","options":["Dark"],"default":"Dark"})"));
}

TEST_F(CompMain, SlotsMadeFilledAndReset) {
    Document& d = doc_mut(tab());
    // The spaces at the ends, the comma and the equals sign have to go from the slot name. The
    // last two are the separators of variant names; " Body, main=x " becomes "Body mainx".
    const NodeId body = add_node(d, FrameKind{}, " Body, main=x ", 0, 0, 100, 40, card);
    add_rect(d, 0, 0, 10, 10, body);
    // The reply carries the id of the component that gains the property, not of the frame. The
    // frame keeps its layer name and refers to the property through its "slot" reference.
    EXPECT_EQ(run("component.makeSlot", args_of({{"id", body}})), args_of({{"id", card}, {"name", "Body mainx"}}));
    EXPECT_EQ(node(body).prop_refs().at("slot"), "Body mainx");
    refused("component.makeSlot", args_of({{"id", body}}),
            "command `component.makeSlot` is not available right now: \" Body, main=x \" is already a slot");
    // Both names are empty once trimmed, so both fall back to "Slot"; the second gets a number
    // because property names must differ within a component.
    const NodeId blank = add_node(doc_mut(tab()), FrameKind{}, "  ", 0, 0, 10, 10, card);
    const NodeId blank2 = add_node(doc_mut(tab()), FrameKind{}, "", 0, 0, 10, 10, card);
    EXPECT_EQ(run("component.makeSlot", args_of({{"id", blank}}))["name"], "Slot");
    EXPECT_EQ(run("component.makeSlot", args_of({{"id", blank2}}))["name"], "Slot 2");
    // One message covers three refusals: the component itself, a group inside it, and further down
    // the copy of a slot frame in an instance.
    const std::string only = "invalid parameters for `component.makeSlot`: only a frame inside a main component (not "
                             "inside an instance) can become a slot";
    const NodeId group = add_node(doc_mut(tab()), GroupKind{}, "G", 0, 0, 10, 10, card);
    refused("component.makeSlot", args_of({{"id", card}}), only);
    refused("component.makeSlot", args_of({{"id", group}}), only);

    // Created after the slots, so it has copies of them. `slot` is the instance's copy of `body`,
    // and filling works on that copy.
    const NodeId inst = instance(card, 500, 0);
    const NodeId slot = copy_of(inst, body);
    refused("component.makeSlot", args_of({{"id", slot}}), only);
    refused("component.removeSlot", args_of({{"id", slot}}),
            "command `component.removeSlot` is not available right now: slots are removed on the main component");
    const std::string p = "invalid parameters for `instance.slotInsert`: ";
    struct Case {
        Json args;
        std::string error;
    };
    // A slot is addressed either by its own id or by an instance's id plus the slot's name; the
    // second case mixes the two and finds nothing. `index` must be a JSON integer of 0 or more, so
    // even 1.0 is refused.
    for (const Case& c : std::vector<Case>{
             {args_of({{"id", inst}, {"slot", "Nope"}, {"component", card}}), p + "no slot named `Nope`"},
             {args_of({{"id", slot}, {"slot", "Body mainx"}, {"component", card}}), p + "no slot named `Body mainx`"},
             {args_of({{"id", body}, {"component", bg}}),
              p + "not a slot of an instance (a main component's slot takes layers like any frame)"},
             {args_of({{"id", slot}, {"component", bg}}), p + "`component` must be a component or component set"},
             {args_of({{"id", slot}, {"component", card}, {"index", -1}}), p + "`index`: a child index (0 = bottom)"},
             {args_of({{"id", slot}, {"component", card}, {"index", 1.5}}), p + "`index`: a child index (0 = bottom)"},
             {args_of({{"id", slot}, {"component", card}, {"index", 1.0}}), p + "`index`: a child index (0 = bottom)"},
             {args_of({{"id", slot}, {"component", card}, {"index", "2"}}), p + "`index`: a child index (0 = bottom)"},
             {args_of({{"id", slot}}), p + "`component` must be a node id"},
         })
        refused("instance.slotInsert", c.args, c.error);

    // A never-filled slot resets to nothing new.
    const DocPtr before = tab().document;
    // Resetting an untouched slot succeeds but says `changed` is false. The next check compares
    // contents instead of using `refused`, since this command isn't an error.
    EXPECT_EQ(run("instance.resetSlot", args_of({{"id", slot}})), args_of({{"id", slot}, {"changed", false}}));
    EXPECT_TRUE(engine_document_eq(*before, doc()));
    // Filled through the instance and the slot's name, at the bottom; the old content stays beside it.
    const auto v = make_set({"Kind=A", "Kind=B"});
    // Naming a set inserts an instance of its default variant, `v[0]`. A null `index` is taken as
    // not given, unlike the wrong types refused above.
    Json r = run("instance.slotInsert", args_of({{"id", inst}, {"slot", "Body mainx"}, {"component", set}, {"index", nullptr}}));
    const NodeId filled = r["id"].get<NodeId>();
    EXPECT_EQ(r["slot"], slot);
    EXPECT_EQ(node(filled).as<InstanceKind>()->component, v[0]);
    EXPECT_EQ(node(slot).children.size(), 2u);
    // The "slot" override marks the content as the instance's own. It's also what resetting
    // clears.
    EXPECT_TRUE(node(slot).overrides().contains("slot"));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{filled});
    Json rep = report(inst);
    for (const Json& entry : rep["properties"]) {
        if (entry["name"] == "Body mainx") {
            // A slot reports an object as its value: whether it was edited, which layer it is and
            // how many layers it holds, here the rectangle's copy and the inserted instance.
            EXPECT_EQ(entry["value"], args_of({{"edited", true}, {"layer", slot}, {"layers", 2u}}));
        }
    }
    // Replacing leaves the new instance alone; resetting brings the main's content back.
    run("instance.slotInsert", args_of({{"id", slot}, {"component", card}, {"replace", true}, {"index", 0}}));
    // `replace` clears out both earlier layers, so one child is left. Without it the count would
    // grow to three.
    EXPECT_EQ(node(slot).children.size(), 1u);
    EXPECT_EQ(run("instance.resetSlot", args_of({{"id", slot}}))["changed"], true);
    EXPECT_FALSE(node(slot).overrides().contains("slot"));
    ASSERT_EQ(node(slot).children.size(), 1u);
    // The kind tells the two possible children apart: a rectangle comes from the main, while an
    // instance would be the layer inserted before the reset.
    EXPECT_TRUE(node(node(slot).children.front()).is<RectangleKind>());
    // Removing the slot drops the property and the binding.
    EXPECT_EQ(run("component.removeSlot", args_of({{"id", body}})), args_of({{"id", body}, {"name", "Body mainx"}}));
    // Both ends of the link have to go, the property on the component and the reference on the
    // frame. After that `body` is a plain frame, so removing it again is refused.
    EXPECT_FALSE(node(card).as<ComponentKind>()->props.contains("Body mainx"));
    EXPECT_TRUE(node(body).prop_refs().empty());
    refused("component.removeSlot", args_of({{"id", body}}),
            "invalid parameters for `component.removeSlot`: not a slot frame of a main component");
}

TEST_F(CompMain, SlotNamesStayWholeCharacters) {
    // 150 two-byte characters with commas between: at most 100 characters, none cut in half.
    std::string name;
    // Dropping the commas leaves 150 characters in 300 bytes. The limit counts characters, so the
    // result is 100 characters in 200 bytes; a limit of 100 bytes would keep only 50.
    for (int i = 0; i < 150; ++i) name += "é,";
    const NodeId frame = add_node(doc_mut(tab()), FrameKind{}, name, 0, 0, 10, 10, card);
    const std::string got = run("component.makeSlot", args_of({{"id", frame}}))["name"].get<std::string>();
    EXPECT_EQ(got, [] {
        std::string s;
        for (int i = 0; i < 100; ++i) s += "é";
        return s;
    }());
}

TEST_F(CompMain, GoToMainSelectsShowsAndRefusesLibraryMains) {
    // The instance goes on a second page and the tab is switched there, so the command has to
    // change the page to reach Card.
    const NodeId page2 = *doc_add_page(doc_mut(tab()), "Two");
    const NodeId far = add_node(doc_mut(tab()), FrameKind{}, "Holder", 0, 0, 100, 100, page2);
    const NodeId inst = *comp_instantiate(doc_mut(tab()), card, far, 0, 0);
    // A layer inside the instance, not the instance itself: the command has to climb to the
    // instance before it can find the main.
    const NodeId inner = node(inst).children.front();
    tab().page = page2;
    tab().viewport.vw = 800;
    tab().viewport.vh = 600;
    EXPECT_EQ(run("component.goToMain", args_of({{"id", inner}})), args_of({{"id", card}}));
    EXPECT_EQ(tab().selection, std::vector<NodeId>{card});
    EXPECT_EQ(tab().page, page);
    // Card is 100 × 50 in a view of 800 × 600, which leaves room for a zoom of 8. The command
    // stops at 2 all the same.
    EXPECT_EQ(tab().viewport.zoom, 2);
    // A main larger than the view zooms out to fit it.
    edit(card).width = 4000;
    // At 4000 wide the main needs a zoom of 0.2 or less to fit the 800 of the view.
    run("component.goToMain", args_of({{"id", inst}}));
    EXPECT_LT(tab().viewport.zoom, 1);
    const NodeId chip = library_component("lib-1", "Kit");
    const NodeId lib_inst = *comp_instantiate(doc_mut(tab()), chip, page, 0, 500);
    // Selection and zoom belong to the tab, not to the document, so a refusal has to be checked
    // against saved values of both.
    const auto sel = tab().selection;
    const double zoom = tab().viewport.zoom;
    EXPECT_EQ(fail("component.goToMain", args_of({{"id", lib_inst}})),
              "command `component.goToMain` is not available right now: the main component is in the library \"Kit\": "
              "open that file to edit it");
    EXPECT_EQ(tab().selection, sel);
    EXPECT_EQ(tab().viewport.zoom, zoom);
    EXPECT_EQ(fail("component.goToMain", args_of({{"id", bg}})), "invalid parameters for `component.goToMain`: not an instance");
}

TEST_F(CompMain, ExposedNestedInstances) {
    Document& d = doc_mut(tab());
    const NodeId mid = add_node(d, ComponentKind{}, "Mid", 0, 300, 200, 100);
    // Builds three levels: Card inside Mid inside Outer. An instance of Outer then contains a copy
    // of the Mid instance, which in turn contains a copy of the Card instance.
    const NodeId card_in_mid = *comp_instantiate(d, card, mid, 0, 0);
    const NodeId outer = add_node(d, ComponentKind{}, "Outer", 0, 600, 300, 200);
    const NodeId mid_in_outer = *comp_instantiate(d, mid, outer, 0, 0);
    struct Case {
        Json exposed;
        bool want;
    };
    // The flag accepts booleans, numbers and words; null here means the argument is left out. That
    // last case follows one that turned the flag on and still gives true, so leaving it out means
    // "expose", not "toggle".
    for (const Case& c : std::vector<Case>{{false, false}, {"yes", true}, {0, false}, {1, true}, {nullptr, true}}) {
        Json a = args_of({{"id", mid_in_outer}});
        if (!c.exposed.is_null()) a["exposed"] = c.exposed;
        EXPECT_EQ(run("component.exposeInstance", a), args_of({{"id", mid_in_outer}, {"exposed", c.want}})) << c.exposed;
    }
    // A value that is no flag is refused, not taken for true.
    EXPECT_EQ(fail("component.exposeInstance", args_of({{"id", mid_in_outer}, {"exposed", "maybe"}})),
              "invalid parameters for `component.exposeInstance`: `exposed` must be true or false");
    // Mid's instance is already exposed by the last case above, and the refused "maybe" didn't
    // change that. With this call both levels are exposed before `top` is made.
    run("component.exposeInstance", args_of({{"id", card_in_mid}}));
    const NodeId top = instance(outer, 600, 600);
    const NodeId mid_copy = copy_of(top, mid_in_outer);
    // `copy_of` looks at the direct source only. The Card copy lies two instances deep, so its
    // chain of sources has to be followed back to `card_in_mid`.
    const NodeId card_copy = copy_through(mid_copy, card_in_mid);
    EXPECT_EQ(run("instance.exposed", args_of({{"id", top}}))["instances"],
              json_parse(fmt::format(R"([{{"id":{},"name":"{}"}},{{"id":{},"name":"{}"}}])", mid_copy,
                                      node(mid_copy).name, card_copy, node(card_copy).name)));
    // Hidden, or not exposed itself: nothing below it is listed.
    CompFixture::set(mid_copy, R"({"visible": false})");
    // The Card copy is still exposed and visible itself, yet it disappears with the hidden
    // instance around it.
    EXPECT_EQ(run("instance.exposed", args_of({{"id", top}}))["instances"], Json::array());
    // Turned off on the main after `top` was made, and it still takes effect there. The copy is
    // shown again in the next step so that hiding can't be the reason for the empty list.
    run("component.exposeInstance", args_of({{"id", mid_in_outer}, {"exposed", false}}));
    CompFixture::set(mid_copy, R"({"visible": true})");
    EXPECT_EQ(run("instance.exposed", args_of({{"id", top}}))["instances"], Json::array());
    const std::string only = "invalid parameters for `component.exposeInstance`: only instances nested inside a main "
                             "component can be exposed";
    const NodeId loose = instance(card, 900, 0);
    // Three ways not to qualify: a copy inside an instance on the page, an instance that is in no
    // component, and a main's layer that isn't an instance.
    for (NodeId id : {mid_copy, loose, bg}) refused("component.exposeInstance", args_of({{"id", id}}), only);
}

TEST_F(CompMain, ListHasTheAssetsPanelsFolders) {
    EXPECT_EQ(run("component.list"), json_parse(fmt::format(R"([{{"id":{},"name":"Card","type":"COMPONENT","page":{},
        "instances":0,"folder":["{}"],"label":"Card"}}])", card, page, node(page).name)));
    Document& d = doc_mut(tab());
    // The spaces are trimmed in the folder path, which shows "UI".
    edit(page).name = " UI ";
    const NodeId cards = add_node(d, FrameKind{}, "Cards", 0, 300, 400, 400);
    // The page and the frame each give a folder, and a slash in the name adds more: "Button"
    // becomes the last folder and "Primary" the label.
    const NodeId button = add_node(d, ComponentKind{}, "Button/Primary", 0, 0, 100, 40, cards);
    const auto v = make_set({"A=1"});
    instance(button, 500, 0);
    instance(button, 500, 100);
    instance(v[0], 500, 200);
    const NodeId chip = library_component("lib-1", "Kit");
    const Json rows = run("component.list");
    // The set and its variant each get a row, next to Card, the button and the library's chip.
    ASSERT_EQ(rows.size(), 5u);
    std::map<NodeId, Json> by_id;
    for (const Json& row : rows) by_id[row["id"].get<NodeId>()] = row;
    EXPECT_EQ(by_id[button]["folder"], json_parse(R"(["UI","Cards","Button"])"));
    EXPECT_EQ(by_id[button]["label"], "Primary");
    EXPECT_EQ(by_id[button]["instances"], 2u);
    EXPECT_EQ(by_id[set]["type"], "COMPONENT_SET");
    // An instance counts for the variant it uses, not for the set around it: 1 for `v[0]`, 0 for
    // the set.
    EXPECT_EQ(by_id[set]["instances"], 0u);
    EXPECT_EQ(by_id[v[0]]["instances"], 1u);
    EXPECT_EQ(by_id[chip]["library"], "Kit") << "the library's name, not its id";
    // A library copy lies on the store page, which is reported as null. For the file's own
    // components the `library` key is left out altogether.
    EXPECT_EQ(by_id[chip]["page"], Json());
    EXPECT_FALSE(by_id[card].contains("library"));
    // An unknown id gives an empty path and label, not an error.
    EXPECT_EQ(lib_asset_path(doc(), 987654), (std::pair<std::vector<std::string>, std::string>{}));
    EXPECT_EQ(lib_component_library_id(doc(), chip), "lib-1");
    EXPECT_EQ(lib_component_library_id(doc(), button), std::nullopt);
    // A copy kept after its library was removed has no name to show but its library's id.
    doc_libraries_make_mut(doc_mut(tab())).enabled.clear();
    for (const Json& row : run("component.list")) {
        if (row["id"] == chip) {
            EXPECT_EQ(row["library"], "lib-1");
        }
    }
}

TEST_F(CompMain, HidingFromPublishingByName) {
    const auto v = make_set({"A=1", "A=2"});
    // Sits in a variant, but variants aren't hidden one by one: the command goes up to the set, so
    // `v[0]` keeps its name.
    const NodeId inner = add_rect(doc_mut(tab()), 0, 0, 5, 5, v[0]);
    // Two layers of one component: renamed once, listed once; a layer of a variant renames the set.
    EXPECT_EQ(run("component.hideWhenPublishing", args_of({{"ids", ids({bg, label, inner})}})),
              args_of({{"ids", ids({card, set})}, {"hidden", true}}));
    // Hiding is stored in the name alone, as a leading dot. A leading underscore counts as hidden
    // too, as the set shows below.
    EXPECT_EQ(node(card).name, ".Card");
    EXPECT_EQ(node(set).name, ".Set");
    EXPECT_EQ(node(v[0]).name, "A=1");
    // Toggling: all hidden, so shown again.
    run("component.hideWhenPublishing", args_of({{"ids", ids({card, set})}}));
    EXPECT_EQ(node(card).name, "Card");
    // One hidden and one shown: both hidden, the hidden one keeping its name.
    edit(set).name = "_Set";
    // Without `on`, the command shows the components only if all of them are hidden; one shown is
    // enough to hide the rest. "_Set" doesn't become "._Set".
    run("component.hideWhenPublishing", args_of({{"ids", ids({card, set})}}));
    EXPECT_EQ(node(set).name, "_Set");
    EXPECT_EQ(node(card).name, ".Card");
    struct Case {
        const char* name;
        const char* shown;
    };
    // Showing strips the whole leading run of dots, underscores and spaces, so "._ Card" gives
    // "Card". Trailing spaces stay. If nothing is left, as with "_", the name becomes "Component".
    for (const Case& c : std::to_array<Case>({{"._ Card", "Card"}, {"_", "Component"}, {"Card ", "Card "}, {"..x ", "x "}})) {
        edit(card).name = c.name;
        run("component.hideWhenPublishing", args_of({{"ids", ids({card})}, {"on", false}}));
        EXPECT_EQ(node(card).name, c.shown) << c.name;
    }
    // Hiding an empty name still adds the dot; a name that already starts with a mark comes back
    // unchanged.
    EXPECT_EQ(lib_hidden_asset_name("", true), ".");
    EXPECT_EQ(lib_hidden_asset_name("_x", true), "_x");
    const NodeId loose = add_rect(doc_mut(tab()), 900, 0, 5, 5);
    // One unfit id refuses the whole request: Card could be hidden but must not be renamed along
    // the way.
    refused("component.hideWhenPublishing", args_of({{"ids", ids({card, loose})}, {"on", true}}),
            fmt::format("invalid parameters for `component.hideWhenPublishing`: {} isn't a component, a component set "
                        "or a layer in one",
                        loose));
    const NodeId chip = library_component("lib-1", "Kit");
    // The same rule holds when the obstacle is a library copy listed after a component of this
    // file.
    refused("component.hideWhenPublishing", args_of({{"ids", ids({card, chip})}}),
            "command `component.hideWhenPublishing` is not available right now: library components, styles and "
            "variables can't be edited in this file: edit them in their library file and publish it");
}

}  // namespace
}  // namespace zelto
