#include <gtest/gtest.h>

#include "areas/files/tests/file_test_support.hpp"
#include "areas/library/library_updates.hpp"
#include "engine_test_support.hpp"
#include "library_fixture.hpp"
#include "library_kit_fixture.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto::test {
namespace {

// KitInUse with an instance of Card on the kit's own page, added after publishing (an instance is no
// asset, so the published library stays as it was).
struct Carried : KitInUse {
    NodeId kit_instance = 0;
    void SetUp() override {
        KitInUse::SetUp();
        kit_instance = lib_add(kit, InstanceKind{card, {}}, "Card here", 0, 200, 0);
    }
    std::size_t add_tab(Document d, std::optional<std::string> file = std::nullopt) {
        engine_add_tab(e, engine_tab_new(std::move(d), std::move(file), *e.context().services()));
        engine_show_tab(e, e.tabs().size() - 1);
        return engine_current_index(e);
    }
    std::vector<NodeId> carry(const std::vector<NodeId>& ids, std::size_t from, std::size_t into) {
        engine_show_tab(e, from);
        run("edit.copy", args_of({{"ids", test::ids(ids)}}));
        engine_show_tab(e, into);
        return run("edit.paste")["ids"].get<std::vector<NodeId>>();
    }
    NodeId main_of(NodeId id, std::size_t t) { return node(id, t).as<InstanceKind>()->component; }
    const std::string& kit_id() { return kit.published_library->manifest.id; }
};

// A copy the other file holds comes along once, with its record and the library's link; a copy this
// file already holds is used whatever the two versions.
TEST_F(Carried, PastedInstancesBringOrReuseTheirLibraryCopies) {
    const std::size_t b = add_tab(new_empty_document("B"));
    const NodeId first = carry({instance}, 0, b).at(0);
    const NodeId copy = main_of(first, b);
    ASSERT_TRUE(doc_is_in_library_store(doc(b), copy));
    EXPECT_EQ(node(copy, b).name, "Card");
    ASSERT_EQ(doc(b).libraries->components.size(), 1u);
    const ImportedComponent& record = doc(b).libraries->components[0];
    EXPECT_EQ(record.root, copy);
    EXPECT_EQ(record.library, kit_id());
    EXPECT_EQ(record.version, doc(0).libraries->components.at(0).version);
    EXPECT_EQ(record.ids.at(card), copy);
    ASSERT_EQ(doc(b).libraries->enabled.size(), 1u);
    EXPECT_EQ(doc(b).libraries->enabled[0], doc(0).libraries->enabled[0]);
    // Again: the copy now here serves the second paste.
    const NodeId second = carry({instance}, 0, b).at(0);
    EXPECT_EQ(main_of(second, b), copy);
    EXPECT_EQ(doc(b).libraries->components.size(), 1u);
    EXPECT_EQ(doc(b).libraries->enabled.size(), 1u);

    // A third file with its own copy of an older version keeps using it.
    const std::size_t c = add_tab(new_empty_document("C"));
    run("library.add", args_of({{"path", path}}));
    run("library.import", args_of({{"library", "Kit"}, {"component", "Card"}}));
    doc_libraries_make_mut(doc_mut(tab(c))).components.at(0).version = 7;
    const NodeId own = doc(c).libraries->components.at(0).root;
    EXPECT_EQ(main_of(carry({instance}, 0, c).at(0), c), own);
    ASSERT_EQ(doc(c).libraries->components.size(), 1u);
    EXPECT_EQ(doc(c).libraries->components[0].version, 7u);
}

// Into the kit itself, a copy of its own component leads back to that component: nothing is copied.
TEST_F(Carried, PastingIntoTheLibrarysOwnFileLeadsBackToItsComponent) {
    const std::size_t k = add_tab(kit, path);
    const NodeId pasted = carry({instance}, 0, k).at(0);
    EXPECT_EQ(main_of(pasted, k), card);
    EXPECT_TRUE(doc(k).libraries->components.empty());
    EXPECT_FALSE(doc_valid_library_store(doc(k)));
    EXPECT_TRUE(doc(k).libraries->enabled.empty());
}

// From a file that publishes a library, its components come through that library; the link needs
// the file's path.
TEST_F(Carried, PastingFromAPublishingFileImportsFromItsLibrary) {
    struct Case {
        std::optional<std::string> file;
        bool linked;
    };
    for (const Case& c : {Case{path, true}, Case{std::nullopt, false}}) {
        open(kit);
        e.tabs().at(0).file = c.file;
        const std::size_t b = add_tab(new_empty_document("B"));
        const NodeId pasted = carry({kit_instance}, 0, b).at(0);
        const NodeId main = main_of(pasted, b);
        EXPECT_NE(main, card);
        ASSERT_TRUE(doc_is_in_library_store(doc(b), main)) << c.linked;
        ASSERT_EQ(doc(b).libraries->components.size(), 1u);
        EXPECT_EQ(doc(b).libraries->components[0].library, kit_id());
        EXPECT_EQ(doc(b).libraries->components[0].key, card);
        ASSERT_EQ(doc(b).libraries->enabled.size(), c.linked ? 1u : 0u);
        if (c.linked) {
            EXPECT_EQ(doc(b).libraries->enabled[0].path, path);
            EXPECT_EQ(doc(b).libraries->enabled[0].id, kit_id());
            EXPECT_EQ(doc(b).libraries->enabled[0].version, 1u);
        }
    }
}

// A plain component of the other file stays behind: its pasted instances share one id that names no
// layer here.
TEST_F(Carried, InstancesOfAnUnpublishedComponentShareOneMissingMain) {
    Document other = new_empty_document("Other");
    const NodeId x = lib_add(other, ComponentKind{}, "X");
    const NodeId i1 = lib_add(other, InstanceKind{x, {}}, "X 1", 0, 100, 0);
    const NodeId i2 = lib_add(other, InstanceKind{x, {}}, "X 2", 0, 200, 0);
    open(std::move(other));
    const std::size_t b = add_tab(new_empty_document("B"));
    const auto pasted = carry({i1, i2}, 0, b);
    ASSERT_EQ(pasted.size(), 2u);
    const NodeId main = main_of(pasted[0], b);
    EXPECT_EQ(main_of(pasted[1], b), main);
    EXPECT_EQ(doc_node(doc(b), main), nullptr);
    EXPECT_TRUE(doc(b).libraries->components.empty());
}

// A file import brings the imported file's copies, records and links; records of styles that did not
// come along stay out, and a link both files have is kept once.
TEST_F(Carried, FileImportMergesTheLibraryState) {
    const std::string app = (dir.path / "app.zelto").string();
    {
        Document saved = doc(0);
        doc_libraries_make_mut(saved).styles.push_back(ImportedRecord{"gone", "S:9", "nowhere", 1});
        lib_save(app, saved);
    }
    const std::size_t b = add_tab(new_empty_document("B"));
    run("library.add", args_of({{"path", path}}));
    run("file.import", args_of({{"path", app}}));
    const Libraries& libs = *doc(b).libraries;
    ASSERT_EQ(libs.components.size(), 1u);
    const NodeId copy = libs.components[0].root;
    ASSERT_TRUE(doc_is_in_library_store(doc(b), copy));
    EXPECT_EQ(libs.enabled.size(), 1u);
    EXPECT_EQ(libs.styles.size(), doc(0).libraries->styles.size());
    for (const ImportedRecord& r : libs.styles) EXPECT_NE(r.library, "gone");
    std::size_t instances = 0;
    for (NodeId id : doc_subtree_ids(doc(b), doc(b).pages.back()))
        if (const InstanceKind* inst = node(id, b).as<InstanceKind>()) {
            ++instances;
            EXPECT_EQ(inst->component, copy);
        }
    EXPECT_EQ(instances, 1u);

    // A file without library state changes none.
    const std::string plain = (dir.path / "plain.zelto").string();
    lib_save(plain, new_empty_document("Plain"));
    const Libraries before = *doc(b).libraries;
    run("file.import", args_of({{"path", plain}}));
    EXPECT_EQ(*doc(b).libraries, before);
}

// A style of this file under the id of the imported file's copied style renames the import: the
// record and the copy's layers follow the new id.
TEST_F(Carried, FileImportFollowsRenamedStyles) {
    const std::string app = (dir.path / "app.zelto").string();
    lib_save(app, doc(0));
    const ImportedRecord record = doc(0).libraries->styles.at(0);
    Document b_doc = new_empty_document("B");
    b_doc.styles.mut().push_back(Style{record.local, "Mine", "", StylePaint{{doc_solid_paint(Color{0, 0, 1, 1})}}, {}});
    const std::size_t b = add_tab(std::move(b_doc));
    run("file.import", args_of({{"path", app}}));
    const Libraries& libs = *doc(b).libraries;
    ASSERT_EQ(libs.styles.size(), 1u);
    EXPECT_NE(libs.styles[0].local, record.local);
    const Style* renamed = nullptr;
    for (const Style& s : *doc(b).styles)
        if (s.id == libs.styles[0].local) renamed = &s;
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->name, "Brand fill");
    std::size_t filled = 0;
    for (NodeId id : doc_subtree_ids(doc(b), libs.components.at(0).root)) {
        const auto& fill = node(id, b).styles().fill;
        if (!fill) continue;
        ++filled;
        EXPECT_EQ(*fill, libs.styles[0].local);
    }
    EXPECT_EQ(filled, 1u);
}

}  // namespace
}  // namespace zelto::test
