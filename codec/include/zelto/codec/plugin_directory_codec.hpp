#pragma once
// Plugins listed by a plugin directory server, as `plugin.directory.list` and
// `plugin.directory.publish` return them, and the comparison of plugin version texts.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/codec/result_record.hpp"

namespace zelto {

struct DirectoryEntry {
    std::string id;
    std::string name;
    std::string version;
    std::string description;
    std::string author;
    std::uint32_t api = 0;
    std::string access;
    std::vector<std::string> commands;
    bool widget = false;
    std::uint64_t bytes = 0;
    std::string sha256;
    std::uint64_t published = 0;
    std::vector<std::string> versions;
};

ZELTO_CODEC_WRITE_ONLY(DirectoryEntry);

// An installed plugin as the listing compares it: its id and version text.
struct InstalledVersion {
    std::string id;
    std::string version;
};

// All thirteen keys, always present.
Json json_ser_directory_entry_e(const DirectoryEntry& e);
// One element of `plugins`: the entry with `installed` (the first installed plugin of the same id,
// or null) and `update` (the entry's version is newer than the installed one).
Json plugin_directory_list_entry(const DirectoryEntry& e, const std::vector<InstalledVersion>& installed);

// Versions of 1 to 32 bytes, 1 to 4 dot-separated decimal numbers, missing parts counting as 0,
// compared part by part; none when either text is not a version.
std::optional<std::strong_ordering> plugin_version_cmp(std::string_view a, std::string_view b);

}  // namespace zelto
