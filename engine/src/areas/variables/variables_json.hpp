#pragma once
// The local variables JSON (collections and variables keyed by id under `meta`) written from and
// read into a variables store (by the import's reader), and the CSS custom properties of collections.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/format/rest/rest_variables.hpp"

namespace zelto {

// {"status": 200, "error": false, "meta": {"variableCollections", "variables"}} of the collections
// (in the given order) and of their variables. Aliases to variables left out are written as the
// value they resolve to in the default modes.
Json rest_variables_json_write(const Variables& store, const std::vector<const Collection*>& collections);

// The largest file `codeConnect.import` reads by path: 4 MiB of text.
inline constexpr std::uint64_t kImportFileMaxBytes = 4'194'304;
// The largest variables file read, by whichever command: 256 MiB.
inline constexpr std::uint64_t kVariablesFileMaxBytes = std::uint64_t{256} << 20;
// At most the first 80 characters of outside input, for a message ("…" where it was cut).
std::string variables_quote_input(std::string_view input);
// The text of the variables file at `path`: a regular file of at most 256 MiB. Errors name the path
// (quoted short) and why.
[[nodiscard]] std::expected<std::string, CmdError> variables_file_text(const std::string& path);
// The `variables` argument of `cmd`: none, an object, JSON text or a path to it; the local
// variables JSON shape is required. Errors quote at most 80 characters of the argument.
[[nodiscard]] std::expected<std::optional<Json>, CmdError> file_variables_arg(std::string_view cmd, const Json& args);
// The refusal of a `variables` argument of `cmd` that isn't the local variables JSON.
[[nodiscard]] std::expected<void, CmdError> file_variables_shape(std::string_view cmd, const Json& value);

// Two spaces per level, one member per line, keys in byte order, no final line feed.
std::string var_json_text_pretty(const Json& value);

// Per collection and mode a comment and a rule (":root" for the first mode, else
// [data-{collection}="{mode}"]) with a custom property per variable that has a value there.
std::string var_css_text(const Variables& store, const std::vector<const Collection*>& collections);
// Comment-safe text: "*/" becomes "* /"; quotes, backslashes, line feeds, carriage returns, form
// feeds and NUL become spaces.
std::string var_css_comment_safe(std::string_view text);

}  // namespace zelto
