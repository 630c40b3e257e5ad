/*
 * Checks how image members are picked out of an archive's names, reported when unreadable and
 * listed by key, and which keys a save lets through. The first test calls the helpers on plain
 * lists and a map, with no archive behind them. The second tries the key check by itself, then
 * sees both writers refuse a document over one bad key and agree once it is gone.
 */
#include "zelto/format/image_members.hpp"

#include <gtest/gtest.h>

#include "zelto/document/document.hpp"
#include "zelto/format/native_file.hpp"

namespace zelto {
namespace {

TEST(ImageMembers, PicksImagesWarnsAndListsKeys) {
    using Names = std::vector<std::string>;
    // The match is on the exact prefix `images/`, in that case and at the start of the name. A
    // bare `images/` passes too, though nothing is left of it to serve as a key.
    EXPECT_EQ(native_image_member_names({"thumbnail.png", "document.json", "images/abc", "Images/def", "library/images/x",
                                         "images/", "images"}),
              (Names{"images/abc", "images/"}));
    EXPECT_EQ(native_image_member_names({}), Names{});

    EXPECT_EQ(native_image_read_warnings({{"k1", FormatError::invalid("images/k1 is too large")},
                                          {"k2", FormatError::invalid("images/k2: Read error")}}),
              (Names{"image k1 couldn't be read (images/k1 is too large): it is left out, and saving this file again "
                     "drops it",
                     "image k2 couldn't be read (images/k2: Read error): it is left out, and saving this file again "
                     "drops it"}));
    EXPECT_TRUE(native_image_read_warnings({}).empty());

    std::map<std::string, ImageEntry> table;
    // Keys compare by byte, so `B` (0x42) sorts before `a` (0x61).
    for (const char* k : {"b", "a", "c", "B"}) table[k] = ImageEntry{};
    EXPECT_EQ(native_image_keys(table), (Names{"B", "a", "b", "c"}));
}

TEST(ImageMembers, OnlyKeysThatStayUnderImagesAreSaved) {
    // A slash inside a key is fine, as in `a/b`, but an empty part (`a//b`, `a/`) or a `..`
    // between slashes is refused.
    struct Case {
        const char* key;
        bool safe;
    } cases[] = {{"abc123", true},     {"rest-image-missing-0f", true}, {"a/b", true},     {"", false},
                 {"../evil", false},   {"/abs", false},                 {"a/../b", false}, {"a//b", false},
                 {"a/", false},        {".", false},                    {"a\\b", false},  {"a\nb", false}};
    for (const Case& c : cases) EXPECT_EQ(native_image_key_safe(c.key), c.safe) << c.key;

    Document doc = doc_new_document("d");
    doc.image_index.mut()["../evil"] = ImageEntry{};
    auto saved = file_save_native(doc, std::nullopt, {}, {});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().text, "the image key `../evil` can't name an archive member");
    // An upload's and a recovery copy's writer say it in the user's words, and once it is mended write a save's bytes.
    auto upload = file_save_native_upload(doc);
    ASSERT_FALSE(upload);
    EXPECT_EQ(upload.error(), "the image key `../evil` can't name an archive member");
    doc.image_index.mut().erase("../evil");
    EXPECT_EQ(file_save_native_upload(doc), file_save_native(doc, std::nullopt, {}, {}).value());
}

}  // namespace
}  // namespace zelto
