// Saved versions as documents: shared when parsed, parsed from their text otherwise.
#include <gtest/gtest.h>

#include "zelto/codec/json_sink.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/version_history.hpp"

namespace zelto {
namespace {

SharedBytes bytes_of(std::string_view text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

TEST(VersionDocument, AParsedDocumentIsShared) {
    VersionEntry v;
    v.content = std::make_shared<const Document>(doc_new_document("v"));
    // Both calls must return the very pointer the entry holds, so asking for a version twice
    // neither parses nor copies it.
    auto a = version_document(v), b = version_document(v);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get(), b->get());
    EXPECT_EQ(a->get(), std::get<std::shared_ptr<const Document>>(v.content).get());
}

TEST(VersionDocument, StoredTextIsParsedWithTheEntrysImages) {
    Document doc = doc_new_document("saved");
    // This entry must not show up in the document read back: the version below is held with an
    // empty second member, and the result's index is expected to be empty as well.
    doc.image_index.mut()["abc"] = ImageEntry{};
    std::string text;
    JsonSink s(text);
    json_text_document_root(s, doc);
    ASSERT_TRUE(s.finish());
    VersionEntry v;
    v.content = HeldVersion{bytes_of(text), {}};
    auto read = version_document(v);
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ((*read)->name, "saved");
    EXPECT_TRUE((*read)->image_index->empty());

    // The text before \xC3 is 9 bytes long, so the lead byte without its continuation sits at
    // index 9, which the error names.
    v.content = HeldVersion{bytes_of("{\"name\":\"\xC3"), {}};
    auto cut = version_document(v);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().text, "incomplete utf-8 byte sequence from index 9");
    // Valid JSON, but its root is an array and not a document's record.
    v.content = HeldVersion{bytes_of("[1]"), {}};
    EXPECT_FALSE(version_document(v));
}

}  // namespace
}  // namespace zelto
