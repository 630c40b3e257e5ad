#pragma once
// Export jobs: one file per export setting of each layer, each with a relative file name that is
// safe on disk and unique (ignoring case) within its list.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/engine/export_jobs.hpp"

namespace zelto {

inline constexpr std::size_t kExportJobsMax = 1000;
inline constexpr std::size_t kExportNameChars = 200;
inline constexpr std::size_t kExportNameParts = 32;
// Bytes of one file or folder name on the file systems exports write to.
inline constexpr std::size_t kFileNameBytesMax = 255;

// A layer found to hand over as files, with the settings to export it by.
struct ExportAsset {
    NodeId id = 0;
    std::vector<ExportSetting> exports;
};

// The first `max_chars` characters, control characters, '"' and / \ : * ? < > | made "_".
std::string file_name_sanitize(std::string_view text, std::size_t max_chars);
// The layer name as a safe relative path without suffix or extension: its "/" parts sanitised,
// trimmed, trailing dots removed, empty ones dropped, at most 32 kept; "Untitled" when none is left.
std::string file_export_base_name(std::string_view layer_name);
// The same over assets: each asset's current layer name and its own settings.
std::vector<ExportJob> file_export_names(const Document& doc, std::span<const ExportAsset> assets);

}  // namespace zelto
