#pragma once
// What the library commands share: opening a library reference through the engine's cache, the
// published assets as JSON and the arguments a command forwards to another.
#include <expected>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

class Engine;
struct CmdCtx;

// A file path through the cache and its stamps; a server link from the cache, or from its server when
// the cache holds no library for it or `refresh` asks again (only the listings do).
// The command's document tells the server how this file uses the library.
[[nodiscard]] std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_open_library_ref(
    const CmdCtx& ctx, std::string_view reference, bool refresh);
// The enabled library whose id is the text, else the first whose name or path is.
const LibraryLink* lib_find_enabled(const Libraries& libs, std::string_view text);
using LibEnabled = std::pair<LibraryLink, std::shared_ptr<const PublishedLibrary>>;
// The enabled library the text names, opened and checked to hold that library still.
[[nodiscard]] std::expected<LibEnabled, CmdError> lib_enabled_library(const CmdCtx& ctx, std::string_view cmd,
                                                                      std::string_view text);
// The same for the `library` argument.
[[nodiscard]] std::expected<LibEnabled, CmdError> lib_enabled_library_arg(const CmdCtx& ctx, std::string_view cmd,
                                                                          const Json& args);
// {components, styles, collections, variables}: the published records in manifest order.
Json lib_manifest_assets_json(const PublishedLibrary& library);
// `base` with each key's value of `args` that is present and not null.
Json lib_forward_args(const Json& args, std::initializer_list<std::string_view> keys, Json base);

}  // namespace zelto
