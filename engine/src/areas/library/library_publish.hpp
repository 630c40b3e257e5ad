#pragma once
// Publishing a file as a library: the offered assets and what they need copied into a library
// document with a "Library" page, and a manifest whose assets keep the version they last changed in.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/library/library_assets.hpp"

namespace zelto {

struct LibPublishRequest {
    const PublishableAssets* offer = nullptr;
    std::optional<std::string> description;
    std::uint64_t tab_number = 0;
    std::int64_t now_ns = 0;  // nanoseconds since 1970, read once by the caller
    std::string name;         // the library's name; empty: the document's
};

// The file's document is not changed; the caller stores the result as its published library.
[[nodiscard]] std::expected<std::shared_ptr<const PublishedLibrary>, CmdError> lib_publish_library(
    const Document& doc, const PublishedLibrary* previous, const LibPublishRequest& request);

}  // namespace zelto
