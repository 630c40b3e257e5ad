/*
 * Runs well-formed and malformed byte strings through path_to_utf8 and path_bytes_to_utf8, which
 * must agree on what is valid UTF-8.
 */
#include <gtest/gtest.h>

#include <array>

#include "zelto/base/path_text.hpp"

namespace zelto {
namespace {

TEST(PathText, ValidUtf8PassesUnchangedAndAnythingElseIsRefused) {
    struct Case {
        std::string_view bytes;
        bool ok;
    };
    // \xE9 opens a three-byte sequence in UTF-8, so the dot after it makes the row invalid;
    // \xE6\x97 ends with two of its three bytes. The empty path counts as valid.
    for (auto [bytes, ok] : std::to_array<Case>({
             {"/home/a/Design.zelto", true},
             {"/tmp/Entwürfe/\xE6\x97\xA5\xE6\x9C\xAC.zelto", true},
             {"", true},
             {"/tmp/\xFF.zelto", false},          // a Latin-1 byte
             {"/tmp/caf\xE9.zelto", false},
             {"/tmp/\xC0\xAF", false},            // an overlong slash
             {"/tmp/\xED\xA0\x80", false},        // a surrogate
             {"/tmp/\xE6\x97", false},            // cut short
         })) {
        auto r = path_to_utf8(std::filesystem::path(std::string(bytes)));
        EXPECT_EQ(r.has_value(), ok) << bytes;
        if (r) EXPECT_EQ(*r, bytes);  // never altered into another path
        else EXPECT_EQ(r.error(), "path is not valid UTF-8");
        // The raw bytes get the same verdict without a filesystem path in between.
        EXPECT_EQ(path_bytes_to_utf8(bytes).has_value(), ok);
    }
}

}  // namespace
}  // namespace zelto
