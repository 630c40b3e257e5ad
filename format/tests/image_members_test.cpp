#include "zelto/format/image_members.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

TEST(ImageMembers, PicksImagesWarnsAndListsKeys) {
    using Names = std::vector<std::string>;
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
    for (const char* k : {"b", "a", "c", "B"}) table[k] = ImageEntry{};
    EXPECT_EQ(native_image_keys(table), (Names{"B", "a", "b", "c"}));
}

}  // namespace
}  // namespace zelto
