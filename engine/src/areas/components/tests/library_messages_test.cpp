/*
 * Compares two library messages word for word, with the file name or the error detail given by the
 * caller set into the text.
 */
#include "areas/components/library_package.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

TEST(LibraryPackage, CallerMessages) {
    EXPECT_EQ(library_no_library_message_file("kit.zelto"),
              "kit.zelto has no published library: open it and publish it first (Libraries \xE2\x96\xB8 Publish "
              "library\xE2\x80\xA6)");
    EXPECT_EQ(library_error_message_server("x"), "the server sent a library that can't be read (x)");
}

}  // namespace
}  // namespace zelto
