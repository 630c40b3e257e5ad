// The texts of "Connect to code": where a link comes from, the names a result calls unknown, and the
// languages that connect. Its whole frames are with the Inspect tab's.
#include <gtest/gtest.h>

#include <string>

#include "zelto/base/json.hpp"
#include "panels/right/inspect/code_connect.hpp"

namespace zelto::shell {
namespace {

TEST(CodeConnectTexts, FromTextAndUnknownNames) {
    CodeLink link;
    link.name = "Button";
    EXPECT_EQ(code_connect_from_text(link), "Button");
    link.import_path = "@/ui/button";
    EXPECT_EQ(code_connect_from_text(link), "Button from @/ui/button");
    EXPECT_EQ(code_connect_unknown_names(Json{{"unknown", Json::array({"foo", "bar"})}}), "foo, bar");
    EXPECT_EQ(code_connect_unknown_names(Json{{"unknown", Json::array()}}), std::nullopt);
    EXPECT_EQ(code_connect_unknown_names(Json{{"code", "x"}}), std::nullopt);
    EXPECT_FALSE(code_connect_language(CodeLanguage::css));
    EXPECT_FALSE(code_connect_language(CodeLanguage::html));
    EXPECT_TRUE(code_connect_language(CodeLanguage::compose));
}

}  // namespace
}  // namespace zelto::shell
