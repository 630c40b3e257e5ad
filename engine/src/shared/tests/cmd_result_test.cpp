// Results and errors shared by command handlers.
#include <gtest/gtest.h>

#include <string>

#include "zelto/codec/json_text.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "shared/cmd_result.hpp"

namespace zelto {
namespace {

TEST(CmdResultHelpers, BuiltValues) {
    EXPECT_EQ(cmd_ok_object().dump(), R"({"ok":true})");

    // The helper fills in the command name `codeConnect.set` itself, so the caller passes just the
    // message text.
    const CmdError code = code_connect_invalid_params("`language` must be react|leptos|swiftui|compose");
    EXPECT_EQ(code, CmdError::invalid_params("codeConnect.set", "`language` must be react|leptos|swiftui|compose"));

    // A lone brace is incomplete JSON, so parsing must fail. The fatal assertion matters because
    // error() is read straight after it.
    auto parsed = codec_parse_json("{");
    ASSERT_FALSE(parsed.has_value());
    const CmdError vars = file_variables_arg_error("file.open", parsed.error().text);
    EXPECT_EQ(vars.kind, CmdError::Kind::InvalidParams);
    EXPECT_EQ(vars.command, "file.open");
    // The expectation reuses the parser's own text, so rewording a parse error does not break this
    // test.
    EXPECT_EQ(vars.text, "variables: " + parsed.error().text);
    EXPECT_EQ(cmd_error_fmt(vars), "invalid parameters for `file.open`: variables: " + parsed.error().text);

    EXPECT_EQ(lib_member_read_error("library/manifest.json", "x").error(), "library/manifest.json: x");
}

}  // namespace
}  // namespace zelto
