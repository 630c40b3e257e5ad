// A document edited by hand, in the forms other builds and people write (second key names, variant
// indexes inside set-aside members, records as arrays), opens to the same document as its canonical
// text, which is what the writer gives for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zelto/codec/json_sink.hpp"
#include "zelto/format/document_root.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

std::string data_file(const char* name) {
    std::ifstream in(std::filesystem::path(ZELTO_TEST_DATA_DIR) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string written(const Document& doc) {
    std::string out;
    JsonSink s(out);
    json_text_document_root(s, doc);
    return out;
}

Document opened(const std::string& text) {
    auto f = file_open_native(std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_TRUE(f) << (f ? "" : f.error().text);
    return f ? std::move(f->document) : Document{};
}

TEST(HandwrittenDocument, OpensAsItsCanonicalText) {
    std::string canonical = data_file("handwritten.canonical.json");
    while (!canonical.empty() && canonical.back() == '\n') canonical.pop_back();
    const Document hand = opened(data_file("handwritten.json"));
    EXPECT_EQ(written(hand), canonical);
    // The canonical text reads to the same document and writes itself again.
    const Document again = opened(canonical);
    EXPECT_EQ(written(again), canonical);
    auto direct = json_de_document_f(data_file("handwritten.json"));
    ASSERT_TRUE(direct) << direct.error().text;
    EXPECT_TRUE(direct->problems.empty());
}

}  // namespace
}  // namespace zelto
