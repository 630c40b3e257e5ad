#pragma once
// What a file command read ahead of its run, and the engine's slot for the one handed to the next run.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <stop_token>
#include <string_view>
#include <vector>

#include "file_kinds.hpp"
#include "file_open.hpp"
#include "areas/edit/object_rasterize.hpp"
#include "zelto/engine/file_read_ahead.hpp"

namespace zelto {

struct FileReadAhead {
    std::string command;
    std::string path;
    // An open, or an import of a document: what opening the file gives.
    std::optional<std::expected<OpenedFile, CmdError>> opened;
    // An import of SVG: the file read into a document of its own, its frame moved into the page by the run.
    std::optional<std::expected<SvgRead, CmdError>> svg;
    // Any other import: the file's bytes.
    std::optional<std::expected<std::vector<std::uint8_t>, CmdError>> bytes;
    // A rasterize: the images drawn from the document as it stood (command `object.rasterize`, no path).
    RasterizeDrawnPtr rasterized;
    // The read itself failed (a broken invariant, memory run out): the run fails with this, whatever
    // its path, and reads nothing of its own.
    std::optional<std::string> failure;
};

struct FileReadCache {
    FileReadAheadPtr read;
};

// The read in hand for `command` on `path`, or a failed read in hand for any, taken (a command it runs
// reads for itself); none else.
FileReadAheadPtr file_read_ahead_take(Engine& e, std::string_view command, const std::string& path);

// What `file.open` reads: the file opened by its kind, a main that shows itself cut from its loop. Once
// `stop` is asked the readers end at their next layer or record and the read fails with kFileReadStopped.
[[nodiscard]] std::expected<OpenedFile, CmdError> file_open_read(const std::string& path,
                                                                 const std::optional<Json>& variables,
                                                                 std::stop_token stop = {});
// What `file.import` with a `path` reads ahead: an SVG read, what opening a document gives, or the bytes.
FileReadAheadPtr file_import_read_ahead(const Json& args, std::stop_token stop = {});

}  // namespace zelto
