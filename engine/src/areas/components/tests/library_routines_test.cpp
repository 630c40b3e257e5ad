/*
 * Checks the rules for using and publishing libraries: finding an enabled one, keeping import
 * records, offering updates and new variables, numbering published assets and pairing ids. Most
 * tests pass hand-made records and lists straight to the functions; the publishing test compares
 * edited copies of one document with the state published before. An import record ties a library
 * id and a key there to a local id and a version.
 */
#include <gtest/gtest.h>

#include "engine_test_support.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/engine.hpp"
#include "areas/components/library_routines.hpp"
#include "areas/library/library_lookup.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// The library commands find an enabled library by its id first, then by its name or path.
TEST(LibraryRoutines, ResolveEnabledLibrary) {
    Engine e;
    // The missing document is what gets reported, not the unknown library "x".
    EXPECT_EQ(lib_enabled_library(CmdCtx(e, nullptr), "library.remove", "x").error(), CmdError::no_document());
    Libraries libs;
    libs.enabled = {LibraryLink{"a", "Icons", "/libs/icons.zelto", 1}, LibraryLink{"b", "a", "/libs/a.zelto", 2}};
    EXPECT_EQ(lib_find_enabled(libs, "a")->id, "a");  // the id before another's name
    EXPECT_EQ(lib_find_enabled(libs, "/libs/a.zelto")->id, "b");
    EXPECT_EQ(lib_find_enabled(libs, "Icons")->id, "a");
    EXPECT_EQ(lib_find_enabled(libs, "nope"), nullptr);
}

TEST(LibraryRoutines, CarriedRecordsAndUpdates) {
    const std::vector<Style> locals{Style{"s1", "Red", "", StylePaint{}, {}}};
    const ImportedRecord rec{"lib", "k1", "s1", 3};
    // The record is carried while its local style s1 exists and the new list has no record yet for
    // the same library and key.
    EXPECT_TRUE(lib_import_record_carry(rec, locals, {}));
    // An entry for lib and k1 is enough to block it, even with another local id and a lower
    // version.
    EXPECT_FALSE(lib_import_record_carry(rec, locals, {ImportedRecord{"lib", "k1", "other", 1}}));
    EXPECT_FALSE(lib_import_record_carry(ImportedRecord{"lib", "k1", "gone", 3}, locals, {}));
    EXPECT_FALSE(lib_import_record_carry(rec, std::vector<Style>{}, {}));

    std::vector<LibraryStyle> manifest{LibraryStyle{"k1", "Red", "paint", 3, false}};
    EXPECT_FALSE(lib_update_available(rec, "lib", locals, manifest));  // same version
    manifest[0].version = 4;
    EXPECT_TRUE(lib_update_available(rec, "lib", locals, manifest));  // published flag not consulted
    EXPECT_FALSE(lib_update_available(rec, "other", locals, manifest));
    // The manifest is at 4 and the record at 3, but the local copy is gone, so there is nothing to
    // update.
    EXPECT_FALSE(lib_update_available(ImportedRecord{"lib", "k1", "gone", 3}, "lib", locals, manifest));
}

TEST(LibraryRoutines, NewVariablesOfExtendedCollections) {
    const LibraryVariable var{"lv", "gap", "lc", "number", 1, true};
    const std::vector<ImportedRecord> records{ImportedRecord{"lib", "lv", "local-gap", 1}};
    Variable local;
    local.id = "local-gap";
    // The variable belongs to collection "lc", so extending only "other" doesn't offer it.
    EXPECT_FALSE(lib_new_extended_variable(var, {"other"}, "lib", records, {local}));
    EXPECT_FALSE(lib_new_extended_variable(var, {"lc"}, "lib", records, {local}));
    // The earlier copy was deleted: offered as new again.
    EXPECT_TRUE(lib_new_extended_variable(var, {"lc"}, "lib", records, {}));
    local.id = "x";
    local.name = "local-gap";
    // A local variable also counts as the earlier copy when its name, not its id, equals the local
    // id in the record.
    EXPECT_FALSE(lib_new_extended_variable(var, {"lc"}, "lib", records, {local}));
}

TEST(LibraryRoutines, PublishVersionsFollowChanges) {
    Document doc = doc_new_document("D");
    const NodeId page = doc.pages.front();
    const NodeId comp = doc_create_node(doc, page, ComponentKind{}, "Button", 0, 0, 100, 40).value();
    const NodeId label = doc_create_node(doc, comp, TextData{}, "Label", 0, 0, 50, 20).value();
    const Document published = doc;
    const std::vector<LibraryAsset> assets{LibraryAsset{comp, "Button", false, 1, true}};
    // Holds pointers to assets and published, so both must outlive prev and stay unchanged while
    // it is used.
    const PreviousPublish prev{&assets, &published};

    // Publishes as version 2 over an asset recorded at 1: an unchanged component keeps 1, a
    // changed one takes 2.
    auto version_of = [&](const Document& d) { return lib_publish_asset_entry(comp, d, prev, 2, {comp})->version; };
    EXPECT_EQ(version_of(doc), 1u);
    // Without an earlier publish the asset starts at the version being published.
    EXPECT_EQ(*lib_publish_asset_entry(comp, doc, std::nullopt, 2, {}),
              (LibraryAsset{comp, "Button", false, 2, false}));
    EXPECT_EQ(lib_publish_asset_entry(999, doc, prev, 2, {}), std::nullopt);

    Document moved = doc;
    // Moving the component itself on its page is no change to the asset.
    doc_node_mut_opt(moved, comp)->transform = Affine::translate(40, 40);
    EXPECT_EQ(version_of(moved), 1u);

    Document renamed = doc;
    // A change to a layer inside the component counts, even if it is only a new name.
    doc_node_mut_opt(renamed, label)->name = "Caption";
    EXPECT_EQ(version_of(renamed), 2u);

    Document grown = doc;
    ASSERT_TRUE(doc_create_node(grown, comp, RectangleKind{}, "Box", 0, 0, 5, 5).has_value());
    EXPECT_EQ(version_of(grown), 2u);
}

TEST(LibraryRoutines, Pairing) {
    using P = std::optional<std::pair<std::string, std::string>>;
    // Of two targets with the same name the first in the list wins, so 8 is taken and 9 is not.
    EXPECT_EQ(lib_pair_by_name({"1", "Icon"}, {{"7", "Other"}, {"8", "Icon"}, {"9", "Icon"}}), (P{{"1", "8"}}));
    EXPECT_EQ(lib_pair_by_name({"1", "Icon"}, {}), P{});

    const std::vector<Collection> locals{Collection{"l1", "Theme", {}, std::nullopt}};
    std::vector<Collection> target{Collection{"t1", "Theme", {}, std::nullopt}};
    std::vector<LibraryCollection> manifest{LibraryCollection{"t1", "Theme", 1, false}};
    const ImportedRecord rec{"lib", "k", "l1", 1};
    // The names match, but t1 has false in the last field of its manifest entry, so it is passed
    // over. Once t2 is added with true there, l1 pairs with t2.
    EXPECT_EQ(lib_pair_collection(rec, locals, target, manifest), P{});
    target.push_back(Collection{"t2", "Theme", {}, std::nullopt});
    manifest.push_back(LibraryCollection{"t2", "Theme", 1, true});
    EXPECT_EQ(lib_pair_collection(rec, locals, target, manifest), (P{{"l1", "t2"}}));

    const LibIdMap map{{"a", "A"}, {"b", "B"}};
    EXPECT_EQ(lib_map_pair(std::string("a"), map), (P{{"a", "A"}}));
    // Given a pair, only the second id is mapped; lib_map_pair_first maps the first and keeps "y"
    // as it is. A single id missing from the map gives no pair.
    EXPECT_EQ(lib_map_pair(std::pair<std::string, std::string>{"x", "b"}, map), (P{{"x", "B"}}));
    EXPECT_EQ(lib_map_pair_first({"a", "y"}, map), (P{{"A", "y"}}));
    EXPECT_EQ(lib_map_pair(std::string("z"), map), P{});
}

}  // namespace
}  // namespace zelto
