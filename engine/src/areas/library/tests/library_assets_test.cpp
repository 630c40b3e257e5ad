/*
 * Checks how a document's components, styles and variables are picked, named and traced when it
 * serves as a library or uses one. The tests build documents in memory through lib_add, and import
 * records added to the document mark which parts came from elsewhere. The first group asks what
 * may be published and what is offered by default, then how instances of copied components are
 * counted. The closure tests follow instances, swap properties and node references to find what a
 * component depends on. Expected vectors fix an order as well as a content, while expected sets
 * fix the content alone.
 */
#include <gtest/gtest.h>

#include "areas/library/library_closure.hpp"
#include "library_fixture.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/components/lib_assets.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/library/library_links.hpp"
#include "zelto/engine/routines/component_queries.hpp"

namespace zelto::test {
namespace {

// The id must belong to a node in doc, because the lookup result is dereferenced unchecked.
// Callers here use the reference within one statement and ask again for the next edit.
Node& edit(Document& doc, NodeId id) { return **doc_node_mut(doc, id); }

// Members are initialised in the order they are declared, so doc has to come first and a parent
// has to stand above its children. The tree holds a component in a frame, a component set with a
// variant, a component nested in another, and a component inside an instance, which gives the
// tests one case for each rule on what counts as an asset.
struct Kit {
    Document doc = new_empty_document("Kit");
    NodeId page = doc.pages.front();
    NodeId frame = lib_add(doc, FrameKind{}, "Kit ", 0, 100, 50, 500, 500);
    NodeId button = lib_add(doc, ComponentKind{}, "Buttons / Primary / Large", frame);
    NodeId set = lib_add(doc, ComponentSetKind{}, "Chips");
    NodeId variant = lib_add(doc, ComponentKind{}, "State=On", set);
    NodeId variant_rect = lib_add(doc, RectangleKind{}, "Dot", variant);
    NodeId outer = lib_add(doc, ComponentKind{}, "Outer");
    NodeId inner = lib_add(doc, ComponentKind{}, "Inner", outer);
    NodeId inner_text = lib_add(doc, RectangleKind{}, "Label", inner);
    NodeId instance = lib_add(doc, InstanceKind{button, {}}, "Button", 0, 300, 300);
    NodeId in_instance = lib_add(doc, ComponentKind{}, "Hidden inside", instance);
};

// The root is the outermost component or set above a node: Dot climbs past its variant to Chips,
// and Label climbs past Inner to Outer. A frame outside any component has no root.
TEST(LibraryAssets, RootsAndPaths) {
    Kit k;
    EXPECT_EQ(lib_asset_root(k.doc, k.variant_rect), k.set);
    EXPECT_EQ(lib_asset_root(k.doc, k.inner_text), k.outer);
    EXPECT_EQ(lib_asset_root(k.doc, k.button), k.button);
    EXPECT_EQ(lib_asset_root(k.doc, k.frame), std::nullopt);
    using Path = std::pair<std::vector<std::string>, std::string>;
    // The path splits the name at its slashes and puts the page and frame in front, so the last
    // piece, Large, becomes the asset's name. The frame is called "Kit " with a trailing space,
    // which the path drops. An unknown id gives an empty path.
    edit(k.doc, k.button).name = "Buttons/Primary/Large";
    EXPECT_EQ(lib_asset_path(k.doc, k.button), (Path{{"Page 1", "Kit", "Buttons", "Primary"}, "Large"}));
    EXPECT_EQ(lib_asset_path(k.doc, 99999), Path{});
}

TEST(LibraryAssets, HiddenNames) {
    struct Case {
        const char* name;
        bool hide;
        const char* out;
    };
    // Hiding puts a dot in front unless the name already starts with a hiding mark, so "_Button"
    // stays as it is. Showing strips the whole leading run of dots, underscores and spaces, which
    // turns "._ Button" into "Button". When nothing is left, as with "..", the name falls back to
    // "Component".
    for (const Case& c : std::to_array<Case>({{"Button", true, ".Button"},
                                              {"_Button", true, "_Button"},
                                              {"._ Button", false, "Button"},
                                              {"..", false, "Component"},
                                              {"", true, "."},
                                              {"Button", false, "Button"}}))
        EXPECT_EQ(lib_hidden_asset_name(c.name, c.hide), c.out) << c.name;
}

TEST(LibraryAssets, PublishableListsLeaveOutCopiesNestedAndInstanceContent) {
    Kit k;
    k.doc.styles.mut().push_back(Style{"S:1", "Red", "", {}, {}});
    k.doc.styles.mut().push_back(Style{"lib:S:2", "Copied", "", {}, {}});
    k.doc.variables.mut().collections.push_back(Collection{"C:1", "Colors", {}, {}});
    k.doc.variables.mut().collections.push_back(Collection{"lib:C:2", "Copied", {}, {}});
    auto& libs = doc_libraries_make_mut(k.doc);
    // These records tie the local ids "lib:S:2" and "lib:C:2" to their library, which is why both
    // stay out of the lists below.
    libs.styles.push_back(ImportedRecord{"lib", "S:2", "lib:S:2", 1});
    libs.collections.push_back(ImportedRecord{"lib", "C:2", "lib:C:2", 1});
    const NodeId store = *doc_library_store_page(k.doc);
    const NodeId copied = lib_add(k.doc, ComponentKind{}, "Copied", store);
    doc_libraries_make_mut(k.doc).components.push_back(ImportedComponent{"lib", 5, copied, 1, {}});
    const PublishableAssets all = lib_publishable_assets(k.doc);
    // Missing here are the variant (its set stands for it), Inner (nested in Outer), the component
    // inside the instance, and the copy on the store page.
    EXPECT_EQ(all.components, (std::vector<NodeId>{k.button, k.set, k.outer}));
    EXPECT_EQ(all.styles, std::vector<std::string>{"S:1"});
    EXPECT_EQ(all.collections, std::vector<std::string>{"C:1"});
    EXPECT_EQ(lib_component_library_id(k.doc, copied), "lib");
    EXPECT_EQ(lib_component_library_id(k.doc, k.button), std::nullopt);
    // A listed store page is no store: nothing lies in it any more.
    k.doc.pages.push_back(store);
    // The import record still names the copy, so the record alone doesn't make it a library's
    // component.
    EXPECT_EQ(lib_component_library_id(k.doc, copied), std::nullopt);
}

TEST(LibraryAssets, TheDefaultOfferFollowsTheLastPublish) {
    struct Case {
        const char* now;
        std::optional<std::pair<const char*, bool>> last;  // recorded name, published
        bool offered;
    };
    // A name that is hidden now is not offered, even if it was published before. A visible one is
    // offered unless the last manifest lists it as unpublished under a visible name. So "Card"
    // left out last time stays out, but "_Card" renamed to "Card" comes back, since it was hidden
    // then and is not now.
    for (const Case& c : std::to_array<Case>({{"Card", std::nullopt, true},
                                              {"Card", std::pair{"Card", false}, false},
                                              {"Card", std::pair{"_Card", false}, true},
                                              {"Card", std::pair{"Card", true}, true},
                                              {".Card", std::pair{"Card", true}, false},
                                              {"_Card", std::nullopt, false}})) {
        Document doc = new_empty_document("F");
        const NodeId card = lib_add(doc, ComponentKind{}, c.now);
        LibraryManifest m;
        if (c.last) m.components.push_back(LibraryAsset{card, c.last->first, false, 1, c.last->second});
        // A null manifest stands for a document that has not been published yet.
        const PublishableAssets offer = lib_default_publish_offer(doc, c.last ? &m : nullptr);
        EXPECT_EQ(offer.components.size(), c.offered ? 1u : 0u) << c.now;
    }
}

TEST(LibraryAssets, PublishedVariablesAndAbsolutePaths) {
    LibraryManifest m;
    m.variables.push_back(LibraryVariable{"V:2", "b", "C", "color", 1, true});
    m.variables.push_back(LibraryVariable{"V:1", "a", "C", "color", 1, false});
    PublishedLibrary lib{m, std::make_shared<const Document>(new_empty_document("L"))};
    auto [ids, list] = lib_published_variables(lib);
    // V:1 is in the manifest with its last flag false, so it is left out.
    EXPECT_EQ(ids, std::set<std::string>{"V:2"});
    EXPECT_NE(list, nullptr);
    // An empty path stays empty instead of turning into the working directory. Dot segments are
    // resolved, so "b/.." cancels out in the next case.
    EXPECT_EQ(lib_absolute_path(""), "");
    EXPECT_EQ(lib_absolute_path("/a/./b/../c.zelto"), "/a/c.zelto");
    EXPECT_TRUE(std::filesystem::path(lib_absolute_path("kit.zelto")).is_absolute());
}

TEST(LibraryAssets, UsageCountsInstancesOutsideTheStore) {
    Kit k;
    const NodeId store = *doc_library_store_page(k.doc);
    const NodeId copy_set = lib_add(k.doc, ComponentSetKind{}, "Chips", store);
    const NodeId copy_variant = lib_add(k.doc, ComponentKind{}, "State=On", copy_set);
    doc_libraries_make_mut(k.doc).components.push_back(ImportedComponent{"lib", 40, copy_set, 1, {}});
    // Both instances point at the variant, yet the report counts them under 40, the id the record
    // gives for the whole set in its library. The third instance lies on the store page and adds
    // nothing, so the count is 2.
    lib_add(k.doc, InstanceKind{copy_variant, {}}, "Chip");
    lib_add(k.doc, InstanceKind{copy_variant, {}}, "Chip");
    lib_add(k.doc, InstanceKind{copy_variant, {}}, "In store", store);
    EXPECT_EQ(lib_usage_report(k.doc, "lib"), (LibraryUsage{"Kit", {{40, 2}}}));
    EXPECT_EQ(lib_usage_report(k.doc, "other"), (LibraryUsage{"Kit", {}}));
}

TEST(LibraryClosure, DependenciesComeOnceAfterTheirFirstUser) {
    Document doc = new_empty_document("D");
    const NodeId shared = lib_add(doc, ComponentKind{}, "Icon");
    const NodeId a = lib_add(doc, ComponentKind{}, "A");
    const NodeId b = lib_add(doc, ComponentKind{}, "B");
    lib_add(doc, InstanceKind{shared, {}}, "i", a);
    lib_add(doc, InstanceKind{shared, {}}, "i", b);
    const NodeId set = lib_add(doc, ComponentSetKind{}, "Set");
    const NodeId v1 = lib_add(doc, ComponentKind{}, "V=1", set);
    const NodeId v2 = lib_add(doc, ComponentKind{}, "V=2", set);
    // The swap leads from one variant to its sibling, whose root is the set itself. The closure of
    // the set therefore stays at one entry.
    edit(doc, v1).as_mut<ComponentKind>()->props["Swap"] = PropInstanceSwap{v2, {}};
    const NodeId loose = lib_add(doc, FrameKind{}, "Loose");
    const NodeId c = lib_add(doc, ComponentKind{}, "C");
    lib_add(doc, InstanceKind{loose, {}}, "odd", c);  // a main outside any component adds nothing
    // Icon follows A, its first user, and comes before B. B uses it too but doesn't list it again.
    EXPECT_EQ(lib_component_closure(doc, {a, b}), (std::vector<NodeId>{a, shared, b}));
    EXPECT_EQ(lib_component_closure(doc, {set}), (std::vector<NodeId>{set}));
    EXPECT_EQ(lib_component_closure(doc, {c}), (std::vector<NodeId>{c}));
}

TEST(LibraryClosure, UsedStylesAndVariables) {
    Document doc = new_empty_document("D");
    const NodeId comp = lib_add(doc, ComponentKind{}, "C");
    const NodeId rect = lib_add(doc, RectangleKind{}, "R", comp);
    edit(doc, rect).styles_mut().fill = "S:2";
    edit(doc, comp).styles_mut().effect = "S:1";
    edit(doc, rect).bound_mut()["fills.0"] = "V:1";
    edit(doc, comp).var_modes_mut()["C:1"] = "M:1";
    // No style or variable with these ids was added to the document, so they are read from the
    // nodes' own references. The component itself counts along with its child: S:1 sits on the
    // component and S:2 on the rectangle.
    EXPECT_EQ(lib_used_style_ids(doc, {comp}), (std::set<std::string>{"S:1", "S:2"}));
    auto [vars, collections] = lib_used_variable_refs(doc, {comp});
    EXPECT_EQ(vars, std::set<std::string>{"V:1"});
    // The collection comes from the key of the mode entry; the mode M:1 is not reported.
    EXPECT_EQ(collections, std::set<std::string>{"C:1"});
}

}  // namespace
}  // namespace zelto::test
