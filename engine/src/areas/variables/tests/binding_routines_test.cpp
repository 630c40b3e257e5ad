/*
 * Calls each routine directly on small documents or plain key strings, without an engine, and
 * compares whole results, error texts included. Only the lookups need a document; the binding and
 * resolution cases are pure functions of their arguments. In the binding cases an empty MovedKey
 * means the key is left alone, and a KeyChange holding no new key means it is dropped, so the two
 * must not be swapped in an expectation.
 */
#include <gtest/gtest.h>

#include "zelto/base/json.hpp"
#include "areas/variables/binding_routines.hpp"

namespace zelto {
namespace {

// The two collections overlap on purpose: the text "Colors" fits both, once as a name and once as
// an id.
Document with_collections() {
    Document doc = doc_new_document("D");
    Variables v;
    v.collections.push_back(Collection{"c1", "Colors", {}, std::nullopt});
    v.collections.push_back(Collection{"Colors", "Spacing", {}, std::nullopt});
    doc.variables = std::move(v);
    return doc;
}

TEST(BindingRoutines, ExportCollectionRefs) {
    const Document doc = with_collections();
    // "Colors" is the name of c1 and the id of the second: the first in stored order wins.
    EXPECT_EQ(var_export_collection_ref(Json("Colors"), doc).value()->id, "c1");
    EXPECT_EQ(var_export_collection_ref(Json("Spacing"), doc).value()->id, "Colors");
    // The entry appears as JSON: a number stands bare, while the string below keeps its quotes.
    EXPECT_EQ(var_export_collection_ref(Json(3), doc).error(),
              CmdError::invalid_params("variable.export", "no collection 3"));
    EXPECT_EQ(var_export_collection_ref(Json("Nope"), doc).error(),
              CmdError::invalid_params("variable.export", "no collection \"Nope\""));
}

TEST(BindingRoutines, StyleMoveResolvesEditableStyles) {
    Document doc = doc_new_document("D");
    doc.styles = std::vector<Style>{Style{"s1", "Red", "", StylePaint{}, {}}, Style{"s2", "Blue", "", StylePaint{}, {}}};
    // The record carries the id of the second style, which makes "Blue" a library copy and leaves
    // "Red" local.
    doc_libraries_make_mut(doc).styles.push_back(ImportedRecord{"lib", "k", "s2", 1});
    EXPECT_EQ(style_move_resolve("Red", doc, "style.move"), 0u);
    EXPECT_EQ(style_move_resolve("s1", doc, "style.move"), 0u);
    EXPECT_EQ(style_move_resolve("Green", doc, "style.move").error(),
              CmdError::invalid_params("style.move", "no style `Green`"));
    // "Blue" is found by name, so the refusal has to come from the library guard and not from a
    // failed lookup.
    const auto copy = style_move_resolve("Blue", doc, "style.move");
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.error().kind, CmdError::Kind::Unavailable);
    EXPECT_EQ(copy.error().text,
              "library components, styles and variables can't be edited in this file: edit them in their library "
              "file and publish it");
}

TEST(BindingRoutines, BindingsFollowRemovedAndMovedEntries) {
    using MovedKey = std::optional<KeyChange>;
    EXPECT_EQ(var_binding_after_remove("fills/1/color", "fills", 1), (MovedKey{{"fills/1/color", std::nullopt}}));
    EXPECT_EQ(var_binding_after_remove("fills/2/color", "fills", 1), (MovedKey{{"fills/2/color", "fills/1/color"}}));
    // Entry 0 lies before the removed entry 1, so its index still holds.
    EXPECT_EQ(var_binding_after_remove("fills/0/color", "fills", 1), MovedKey{});
    EXPECT_EQ(var_binding_after_remove("strokes/2/color", "fills", 1), MovedKey{});
    // "opacity" names no list entry, so no removal can touch it.
    EXPECT_EQ(var_binding_after_remove("opacity", "fills", 0), MovedKey{});
    // The short key "fill" counts as entry 0 of fills and goes when that entry goes.
    EXPECT_EQ(var_binding_after_remove("fill", "fills", 0), (MovedKey{{"fill", std::nullopt}}));

    // Fill 0 moved to position 2 of three.
    EXPECT_EQ(var_binding_after_move("fills/0/color", "fills", 0, 2), (MovedKey{{"fills/0/color", "fills/2/color"}}));
    // Entries 1 and 2 each step down by one to fill the place entry 0 left.
    EXPECT_EQ(var_binding_after_move("fills/1/color", "fills", 0, 2), (MovedKey{{"fills/1/color", "fills/0/color"}}));
    EXPECT_EQ(var_binding_after_move("fills/2/color", "fills", 0, 2), (MovedKey{{"fills/2/color", "fills/1/color"}}));
    // From and to are equal, so the new index is the old one and no change is reported.
    EXPECT_EQ(var_binding_after_move("effects/1/radius", "effects", 1, 1), MovedKey{});
    EXPECT_EQ(var_binding_after_move("fills/0/color", "strokes", 0, 2), MovedKey{});
}

TEST(BindingRoutines, StopBindingsFollowRemovedStops) {
    using MovedKey = std::optional<KeyChange>;
    EXPECT_EQ(var_stop_binding_change("fills/0/stops/2/color", "fills", 0, 1),
              (MovedKey{{"fills/0/stops/2/color", "fills/0/stops/1/color"}}));
    // The sign is accepted when reading, the change still names the key exactly as it was stored,
    // and the new key is written without the sign.
    EXPECT_EQ(var_stop_binding_change("fills/0/stops/+2/color", "fills", 0, 1),
              (MovedKey{{"fills/0/stops/+2/color", "fills/0/stops/1/color"}}));
    // Stop 0 comes before the removed stop 1 and keeps its number.
    EXPECT_EQ(var_stop_binding_change("fills/0/stops/0/color", "fills", 0, 1), MovedKey{});
    EXPECT_EQ(var_stop_binding_change("fills/0/stops/1/color", "fills", 0, 1), (MovedKey{{"fills/0/stops/1/color", {}}}));
    // Without a stop number the binding is dropped whatever stop it names, as when a gradient
    // gives way to another paint.
    EXPECT_EQ(var_stop_binding_change("fills/0/stops/0/color", "fills", 0, std::nullopt),
              (MovedKey{{"fills/0/stops/0/color", {}}}));
    // Same list but another entry: dropping all stops of entry 0 leaves entry 1 alone.
    EXPECT_EQ(var_stop_binding_change("fills/1/stops/0/color", "fills", 0, std::nullopt), MovedKey{});
    // A binding on the paint's own colour is not a stop binding and survives.
    EXPECT_EQ(var_stop_binding_change("fills/0/color", "fills", 0, std::nullopt), MovedKey{});
    // "x" is no decimal index, so the key is not taken for a stop, even when all stops go.
    EXPECT_EQ(var_stop_binding_change("fills/0/stops/x/color", "fills", 0, std::nullopt), MovedKey{});
}

TEST(BindingRoutines, BranchResolutions) {
    EXPECT_EQ(branch_resolution_entry("k", Json("main"), "branch.merge").value(),
              (std::pair{std::string("k"), BranchSide::main}));
    EXPECT_EQ(branch_resolution_entry("k", Json("branch"), "branch.merge").value().second, BranchSide::branch);
    // The match is exact, so a capital letter fails in the same way as a number or null. The
    // message quotes the key, and the error carries the command passed in.
    for (const Json& bad : {Json("Main"), Json(1), Json(nullptr)})
        EXPECT_EQ(branch_resolution_entry("layer:4", bad, "branch.updateFromMain").error(),
                  CmdError::invalid_params("branch.updateFromMain",
                                           "the resolution of `layer:4` is \"branch\" or \"main\""));
}

}  // namespace
}  // namespace zelto
