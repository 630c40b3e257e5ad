/*
 * Publishes in-memory documents by calling the library code directly, with no engine, tabs or
 * files between. A small helper holds the document and the last published library and hands that
 * library back as the previous one on the next publish, so versions, the library id and the
 * description carry from call to call. The tests edit the document between publishes and compare
 * the resulting manifest and library document. Because each publish builds on the one before, the
 * order of steps within a test decides the version numbers it expects.
 */
#include <gtest/gtest.h>

#include "areas/library/library_publish.hpp"
#include "library_fixture.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/library/library_assets.hpp"
#include "zelto/engine/library/publish_pending.hpp"

namespace zelto::test {
namespace {

// The manifest keeps this time divided by a thousand million with the remainder dropped, so
// 1700000000123456789 is expected back as 1700000000.
constexpr std::int64_t kNow = 1'700'000'000'123'456'789;

// Both dereferences are unchecked, so the id must exist in the document.
Node& publish_edit(Document& doc, NodeId id) { return **doc_node_mut(doc, id); }

// `last` is null until a publish succeeds, which tells the library code there is no earlier
// version. It is not written into the document's `published_library`; a test that needs it there
// sets it itself.
struct Publisher {
    Document doc = new_empty_document("Kit");
    std::shared_ptr<const PublishedLibrary> last;
    std::string error;

    // A refused publish leaves `last` as it was and puts the message in `error`, so the next
    // attempt is still compared with the last good version. Leaving out the description keeps the
    // earlier one.
    bool publish(const PublishableAssets& offer, std::optional<std::string> description = std::nullopt) {
        auto r = lib_publish_library(doc, last.get(), {&offer, std::move(description), 7, kNow, {}});
        if (!r) {
            error = cmd_error_fmt(r.error());
            return false;
        }
        last = *r;
        return true;
    }
    // Needs a successful publish first and searches components only. The reference points into the
    // manifest held by `last`, so don't keep it across another publish.
    const LibraryAsset& asset(NodeId id) const {
        for (const LibraryAsset& a : last->manifest.components)
            if (a.id == id) return a;
        throw std::runtime_error("no asset");
    }
};

// An empty offer is refused even before a first version exists, and repeating an unchanged offer
// is refused with the current version in the message. The library id is checked by shape alone: 16
// lowercase hexadecimal digits.
TEST(LibraryPublish, NothingOfferedAndNothingChangedAreRefused) {
    Publisher p;
    EXPECT_FALSE(p.publish({}));
    EXPECT_EQ(p.error,
              "command `library.publish` is not available right now: nothing to publish: the file has no "
              "components, styles or variables to offer");
    const NodeId card = lib_add(p.doc, ComponentKind{}, "Card");
    ASSERT_TRUE(p.publish({{card}, {}, {}})) << p.error;
    EXPECT_EQ(p.last->manifest.version, 1u);
    EXPECT_EQ(p.last->manifest.id.size(), 16u);
    EXPECT_EQ(p.last->manifest.id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(p.last->manifest.time, 1'700'000'000u);
    EXPECT_FALSE(p.publish({{card}, {}, {}}));
    EXPECT_EQ(p.error, "command `library.publish` is not available right now: no changes to publish since version 1");
}

// What the publish form tells before a click: whether the chosen assets would make a new version.
TEST(LibraryPublish, APublishIsPendingUntilTheChosenAssetsAreAllPublished) {
    Publisher p;
    const NodeId card = lib_add(p.doc, ComponentKind{}, "Card");
    const NodeId chip = lib_add(p.doc, ComponentKind{}, "Chip");
    const PublishableAssets cards{{card}, {}, {}};
    EXPECT_FALSE(lib_publish_pending(p.doc, {}, std::nullopt));
    EXPECT_TRUE(lib_publish_pending(p.doc, cards, std::nullopt));  // never published
    ASSERT_TRUE(p.publish(cards, "Kit of cards")) << p.error;
    // The pending check takes no previous library as an argument and reads it from the document,
    // so the result has to be stored here first.
    p.doc.published_library = p.last;
    struct Case {
        const char* what;
        PublishableAssets offer;
        std::optional<std::string> description;
        bool pending;
    };
    // With version 1 holding Card, a case is pending if it adds a component or gives a different
    // description. An empty offer is not pending, before or after a first publish.
    const std::vector<Case> cases{
        {"the same assets", cards, std::nullopt, false},
        {"the same description", cards, "Kit of cards", false},
        {"another description", cards, "Cards", true},
        {"one more component", {{card, chip}, {}, {}}, std::nullopt, true},
        {"nothing chosen", {}, std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(lib_publish_pending(p.doc, c.offer, c.description), c.pending) << c.what;
    publish_edit(p.doc, card).name = "Big card";
    EXPECT_TRUE(lib_publish_pending(p.doc, cards, std::nullopt)) << "a published component changed";
}

// A published root leaves its parents behind but keeps its place on the page: the frame at 100, 50
// plus the card at 10, 10 gives 110, 60. Its children come along, nodes keep their ids, and the
// library document starts with no recorded changes.
TEST(LibraryPublish, TheLibraryPageHoldsRootsWhereTheySatOnTheirPage) {
    Publisher p;
    const NodeId frame = lib_add(p.doc, FrameKind{}, "Frame", 0, 100, 50, 400, 400);
    const NodeId card = lib_add(p.doc, ComponentKind{}, "Card", frame, 10, 10);
    const NodeId dot = lib_add(p.doc, RectangleKind{}, "Dot", card, 1, 1);
    ASSERT_TRUE(p.publish({{card}, {}, {}})) << p.error;
    const Document& lib = *p.last->document;
    ASSERT_EQ(lib.pages.size(), 1u);
    const Node& page = *doc_node(lib, lib.pages.front());
    EXPECT_EQ(page.name, "Library");
    EXPECT_EQ(lib.current_page, page.id);
    EXPECT_EQ(page.children, std::vector<NodeId>{card});
    const Node& copy = *doc_node(lib, card);
    EXPECT_EQ(copy.transform.m[4], 110);
    EXPECT_EQ(copy.transform.m[5], 60);
    EXPECT_NE(doc_node(lib, dot), nullptr);
    EXPECT_EQ(doc_node(lib, frame), nullptr);
    EXPECT_TRUE(lib.changed.empty());
    EXPECT_EQ(lib.name, "Kit");
}

TEST(LibraryPublish, AssetsKeepTheVersionTheyLastChangedIn) {
    Publisher p;
    const NodeId frame = lib_add(p.doc, FrameKind{}, "Frame", 0, 100, 50, 400, 400);
    const NodeId card = lib_add(p.doc, ComponentKind{}, "Card");
    const NodeId chip = lib_add(p.doc, ComponentKind{}, "Chip");
    p.doc.styles.mut().push_back(Style{"S:1", "Red", "", {}, {}});
    ASSERT_TRUE(p.publish({{card, chip}, {"S:1"}, {}})) << p.error;
    // Moving a component, or putting it into a frame, is no change.
    publish_edit(p.doc, card).transform.m[4] = 300;
    ASSERT_TRUE(doc_move_node_local(p.doc, chip, frame, 0));
    EXPECT_FALSE(p.publish({{card, chip}, {"S:1"}, {}}));
    // A new width does count as a change. The refused attempt above used up no version number, so
    // this publish is version 2, and only the card takes that number while the chip and the style
    // stay at 1.
    publish_edit(p.doc, card).width = 99;
    ASSERT_TRUE(p.publish({{card, chip}, {"S:1"}, {}})) << p.error;
    EXPECT_EQ(p.last->manifest.version, 2u);
    EXPECT_EQ(p.asset(card).version, 2u);
    EXPECT_EQ(p.asset(chip).version, 1u);
    EXPECT_EQ(p.last->manifest.styles.front().version, 1u);
    const std::string id = p.last->manifest.id;
    // A new description alone is a new version with every asset kept.
    ASSERT_TRUE(p.publish({{card, chip}, {"S:1"}, {}}, "Now with notes")) << p.error;
    EXPECT_EQ(p.last->manifest.version, 3u);
    EXPECT_EQ(p.last->manifest.description, "Now with notes");
    EXPECT_EQ(p.asset(card).version, 2u);
    EXPECT_EQ(p.last->manifest.id, id);
    // Renaming the style changes it alone.
    p.doc.styles.mut().front().name = "Crimson";
    ASSERT_TRUE(p.publish({{card, chip}, {"S:1"}, {}})) << p.error;
    EXPECT_EQ(p.last->manifest.styles.front().version, 4u);
    EXPECT_EQ(p.last->manifest.description, "Now with notes");
}

// Offers one component, one style and one collection, and expects whatever they refer to in the
// library too, marked as not published so that it is not offered itself.
TEST(LibraryPublish, DependenciesComeAlongUnpublished) {
    Publisher p;
    const NodeId icon = lib_add(p.doc, ComponentKind{}, "Icon");
    const NodeId card = lib_add(p.doc, ComponentKind{}, "Card");
    const NodeId inst = lib_add(p.doc, InstanceKind{icon, {}}, "Icon", card);
    Variables& vars = p.doc.variables.mut();
    vars.collections.push_back(Collection{"C:1", "Colors", {Mode{"M:1", "Light"}}, {}});
    vars.collections.push_back(Collection{"C:2", "Base", {Mode{"M:2", "Value"}}, {}});
    vars.collections.push_back(Collection{"C:3", "Other", {Mode{"M:3", "Value"}}, {}});
    auto var = [](std::string id, std::string collection, VariableValue v, bool hidden = false) {
        Variable x;
        x.id = id;
        x.name = id;
        x.collection = std::move(collection);
        x.values["M"] = std::move(v);
        x.hiddenFromPublishing = hidden;
        return x;
    };
    // V:1 is offered through C:1 and points at V:2, so V:2 and its collection C:2 must follow.
    vars.variables.push_back(var("V:1", "C:1", VariableAlias{"V:2"}));
    vars.variables.push_back(var("V:2", "C:2", 1.0));
    vars.variables.push_back(var("V:3", "C:1", 2.0, true));
    vars.variables.push_back(var("V:4", "C:1", 3.0, true));
    vars.variables.push_back(var("V:5", "C:3", 4.0));
    vars.variables.push_back(var("V:6", "C:3", 5.0));
    // V:4 is hidden, yet the icon instance inside the card uses it, so it is carried along; V:3 is
    // just as hidden but nothing uses it.
    publish_edit(p.doc, inst).bound_mut()["opacity"] = "V:4";
    // The style brings V:5 and with it C:3, but not V:6, the other variable of C:3: a collection
    // that is only a dependency doesn't pull in the rest of its variables.
    Style bound_style{"S:1", "Red", "", {}, {{"paints.0.color", "V:5"}}};
    p.doc.styles.mut().push_back(bound_style);
    ASSERT_TRUE(p.publish({{card}, {"S:1"}, {"C:1"}})) << p.error;
    const LibraryManifest& m = p.last->manifest;
    ASSERT_EQ(m.components.size(), 2u);
    EXPECT_TRUE(p.asset(card).published);
    EXPECT_FALSE(p.asset(icon).published);
    std::map<std::string, bool> published;
    for (const LibraryVariable& v : m.variables) published[v.id] = v.published;
    // The alias target, the bound hidden one and the one the style binds come along; V:3 and V:6 stay out.
    EXPECT_EQ(published, (std::map<std::string, bool>{{"V:1", true}, {"V:2", false}, {"V:4", false}, {"V:5", false}}));
    std::map<std::string, bool> collections;
    for (const LibraryCollection& c : m.collections) collections[c.id] = c.published;
    EXPECT_EQ(collections, (std::map<std::string, bool>{{"C:1", true}, {"C:2", false}, {"C:3", false}}));
}

}  // namespace
}  // namespace zelto::test
