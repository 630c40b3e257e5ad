// A large document through the native file: saved, opened to the same text and saved again to the same
// bytes. Its own program, labelled large, so it can be run or left apart. The sanitizers make the 100 MB
// round trip cost twenty times its optimised run, so that one is the optimised build's (the test script
// runs it after the Release build) and the sanitizer build walks the same paths with a tenth of it.
#include <gtest/gtest.h>

#include "mixed_layers.hpp"
#include "zelto/base/sanitizers.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {
namespace {

std::string root_text(const Document& doc) {
    std::string out;
    JsonSink s(out);
    json_text_document_root(s, doc);
    return out;
}

void expect_round_trip(NodeId layers, std::size_t at_least) {
    const Document doc = bench::mixed_document(layers);
    const std::string text = root_text(doc);
    ASSERT_GE(text.size(), at_least);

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

#if defined(ZELTO_ASAN) || defined(ZELTO_TSAN)
TEST(NativeLarge, TenMegabyteDocumentSavesOpensAndSavesAgainByteForByte) { expect_round_trip(17000, 10u << 20); }
#else
TEST(NativeLarge, HundredMegabyteDocumentSavesOpensAndSavesAgainByteForByte) {
    expect_round_trip(170000, 100u << 20);
}
#endif

}  // namespace
}  // namespace zelto
