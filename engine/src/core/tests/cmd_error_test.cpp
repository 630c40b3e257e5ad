/*
 * Pins the exact wording cmd_error_fmt gives to command errors, checks that the cmd_error and
 * cmd_error_owned shorthands build errors of the InvalidParams kind, and fixes the JSON written
 * for a plain success.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {
namespace {

TEST(CmdError, DisplayTextsAreExact) {
    EXPECT_EQ(cmd_error_fmt(CmdError::unknown_command("x.y")), "unknown command `x.y`");
    EXPECT_EQ(cmd_error_fmt(CmdError::unavailable("node.set", "why")),
              "command `node.set` is not available right now: why");
    EXPECT_EQ(cmd_error_fmt(CmdError::invalid_params("a.b", "`k` must be a number")),
              "invalid parameters for `a.b`: `k` must be a number");
    EXPECT_EQ(cmd_error_fmt(CmdError::no_document()), "no open document");
    // The id is 4294967296 + 5, so one cut to 32 bits anywhere on the way would print as 5 and
    // fail here.
    EXPECT_EQ(cmd_error_fmt(CmdError::no_such_node((1ull << 32) | 5)), "no such node 4294967301");
    EXPECT_EQ(cmd_error_fmt(CmdError::message("")), "");
    EXPECT_EQ(cmd_error_fmt(CmdError::message("plain")), "plain");
    EXPECT_EQ(cmd_error_fmt(CmdError::waiting_for_server()), "waiting for the server");
    EXPECT_EQ(cmd_error_fmt(CmdError::internal("a.b", "boom")),
              "internal error in `a.b`: boom (the document was left as it was before; please report this bug)");
}

TEST(CmdError, InvalidParamsConstructorsKeepTheirTexts) {
    // The last two rows hold the edges: an empty reason still leaves the trailing ": ", and a
    // backtick or non-ASCII letter in the command id is shown unescaped.
    const struct {
        CmdError error;
        std::string_view shown;
    } cases[] = {
        {cmd_error("page.rename", "`name` must be a string"),
         "invalid parameters for `page.rename`: `name` must be a string"},
        {cmd_error_owned("node.create", fmt::format("unknown type `{}`", "blob")),
         "invalid parameters for `node.create`: unknown type `blob`"},
        {cmd_error("guide.add", ""), "invalid parameters for `guide.add`: "},
        {cmd_error_owned("a`b.é", ""), "invalid parameters for `a`b.é`: "},
    };
    for (const auto& c : cases) {
        // The kind is checked apart from the text, since a plain message could carry the same
        // words.
        EXPECT_EQ(c.error.kind, CmdError::Kind::InvalidParams);
        EXPECT_EQ(cmd_error_fmt(c.error), c.shown);
    }
    EXPECT_EQ(cmd_error("x.y", "m"), CmdError::invalid_params("x.y", "m"));
}

TEST(CmdError, OkSerialisesAsOneKey) {
    auto r = cmd_ok();
    // Stops the test on an error, because the next line dereferences the result.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(json_write(*r), R"({"ok":true})");
}

}  // namespace
}  // namespace zelto
