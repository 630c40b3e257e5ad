/*
 * Builds errors through the CmdError factories and compares their formatted text character by
 * character, then checks the JSON written for a plain success. Other tests compare against these
 * same sentences, so a change of wording shows up here first.
 */
#include <gtest/gtest.h>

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
    // The id is 4294967296 + 5, so a formatter that cut it to 32 bits would print 5.
    EXPECT_EQ(cmd_error_fmt(CmdError::no_such_node((1ull << 32) | 5)), "no such node 4294967301");
    EXPECT_EQ(cmd_error_fmt(CmdError::message("")), "");
    EXPECT_EQ(cmd_error_fmt(CmdError::message("plain")), "plain");
    EXPECT_EQ(cmd_error_fmt(CmdError::waiting_for_server()), "waiting for the server");
    EXPECT_EQ(cmd_error_fmt(CmdError::internal("a.b", "boom")),
              "internal error in `a.b`: boom (the document was left as it was before; please report this bug)");
}

TEST(CmdError, OkSerialisesAsOneKey) {
    auto r = cmd_ok();
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(json_write(*r), R"({"ok":true})");
}

}  // namespace
}  // namespace zelto
