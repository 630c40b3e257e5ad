// A document of about 100 MB of text through the native file: saved, opened to the same text and
// saved again to the same bytes. Its own program, labelled large, so it can be run or left apart.
#include <gtest/gtest.h>

#include "mixed_layers.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {
namespace {

constexpr NodeId kLayers = 170000;

std::string root_text(const Document& doc) {
    std::string out;
    JsonSink s(out);
    json_text_document_root(s, doc);
    return out;
}

TEST(NativeLarge, HundredMegabyteDocumentSavesOpensAndSavesAgainByteForByte) {
    const Document doc = bench::mixed_document(kLayers);
    const std::string text = root_text(doc);
    ASSERT_GE(text.size(), 100u << 20);

    auto saved = file_save_native(doc, std::nullopt, {}, {});
    ASSERT_TRUE(saved) << format_error_display(saved.error());
    auto opened = file_open_native(*saved);
    ASSERT_TRUE(opened) << format_error_display(opened.error());
    EXPECT_TRUE(opened->warnings.empty());
    EXPECT_TRUE(root_text(opened->document) == text);
    auto again = file_save_native(opened->document, std::nullopt, opened->versions, opened->branches);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == *saved);
}

}  // namespace
}  // namespace zelto
