// A kit file publishes a component with a style and a variable, is saved, and another document
// enables it, places the component twice from one copy, imports it, and may not edit the copy.
#include <gtest/gtest.h>

#include "areas/library/library_guard.hpp"
#include "areas/library/library_import.hpp"
#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"

namespace zelto::test {
namespace {

// Publishes a kit holding a plain component, a component with nested parts and a component set,
// then reopens it as a library of a new document. The ids kept in the members are those of the kit
// document; the library keeps them, so tests use them as keys into the library, while the copies
// in the using document get local ids that must be looked up.
struct KitInAnotherFile : EngineFixture {
    TempDir dir;
    std::string path;
    NodeId card = 0, bg = 0, icon = 0, set = 0, variant = 0;
    void SetUp() override {
        Document kit = new_empty_document("Kit");
        icon = lib_add(kit, ComponentKind{}, "Icon");
        card = lib_add(kit, ComponentKind{}, "Card", 0, 10, 10);
        bg = lib_add(kit, RectangleKind{}, "Bg", card);
        // This instance is what ties Icon to Card: Icon is left out of the publish list below, so
        // it reaches the library only as something Card depends on.
        lib_add(kit, InstanceKind{icon, {}}, "Icon", card);
        set = lib_add(kit, ComponentSetKind{}, "Chips");
        variant = lib_add(kit, ComponentKind{}, "State=On", set);
        Variables& vars = kit.variables.mut();
        vars.collections.push_back(Collection{"C:1", "Colors", {Mode{"M:1", "Light"}}, {}});
        Variable v;
        v.id = "V:1";
        v.name = "Brand";
        v.collection = "C:1";
        v.resolvedType = VariableType::color;
        v.values["M:1"] = Color{1, 0, 0, 1};
        vars.variables.push_back(v);
        kit.styles.mut().push_back(
            Style{"S:1", "Brand fill", "", StylePaint{{doc_solid_paint(Color{1, 0, 0, 1})}}, {{"fills/0/color", "V:1"}}});
        (**doc_node_mut(kit, bg)).styles_mut().fill = "S:1";
        open(std::move(kit));
        run("library.publish", args_of({{"include", Json::array({"Card", "Chips"})}}));
        path = (dir.path / "kit.zelto").string();
        // The save has to follow the publish, because the file must carry the published library
        // for library.add to find it at this path.
        lib_save(path, doc());
        open(new_empty_document("App"));
        run("library.add", args_of({{"path", path}}));
    }
    // Needs a library enabled in the first tab, which the end of SetUp provides; `at` throws if
    // either list is empty.
    std::string library_id() const { return e.tabs.at(0).document->libraries->enabled.at(0).id; }
};

// The component is named once by name and once by its library id written as a string, and both
// calls must answer with the same local component. Copied styles, variables and collections get
// the library id and a colon in front of their own id, so S:1 becomes the library id followed by
// :S:1, and references between the copies follow the new ids.
TEST_F(KitInAnotherFile, PlacingTwiceUsesOneCopyWithItsStyleAndVariable) {
    const Json first = run("library.place", args_of({{"library", "Kit"}, {"component", "Card"}, {"x", 50}, {"y", 60}}));
    const Json second = run("library.place", args_of({{"library", "Kit"}, {"component", std::to_string(card)}}));
    EXPECT_EQ(first["component"], second["component"]);
    const NodeId local = first["component"].get<NodeId>();
    EXPECT_EQ(node(first["id"].get<NodeId>()).as<InstanceKind>()->component, local);
    const Libraries& libs = *doc().libraries;
    ASSERT_EQ(libs.components.size(), 2u);  // the card and the icon it uses
    EXPECT_EQ(libs.components[0].key, card);
    EXPECT_TRUE(doc_is_in_library_store(doc(), local));
    const std::string lib = library_id();
    ASSERT_EQ(doc().styles->size(), 1u);
    EXPECT_EQ(doc().styles->front().id, lib + ":S:1");
    // The style's binding names the local copy of the variable, not the library's id.
    EXPECT_EQ(doc().styles->front().bound.at("fills/0/color"), lib + ":V:1");
    ASSERT_EQ(doc().variables->variables.size(), 1u);
    EXPECT_EQ(doc().variables->variables.begin()->collection, lib + ":C:1");
    // `ids` maps each library node to its local copy, which is how the background inside Card is
    // found.
    const NodeId local_bg = libs.components[0].ids.at(bg);
    EXPECT_EQ(node(local_bg).styles().fill, lib + ":S:1");
    // Ordinary edits elsewhere still pass after the copies came in; the copy itself is read-only.
    EXPECT_EQ(err("node.set", args_of({{"id", first["id"]}, {"props", args_of({{"name", "Mine"}})}})), "ok");
    EXPECT_EQ(err("node.set", args_of({{"id", local_bg}, {"props", args_of({{"name", "X"}})}})),
              "command `node.set` is not available right now: " + std::string(kLibraryCopyRefusal));
}

// Importing one variant by its numeric id brings a local copy whose parent is the set.
TEST_F(KitInAnotherFile, ComponentsResolveByIdBeforeName) {
    const Json imported = run("library.import", args_of({{"library", "Kit"}, {"component", variant}}));
    const NodeId local = imported["component"].get<NodeId>();
    EXPECT_EQ(node(local).name, "State=On");
    EXPECT_EQ(node(*node(local).parent).name, "Chips");  // the whole set came along
    struct Case {
        Json component;
        const char* error;
    };
    // The refused value is quoted as JSON, so -1, 1.5 and true appear bare and a string keeps its
    // quotes. Icon is in the library but unpublished, so its name is refused like an unknown one.
    // A null component gets its own message, as if the argument had not been given.
    for (const Case& c : std::to_array<Case>({{Json(-1), "invalid parameters for `library.import`: \"Kit\" publishes no component -1"},
                                              {Json(1.5), "invalid parameters for `library.import`: \"Kit\" publishes no component 1.5"},
                                              {Json(true), "invalid parameters for `library.import`: \"Kit\" publishes no component true"},
                                              {Json("Icon"), "invalid parameters for `library.import`: \"Kit\" publishes no component \"Icon\""},
                                              {Json(), "invalid parameters for `library.import`: `component` (id or name) required"}}))
        EXPECT_EQ(err("library.import", args_of({{"library", "Kit"}, {"component", c.component}})), c.error) << c.component.dump();
    EXPECT_EQ(err("library.import", args_of({{"library", "Nope"}, {"component", "Card"}})),
              "invalid parameters for `library.import`: no enabled library `Nope` (library.list shows them; library.add enables one)");
}

// A free id is used plain; when it is taken, a suffix is counted up from #2 until one is free, so
// with the plain id and #2 taken the answer is #3.
TEST(LibraryImport, LocalIdsCountPastTakenOnes) {
    std::set<std::string> taken{"L:S:1", "L:S:1#2"};
    EXPECT_EQ(lib_local_id("L", "S:1", [&](const std::string& id) { return taken.contains(id); }), "L:S:1#3");
    // Fills every suffix up to #10000, so the next answer shows that the count does not stop at
    // ten thousand.
    for (int n = 2; n <= 10'000; ++n) taken.insert("L:S:1#" + std::to_string(n));
    EXPECT_EQ(lib_local_id("L", "S:1", [&](const std::string& id) { return taken.contains(id); }), "L:S:1#10001");
    EXPECT_EQ(lib_local_id("L", "S:2", [&](const std::string& id) { return taken.contains(id); }), "L:S:2");
}

// Only `comp` and S:1 have a local counterpart, and the variable maps are empty. A reference with
// an entry is rewritten, one without is removed: the swap property goes entirely, the slot list
// shrinks from two ids to 50, and the unmapped stroke and opacity binding are cleared.
TEST(LibraryImport, RemappingKeepsOnlyLocalReferences) {
    Document lib = new_empty_document("L");
    const NodeId comp = lib_add(lib, ComponentKind{}, "C");
    // A copy of the node, so the edits below leave the library document as it was.
    Node n = *doc_node(lib, comp);
    n.as_mut<ComponentKind>()->props["Swap"] = PropInstanceSwap{999, {}};
    n.as_mut<ComponentKind>()->props["Slot"] = PropSlot{{comp, 998}};
    n.plugin_data_mut()["zelto.thumbnail"] = "1";
    n.styles_mut().fill = "S:1";
    n.styles_mut().stroke = "S:9";
    n.bound_mut()["opacity"] = "V:9";
    Interaction i;
    // Four actions go in and two must remain. Navigating to `comp` can be pointed at 50 and going
    // back refers to no node, while 777 has no entry in `ids`.
    i.actions = {ActionNavigate{comp}, ActionNavigate{777}, ActionBack{}, ActionSetVariable{}};
    n.interactions_mut().push_back(i);
    const std::map<NodeId, NodeId> ids{{comp, 50}};
    const LibIdTextMap styles{{"S:1", "L:S:1"}};
    const LibVariableMaps vars;
    lib_remap_copied_node(n, lib, ids, &styles, &vars);
    const ComponentKind& k = *n.as<ComponentKind>();
    EXPECT_FALSE(k.props.contains("Swap"));
    EXPECT_EQ(std::get<PropSlot>(k.props.at("Slot")).preferred, std::vector<NodeId>{50});
    EXPECT_FALSE(n.plugin_data().contains("zelto.thumbnail"));
    EXPECT_EQ(n.styles().fill, "L:S:1");
    EXPECT_EQ(n.styles().stroke, std::nullopt);
    EXPECT_TRUE(n.bound().empty());
    ASSERT_EQ(n.interactions().size(), 1u);
    EXPECT_EQ(n.interactions()[0].actions.size(), 2u);
    // An instance whose component has no local copy cannot stay an instance, so it turns into a
    // frame. The style and variable maps may be null here.
    Node inst = *doc_node(lib, lib_add(lib, InstanceKind{12345, {}}, "Gone"));
    lib_remap_copied_node(inst, lib, ids, nullptr, nullptr);
    EXPECT_TRUE(inst.is<FrameKind>());
}

}  // namespace
}  // namespace zelto::test
