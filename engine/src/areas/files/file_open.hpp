#pragma once
// Opening files by their kind: native files, raster images, SVG, REST API file JSON and exchange
// files, with the local variables and the images folder that go with a file.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// What opening bytes gives.
struct OpenedFile {
    Document document;
    std::vector<std::string> warnings;  // the native reader's repairs, or what an import left out
    std::vector<VersionEntry> versions;
    std::vector<BranchRecord> branches;
    bool imported = false;  // REST API file JSON or an exchange file
    std::optional<DiskStamp> disk;  // what the file held when read from a path
};

// The bytes of an image by its key, or nothing.
using ImageLookup = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& key)>;

// An imported file's sizes and positions are those its writer worked out: every layer's sizing modes
// are brought to what it allows (a text that resizes to its content hugs it), and the auto-layout
// frames place their layers, inner frames before the frames holding them, now rather than at the
// first edit.
void file_open_lay_out_frames(Document& doc, const std::stop_token& stop);

// The largest sidecar variables file or folder image read: 256 MiB.
inline constexpr std::uint64_t kSidecarMaxBytes = std::uint64_t{256} << 20;


// "images" in the path's folder (the working folder for a bare name); none for a root or empty path.
std::optional<std::filesystem::path> file_images_folder_of(const std::string& path);
// An image of the folder by its key (1 to 128 of A-Z a-z 0-9 - _): the key itself, then with .png,
// .jpg, .jpeg, .gif, .webp; only regular files (no links) of at most 256 MiB; the first read whole.
std::optional<std::vector<std::uint8_t>> file_image_lookup_in_folder(const std::optional<std::filesystem::path>& folder,
                                                                     const std::string& key);
std::optional<std::vector<std::uint8_t>> file_image_lookup_none(const std::string& key);

// "{stem}.variables.json", then "variables.json" beside a `.json` file: the first that reads as the
// local variables JSON. Failures only skip a candidate.
std::optional<Json> file_sidecar_variables(const std::string& path);

// Once `stop` is asked the readers end at their next layer or record, failed with kFileReadStopped.
[[nodiscard]] std::expected<OpenedFile, CmdError> file_open_bytes(std::vector<std::uint8_t> bytes, const std::string& name,
                                                                  const std::optional<Json>& variables,
                                                                  const ImageLookup& lookup, std::stop_token stop = {});
[[nodiscard]] std::expected<OpenedFile, CmdError> file_open_path(const std::string& path,
                                                                 const std::optional<Json>& variables,
                                                                 std::stop_token stop = {});

// The index of the tab that has the file at `path` open, by the path's text; none when no tab has.
std::optional<std::size_t> file_open_tab_index(const Engine& e, const std::string& path);

[[nodiscard]] CmdResult cmd_file_open(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
