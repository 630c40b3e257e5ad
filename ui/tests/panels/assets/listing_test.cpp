// The Assets tab's listing without frames: the query, grouping by folder, what a build lists from the
// document and the library cache, the fingerprint, the subtree identity test and the thumbnail store.
#include <gtest/gtest.h>

#include "zelto/document/tree_edit.hpp"
#include "zelto/ui/panels/assets/assets.hpp"

namespace zelto::shell {
namespace {

// The string is moved into name first and then copied to label, so both hold the same text.
// Grouping sorts by label and, on a tie, by the id given here.
AssetItem item(std::string label, NodeId id) {
    AssetItem i;
    i.label = i.name = std::move(label);
    i.component = id;
    return i;
}

// A query is prepared once by asset_query and then handed to asset_name_matches, which lower-cases
// only the name side in these checks. The two steps must fold case the same way, or a name typed
// exactly as shown could miss.
TEST(AssetListing, TheQueryIsTrimmedAndFullyLowerCased) {
    struct Case {
        std::string_view search, query;
    };
    // std::to_array takes its length from the list, so a row can be added without changing a
    // count. The Unicode rows fail if trimming knows only ASCII blanks or if lower-casing maps one
    // character to exactly one.
    for (const Case& c : std::to_array<Case>({
             {"  Button \t", "button"},
             {"\u00a0Ä Big\u2003", "ä big"},  // Unicode spaces at the ends, the one inside kept
             {"İ", "i\u0307"},                // full case mapping: two characters
             {"", ""},
         }))
        EXPECT_EQ(asset_query(c.search), c.query) << c.search;
    // The query is found anywhere in the name, here as its second word. An empty query matches
    // each name, which is how a listing without a search keeps everything.
    EXPECT_TRUE(asset_name_matches("Primary BUTTON", "button"));
    EXPECT_TRUE(asset_name_matches("ÄPFEL", "äpf"));
    EXPECT_FALSE(asset_name_matches("Card", "button"));
    EXPECT_TRUE(asset_name_matches("Card", ""));
}

// The order is lower-cased folder, then lower-cased label, then id. A new group starts wherever
// the exact folder differs from that of the item before, so one folder can give several groups.
TEST(AssetListing, ItemsGroupByTheirExactFolderInLowerCaseOrder) {
    std::vector<std::pair<std::string, AssetItem>> items{
        {"Icons", item("b", 5)}, {"icons", item("a", 9)}, {"", item("Zed", 2)},
        {"Icons", item("A", 7)}, {"Icons", item("a", 3)}, {"", item("alpha", 4)},
    };
    // Sorted, the four items in the icons folders are a (3, Icons), A (7, Icons), a (9, icons) and
    // b (5, Icons). The exact folder changes before 9 and again before 5, which gives three
    // groups; the items without a folder come first and make the fourth.
    const std::vector<AssetGroup> groups = asset_group_items("lib", std::move(items));
    ASSERT_EQ(groups.size(), 4u);
    // The key is the section prefix, a slash and the folder in its exact case, so items without a
    // folder still get a key that names their section.
    EXPECT_EQ(groups[0].key, "lib/");
    EXPECT_EQ(groups[0].label, "");
    ASSERT_EQ(groups[0].items.size(), 2u);
    EXPECT_EQ(groups[0].items[0].label, "alpha");
    // "Icons" and "icons" sort together but stay two groups; "A" and "a" tie and go by id (3, 7).
    EXPECT_EQ(groups[1].label, "Icons");
    ASSERT_EQ(groups[1].items.size(), 2u);
    EXPECT_EQ(groups[1].items[0].component, 3u);
    EXPECT_EQ(groups[1].items[1].component, 7u);
    EXPECT_EQ(groups[2].label, "icons");
    EXPECT_EQ(groups[2].key, "lib/icons");
    EXPECT_EQ(groups[3].label, "Icons") << "the 'b' after 'icons/a' starts a new group of the same folder";
    EXPECT_EQ(groups[3].items[0].component, 5u);
}

// A fresh document per test, with helpers that add nodes and styles to it. Tests pass it by
// reference or copy it as a snapshot, so the order of edits and copies matters.
struct AssetDoc : ::testing::Test {
    Document doc = doc_new_document("Assets");
    NodeId page = doc.pages.front();

    NodeId make(NodeId parent, NodeKind kind, std::string name) {
        auto id = doc_create_node(doc, parent, std::move(kind), std::move(name), 0, 0, 20, 20);
        // The helper returns a plain id, and ASSERT macros work only in functions returning void.
        // Throwing ends the test as failed instead of going on with an id that was never made.
        if (!id) throw std::runtime_error("node");
        return *id;
    }
    NodeId component(NodeId parent, std::string name) {
        return make(parent, NodeKind{KindBox<ComponentKind>(ComponentKind{})}, std::move(name));
    }
    Style paint_style(std::string id, std::string name) {
        Style s;
        s.id = std::move(id);
        s.name = std::move(name);
        s.kind = StylePaint{};
        return s;
    }
    // Flattens the groups to "folder|label" in order, so one comparison checks folders, captions
    // and sorting. Two neighbouring groups with the same folder would look like one here, so the
    // number of groups is checked separately.
    static std::vector<std::string> labels(const std::vector<AssetGroup>& groups) {
        std::vector<std::string> out;
        for (const AssetGroup& g : groups)
            for (const AssetItem& i : g.items) out.push_back(g.label + "|" + i.label);
        return out;
    }
};

TEST_F(AssetDoc, LocalComponentsAndStylesWithTheirPathsAndMarks) {
    doc_node_mut_opt(doc, page)->name = "Page 1";
    // The slash in a component's name adds a folder below the page: this one is listed in "Page 1
    // / Buttons" with the caption "Primary".
    component(page, "Buttons/Primary");
    component(page, "_Draft");
    component(page, "Ends with/");
    const NodeId set = make(page, ComponentSetKind{}, "Toggle");
    component(set, "State=On");  // a variant: only its set is listed
    const NodeId frame = make(page, FrameKind{}, "Holder");
    component(frame, "Inside");  // the frame is a folder of the path
    const NodeId inst = make(page, NodeKind{KindBox<InstanceKind>(InstanceKind{})}, "Instance");
    component(inst, "Copy");  // inside an instance: not an asset
    doc.styles.mut() = {paint_style("S:1", "Brand/Green"), paint_style("S:2", "Imported")};
    // The record ties the library's style S:9 to its copy S:2 in this document. That link alone
    // keeps S:2 out of the local styles; its name plays no part.
    doc.libraries.mut().styles.push_back(ImportedRecord{"lib", "S:9", "S:2", 1});

    // The tab id 7 and the change count 3 come back unchanged in the listing, so a holder of it
    // can tell which state it was built from. No library is enabled here, so the lookup is left
    // empty.
    const AssetListing l = asset_listing_build(doc, 7, 3, "", {});
    EXPECT_EQ(l.tab, 7u);
    EXPECT_EQ(l.changes, 3u);
    // A name ending in a slash: its folder is what comes before, its caption the whole name.
    EXPECT_EQ(labels(l.local), (std::vector<std::string>{"Page 1|_Draft", "Page 1|Toggle", "Page 1 / Buttons|Primary",
                                                         "Page 1 / Ends with|Ends with/", "Page 1 / Holder|Inside"}));
    // Five items in four groups: "_Draft" and "Toggle" share the page's own folder. Their order
    // shows the lower-casing, since "_" sorts before "t" but after "T".
    ASSERT_EQ(l.local.size(), 4u);
    ASSERT_EQ(l.local[0].items.size(), 2u);
    // A leading underscore marks the item as hidden but does not take it out of the listing.
    EXPECT_TRUE(l.local[0].items[0].hidden);
    EXPECT_FALSE(l.local[0].items[1].hidden);
    EXPECT_TRUE(l.local[0].items[1].is_set);
    // The label is only the last part of the path, while name keeps the whole text the component
    // has in the document.
    EXPECT_EQ(l.local[1].items.at(0).name, "Buttons/Primary");
    ASSERT_EQ(l.styles.size(), 1u) << "a library style's copy is not a local style";
    EXPECT_EQ(l.styles[0].id, "S:1");

    // The query becomes "prim". Groups left without a match are dropped, and neither style name
    // contains it, so the styles end up empty.
    const AssetListing q = asset_listing_build(doc, 7, 3, asset_query("  PRIM "), {});
    EXPECT_EQ(labels(q.local), (std::vector<std::string>{"Page 1 / Buttons|Primary"}));
    EXPECT_TRUE(q.styles.empty());
}

TEST_F(AssetDoc, LibrarySectionsFollowTheCache) {
    // A library read from its file, one holding another library, one that failed and one not read yet.
    auto lib_doc = std::make_shared<Document>(doc_new_document("Kit"));
    const NodeId kit_page = lib_doc->pages.front();
    auto made = doc_create_node(*lib_doc, kit_page, NodeKind{KindBox<ComponentKind>(ComponentKind{})}, "Badge", 0, 0, 9, 9);
    auto hidden = doc_create_node(*lib_doc, kit_page, NodeKind{KindBox<ComponentKind>(ComponentKind{})}, "Old", 0, 0, 9, 9);
    ASSERT_TRUE(made && hidden);
    lib_doc->styles.mut() = {paint_style("S:5", "Kit red"), paint_style("S:6", "Kit secret")};
    auto kit = std::make_shared<PublishedLibrary>();
    kit->manifest.id = "kit";
    kit->manifest.name = "Kit v2";
    // The last value of each entry says whether the asset is published. Badge and Old both exist
    // in the library's document, so only this flag keeps Old out of the section.
    kit->manifest.components = {{*made, "Badge", false, 1, true}, {*hidden, "Old", false, 1, false}};
    kit->manifest.styles = {{"S:5", "Kit red", "FILL", 1, true}, {"S:6", "Kit secret", "FILL", 1, false}};
    kit->document = lib_doc;
    // The same content under another id: the link expects "moved" but the file's manifest says
    // "else". A section compares the two ids and shows an error instead of another library's
    // assets.
    auto other = std::make_shared<PublishedLibrary>(*kit);
    other->manifest.id = "else";
    other->manifest.name = "Else";
    doc.libraries.mut().enabled = {{"kit", "Kit", "/k.zelto", 1}, {"moved", "Moved", "/m.zelto", 1},
                                        {"bad", "Bad", "/b.zelto", 1}, {"new", "New", "/n.zelto", 0}};
    std::map<std::string, LibraryCacheEntry> cache{{"/k.zelto", {kit, std::nullopt, 1}},
                                                   {"/m.zelto", {other, std::nullopt, 2}},
                                                   {"/b.zelto", {std::string("not a zelto file"), std::nullopt, 3}}};
    // The lookup reads the cache by reference, so the later changes to cache are seen by the next
    // build or fingerprint. It returns null for "/n.zelto", which has no entry.
    const LibraryLookup lookup = [&](const std::string& p) -> const LibraryCacheEntry* {
        const auto it = cache.find(p);
        return it == cache.end() ? nullptr : &it->second;
    };

    const AssetListing l = asset_listing_build(doc, 1, 1, "", lookup);
    ASSERT_EQ(l.libraries.size(), 4u);
    EXPECT_EQ(l.libraries[0].name, "Kit v2") << "the library's current name";
    // The folder "Page 1" comes from the page in the library's own document; the manifest entries
    // above carry no page.
    EXPECT_EQ(labels(l.libraries[0].groups), (std::vector<std::string>{"Page 1|Badge"})) << "published only";
    EXPECT_EQ(l.libraries[0].groups[0].key, "kit/Page 1");
    ASSERT_EQ(l.libraries[0].styles.size(), 1u);
    EXPECT_EQ(l.libraries[0].styles[0].name, "Kit red");
    EXPECT_EQ(l.libraries[0].document, lib_doc);
    EXPECT_EQ(l.libraries[1].error, "The file now holds another library (\"Else\")");
    EXPECT_EQ(l.libraries[2].error, "not a zelto file");
    EXPECT_FALSE(l.libraries[3].error || l.libraries[3].document) << "not read yet";
    EXPECT_EQ(l.pending_updates, 0u);

    // A copy of the kit's Badge from version 1 is behind the kit's version 2; a deleted copy is not.
    auto newer = std::make_shared<PublishedLibrary>(*kit);
    newer->manifest.components[0].version = 2;
    cache["/k.zelto"].outcome = std::shared_ptr<const PublishedLibrary>(newer);
    // The page's id serves as the copy, as the record only needs a node that exists in the
    // document. Both records hold version 1 against the kit's 2, but 999'999 is no node, so the
    // count is 1 and not 2.
    const NodeId copy = doc.pages.front();
    doc.libraries.mut().components = {ImportedComponent{"kit", *made, copy, 1, {}}, ImportedComponent{"kit", *made, 999'999, 1, {}}};
    EXPECT_EQ(asset_listing_build(doc, 1, 2, "", lookup).pending_updates, 1u);

    // Searching keeps only sections with something to show.
    const AssetListing q = asset_listing_build(doc, 1, 1, "badge", lookup);
    // With a query, the sections showing an error or still unread go as well, though an empty
    // query lists them.
    ASSERT_EQ(q.libraries.size(), 1u);
    EXPECT_EQ(q.libraries[0].id, "kit");
    EXPECT_TRUE(q.libraries[0].styles.empty());

    // The fingerprint moves with a fresh read (a new generation), an error text and the links.
    const std::uint64_t f = asset_libraries_fingerprint(*doc.libraries, lookup);
    EXPECT_EQ(asset_libraries_fingerprint(*doc.libraries, lookup), f);
    // Only the generation changes, with the same library behind it, so a fresh read counts as a
    // change even when its content is equal.
    cache["/k.zelto"].generation = 9;
    EXPECT_NE(asset_libraries_fingerprint(*doc.libraries, lookup), f);
    const std::uint64_t g = asset_libraries_fingerprint(*doc.libraries, lookup);
    // The generation stays at 3 here, so the error text must be part of the fingerprint itself.
    cache["/b.zelto"].outcome = std::string("another error");
    EXPECT_NE(asset_libraries_fingerprint(*doc.libraries, lookup), g);
    const std::uint64_t h = asset_libraries_fingerprint(*doc.libraries, lookup);
    doc.libraries.mut().enabled.pop_back();
    EXPECT_NE(asset_libraries_fingerprint(*doc.libraries, lookup), h);
}

TEST_F(AssetDoc, SubtreesCompareByRecordIdentity) {
    const NodeId a = component(page, "A");
    const NodeId inner = make(a, FrameKind{}, "inner");
    const NodeId leaf = make(inner, RectangleKind{}, "leaf");
    const NodeId b = component(page, "B");
    // The copy shares its node records with doc. An edit through doc_node_mut_opt gives doc a new
    // record for that node and leaves the copy's as it was, so comparing records is enough to find
    // changes.
    const Document before = doc;
    EXPECT_TRUE(asset_subtree_unchanged(before, doc, a));
    doc_node_mut_opt(doc, leaf)->name = "edited";
    EXPECT_FALSE(asset_subtree_unchanged(before, doc, a)) << "a layer two levels down changed";
    EXPECT_TRUE(asset_subtree_unchanged(before, doc, b));
    EXPECT_FALSE(asset_subtree_unchanged(before, doc, 9999)) << "missing in both";
    const NodeId added = make(b, RectangleKind{}, "new");
    (void)added;
    EXPECT_FALSE(asset_subtree_unchanged(before, doc, b)) << "a child only the new document has";

    // Past 20,000 compared nodes the answer is no, however alike they are.
    const NodeId big = component(page, "Big");
    // With the component itself this makes 20,001 nodes, one more than the limit. The answer
    // "changed" costs at most a needless new thumbnail, while the comparison stays bounded.
    for (int i = 0; i < 20'000; ++i) make(big, RectangleKind{}, "r");
    const Document same = doc;
    EXPECT_FALSE(asset_subtree_unchanged(same, doc, big));
    // The limit counts the nodes of the subtree asked about, not of the document: A has three. Its
    // earlier edit is in both documents by now, so it compares as unchanged.
    EXPECT_TRUE(asset_subtree_unchanged(same, doc, a));
}

struct AssetThumbStore : AssetDoc {
    AssetThumbs thumbs;
    std::vector<NodeId> rendered;
    ThumbRender render = [this](const Document&, NodeId n) -> std::optional<NodeThumbnail> {
        rendered.push_back(n);
        if (n % 5 == 0) return std::nullopt;  // a render that fails is kept as absent
        return NodeThumbnail{4, 4, nullptr};
    };
    // The range is half open: keys(1, 31) gives the 30 ids 1 to 30. An absent library means the
    // open document itself.
    static std::vector<AssetThumbKey> keys(NodeId from, NodeId to, AssetLibrary lib = std::nullopt) {
        std::vector<AssetThumbKey> out;
        for (NodeId n = from; n < to; ++n) out.push_back({lib, n});
        return out;
    }
};

TEST_F(AssetThumbStore, EightAFrameUntilAllAreMadeAndFailuresAreNotRetried) {
    auto shared = std::make_shared<const Document>(doc);
    // Sources come first, since rendering draws only from documents registered here. The first
    // look has nothing to wait for, so no repaint delay is returned.
    ASSERT_FALSE(asset_thumbs_refresh_sources(thumbs, {{std::nullopt, shared}}, 0));
    const std::vector<AssetThumbKey> thirty = keys(1, 31);
    int frames = 0;
    while (asset_thumbs_render(thumbs, thirty, render)) ++frames;
    EXPECT_EQ(frames, 3) << "8, 16 and 24 made with more left; the last frame makes 6";
    EXPECT_EQ(rendered.size(), 30u);
    EXPECT_EQ(thumbs.thumbnails.size(), 30u);
    // at() throws if the key is missing, so this checks an entry that exists but holds no
    // thumbnail. That entry is what stops a failed render from being tried again each frame.
    EXPECT_FALSE(thumbs.thumbnails.at({std::nullopt, 5})) << "stored as absent";
    EXPECT_FALSE(asset_thumbs_render(thumbs, thirty, render));
    EXPECT_EQ(rendered.size(), 30u) << "nothing is tried again";
    // A library that is no source is not rendered.
    EXPECT_FALSE(asset_thumbs_render(thumbs, keys(1, 3, "kit"), render));
    EXPECT_EQ(rendered.size(), 30u);
}

TEST_F(AssetThumbStore, AboveSixHundredTheUnrequestedGo) {
    auto shared = std::make_shared<const Document>(doc);
    (void)asset_thumbs_refresh_sources(thumbs, {{std::nullopt, shared}}, 0);
    // The store is filled directly, as rendering eight a frame would take 75 frames to reach 600.
    for (NodeId n = 1; n <= 600; ++n) thumbs.thumbnails[{std::nullopt, n}] = NodeThumbnail{};
    // One more made: 601 entries, and one not asked for this frame is freed.
    EXPECT_FALSE(asset_thumbs_render(thumbs, keys(601, 602), render));
    EXPECT_EQ(thumbs.thumbnails.size(), 600u);
    EXPECT_TRUE(thumbs.thumbnails.contains({std::nullopt, 601}));
    // All 601 asked for in one frame: none is freed.
    thumbs.thumbnails[{std::nullopt, 1}] = NodeThumbnail{};
    // The count is back at 601 only because id 1 was the entry freed above; had another gone, this
    // would have overwritten id 1 and left 600.
    EXPECT_EQ(thumbs.thumbnails.size(), 601u);
    // The limit gives way to what a frame asks for: freeing a requested entry would have it
    // rendered again on the next frame, without end.
    EXPECT_FALSE(asset_thumbs_render(thumbs, keys(1, 602), render));
    EXPECT_EQ(thumbs.thumbnails.size(), 601u);
}

TEST_F(AssetThumbStore, SourcesDropWhatChanged) {
    const NodeId a = component(page, "A");
    const NodeId leaf = make(a, RectangleKind{}, "leaf");
    const NodeId b = component(page, "B");
    auto first = std::make_shared<const Document>(doc);
    auto kit = std::make_shared<const Document>(doc_new_document("Kit"));
    (void)asset_thumbs_refresh_sources(thumbs, {{std::nullopt, first}, {"kit", kit}}, 10);
    // The same two ids are stored under both sources, so the checks below show that the library is
    // part of the key and that dropping one source's entry leaves the other's.
    for (NodeId n : {a, b}) {
        thumbs.thumbnails[{std::nullopt, n}] = NodeThumbnail{};
        thumbs.thumbnails[{"kit", n}] = NodeThumbnail{};
    }
    doc_node_mut_opt(doc, leaf)->name = "edited";
    auto second = std::make_shared<const Document>(doc);
    // Within 0.4 s of the last look: a repaint is asked for and nothing changes.
    thumbs.last_local_refresh = 10;
    // At 10.2 only 0.2 s have passed since the look at 10. The value returned is the whole
    // interval of 0.4 s, not the 0.2 s that remain.
    EXPECT_EQ(asset_thumbs_refresh_sources(thumbs, {{std::nullopt, second}, {"kit", kit}}, 10.2), 0.4);
    EXPECT_EQ(thumbs.thumbnails.size(), 4u);
    // Later: only the component holding the changed layer goes; the library's stay.
    EXPECT_FALSE(asset_thumbs_refresh_sources(thumbs, {{std::nullopt, second}, {"kit", kit}}, 10.5));
    // The edit was to the leaf, not to A's own record, so the refresh has to compare whole
    // subtrees between the old and the new document.
    EXPECT_FALSE(thumbs.thumbnails.contains({std::nullopt, a}));
    EXPECT_TRUE(thumbs.thumbnails.contains({std::nullopt, b}));
    EXPECT_EQ(thumbs.sources.at(std::nullopt), second);
    // A library read again loses all its thumbnails at once.
    auto kit2 = std::make_shared<const Document>(*kit);
    (void)asset_thumbs_refresh_sources(thumbs, {{std::nullopt, second}, {"kit", kit2}}, 11);
    // kit2 has the same content as kit but is another object. For a library the document's
    // identity decides, without comparing subtrees, so both entries go although nothing in them
    // differs.
    EXPECT_FALSE(thumbs.thumbnails.contains({"kit", a}));
    EXPECT_FALSE(thumbs.thumbnails.contains({"kit", b}));
    EXPECT_TRUE(thumbs.thumbnails.contains({std::nullopt, b}));
}

}  // namespace
}  // namespace zelto::shell
