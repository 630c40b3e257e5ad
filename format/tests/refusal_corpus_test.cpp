// The corpus of refused documents: each file of tests/data/refusals is a small hand-edited document
// with one fault, and the file of the same name ending in .txt holds the message it is refused with,
// place included. A reader change that shifts a word or a column shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zelto/format/document_root.hpp"
#include "zelto_test_paths.hpp"

namespace zelto {
namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RefusalCorpus, EachDocumentFailsWithItsMessage) {
    const std::filesystem::path dir = std::filesystem::path(ZELTO_TEST_DATA_DIR) / "refusals";
    std::vector<std::filesystem::path> inputs;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        auto want = slurp(std::filesystem::path(input).replace_extension(".txt"));
        while (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.pop_back();
        auto read = json_de_document_f(slurp(input));
        ASSERT_FALSE(read) << "read without error";
        EXPECT_EQ(read.error().kind, FormatError::Kind::invalid);
        EXPECT_EQ(read.error().text, want);
    }
}

}  // namespace
}  // namespace zelto
