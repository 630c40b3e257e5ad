// A file of more records than the decoder splits among threads imports as one building walk of the
// same message gives it, warnings included.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "mixed_layers.hpp"
#include "root_text.hpp"
#include "zelto/format/fig/fig_container.hpp"
#include "zelto/format/fig/fig_export.hpp"
#include "zelto/format/fig/fig_map.hpp"
#include "zelto/format/fig/fig_read.hpp"
#include "zelto/format/rest/rest_import.hpp"
#include "zelto/format/zip_member.hpp"

namespace zelto {
namespace {

// One document is exported once and its bytes are opened twice: by import_fig_file, and by hand
// through the container, the schema, a single decode of the message, the mapping and the tree
// import. Both results are turned into text and compared, warnings too, so any divergence between
// the two decoding routes fails here.
TEST(FigImportLarge, ManyRecordsImportAsOneWalkOfTheMessageGivesThem) {
    const Document doc = bench::mixed_document(1500);
    const auto exported = export_fig_file(doc, std::nullopt);
    ASSERT_TRUE(exported) << exported.error().text;
    const auto opened = import_fig_file(exported->bytes, "Large");
    ASSERT_TRUE(opened) << opened.error();

    // The same message read by one building walk alone: no checking walk, so no split.
    auto archive = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(exported->bytes));
    ASSERT_TRUE(archive);
    const auto canvas = read_zip_member(*archive, "canvas.fig", kFigMemberMax);
    ASSERT_TRUE(canvas);
    const auto chunks = fig_split_chunks(*canvas);
    ASSERT_TRUE(chunks) << chunks.error();
    // Chunk 0 holds the schema and chunk 1 the message. The schema has to be decoded first,
    // because the reader interprets the message bytes through it.
    const auto schema_bytes = fig_inflate_chunk((*chunks)[0]);
    const auto message_bytes = fig_inflate_chunk((*chunks)[1]);
    ASSERT_TRUE(schema_bytes && message_bytes);
    const auto schema = decode_kiwi_schema(*schema_bytes);
    ASSERT_TRUE(schema) << schema.error();
    KiwiReader reader(*schema, *message_bytes);
    const auto root = decode_kiwi_message(reader, *kiwi_find_definition(*schema, "Message"), 0);
    ASSERT_TRUE(root) << root.error();
    // Guards the test's premise: with fewer records than this the import would have nothing to
    // split, and the comparison would prove nothing about splitting.
    ASSERT_GE(root->find("nodeChanges")->items().size(), kKiwiSplitElements);

    FigFile file;
    // The archive is moved away here, so the canvas member had to be read before. The image loader
    // below captures file by reference, so file must outlive the tree import.
    file.archive = std::make_shared<const ZipArchive>(std::move(*archive));
    const auto read = fig_read_file(exported->bytes);
    ASSERT_TRUE(read) << read.error();
    auto mapped = map_fig_message(*root, read->file_name.value_or("Large"));
    auto imported = import_rest_tree(std::move(mapped.file), mapped.root,
                                     [&](const std::string& key) { return fig_image_loader(file, key); }, nullptr,
                                     std::move(mapped.networks), std::move(mapped.geometries));
    ASSERT_TRUE(imported) << imported.error();
    std::vector<std::string> warnings = mapped.warnings;
    fig_import_warnings(warnings, imported->warnings);

    const std::string split = test::root_text(opened->document), one_walk = test::root_text(imported->document);
    // The four-iterator form stops at the end of the shorter text. If one text is a prefix of the
    // other, the offset is at most split's length, where substr still gives an empty string
    // instead of throwing.
    const auto differ = std::mismatch(split.begin(), split.end(), one_walk.begin(), one_walk.end());
    EXPECT_TRUE(split == one_walk) << "first difference at " << (differ.first - split.begin()) << ": "
                                   << split.substr(static_cast<std::size_t>(differ.first - split.begin()), 80);
    EXPECT_EQ(opened->warnings, warnings);
    EXPECT_EQ(opened->document.nodes.size(), doc.nodes.size());
}

}  // namespace
}  // namespace zelto
