// Generated documents through the native file: saved, opened and saved again, the second archive
// is byte for byte the first and every document in it reads back to the same text.
#include <gtest/gtest.h>

#include <random>

#include "mixed_layers.hpp"
#include "root_text.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/image_store.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/testkit/image_bytes.hpp"

namespace zelto {
namespace {

using test::root_text;

Document generated(std::mt19937& rng, const std::string& name) {
    Document doc = doc_new_document(name);
    (void)doc_add_page(doc, "Second");
    const int layers = static_cast<int>(rng() % 40);
    for (int i = 0; i < layers; ++i) {
        const NodeId page = doc.pages[rng() % doc.pages.size()];
        auto id = doc_alloc_node_id(doc);
        if (!id) break;
        Node n = bench::mixed_layer(*id, page);
        n.children.clear();
        n.parent.reset();
        (void)doc_insert_node(doc, std::move(n), page);
    }
    const int images = static_cast<int>(rng() % 3);
    for (int i = 0; i < images; ++i) (void)file_store_image(doc, test::png_header(static_cast<std::uint32_t>(1 + rng() % 50), static_cast<std::uint32_t>(1 + rng() % 50)));
    if (rng() % 2) doc.color_profile = ColorProfile::displayP3;
    return doc;
}

VersionEntry version(std::mt19937& rng, int i) {
    VersionEntry v;
    v.id = "v" + std::to_string(i);
    v.name = "Version " + std::to_string(i);
    v.time = rng() % 2000000000;
    v.automatic = rng() % 2 == 0;
    v.content = std::make_shared<const Document>(generated(rng, v.name));
    return v;
}

TEST(NativeRoundTrip, GeneratedFilesSaveOpenAndSaveAgainByteForByte) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        Document doc = generated(rng, "Doc " + std::to_string(seed));
        std::vector<VersionEntry> versions;
        for (int i = 0, n = static_cast<int>(rng() % 3); i < n; ++i) versions.push_back(version(rng, i));
        std::vector<BranchRecord> branches;
        for (int i = 0, n = static_cast<int>(rng() % 3); i < n; ++i) {
            BranchRecord b;
            b.id = "b-" + std::to_string(i);
            b.name = "Branch";
            b.base = std::make_shared<const Document>(doc);
            b.head = std::make_shared<const Document>(generated(rng, "Head"));
            b.time = rng() % 1000;
            b.client = static_cast<std::uint32_t>(rng());
            b.state = static_cast<BranchState>(rng() % 3);
            for (int k = 0, m = static_cast<int>(rng() % 2); k < m; ++k) b.versions.push_back(version(rng, k));
            branches.push_back(std::move(b));
        }
        std::optional<std::vector<std::uint8_t>> thumb;
        if (rng() % 2) thumb = test::png_header(8, 8);

        auto saved = file_save_native(doc, thumb, versions, branches);
        ASSERT_TRUE(saved) << format_error_display(saved.error());
        auto opened = file_open_native(*saved);
        ASSERT_TRUE(opened) << format_error_display(opened.error());
        EXPECT_TRUE(opened->warnings.empty()) << opened->warnings.front();
        EXPECT_EQ(root_text(opened->document), root_text(doc));
        ASSERT_EQ(opened->versions.size(), versions.size());
        for (std::size_t i = 0; i < versions.size(); ++i) {
            auto back = version_document(opened->versions[i]);
            ASSERT_TRUE(back);
            EXPECT_EQ(root_text(**back), root_text(*std::get<std::shared_ptr<const Document>>(versions[i].content)));
        }
        ASSERT_EQ(opened->branches.size(), branches.size());
        for (std::size_t i = 0; i < branches.size(); ++i) {
            EXPECT_EQ(root_text(*opened->branches[i].head), root_text(*branches[i].head));
            EXPECT_EQ(opened->branches[i].state, branches[i].state);
        }
        auto again = file_save_native(opened->document, thumb, opened->versions, opened->branches);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *saved);
    }
}

}  // namespace
}  // namespace zelto
