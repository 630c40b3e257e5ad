#pragma once
// The process-wide font database: discovery of installed font files, lazy loading by family.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <shared_mutex>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/text/font_face.hpp"

namespace zelto {

// A face found by a scan but not loaded yet.
struct FaceSlot {
    std::filesystem::path path;
    std::string style;
    std::uint32_t face_index = 0;
    friend bool operator==(const FaceSlot&, const FaceSlot&) = default;
};

struct PendingFamily {
    std::string display_name;
    std::vector<FaceSlot> slots;
};

struct FamilyEntry {
    std::string display_name;
    std::vector<std::size_t> faces;  // positions in FontDb::faces
};

using FoundFamilies = std::map<std::string, PendingFamily>;

struct FontDb {
    std::vector<SharedFace> faces;
    std::map<std::string, FamilyEntry> families;
    std::map<std::string, PendingFamily> pending;
    bool system_fonts_scanned = false;
    // The faces whose file names say they draw the interface's scripts (CJK and others) are merged:
    // set before the whole look ends.
    bool script_faces_scanned = false;
    // Shared for listing, exclusive whenever faces may be loaded.
    mutable std::shared_mutex mutex;
};

// The process-wide database, created empty on first use.
FontDb& text_font_db();

// Scans the system font folders once per process and merges what it found into pending: the files
// named for the interface's scripts first (then `script_faces_known` is called, on the scanning thread),
// the rest after. A scan stopped through `stop` merges no more, and a later call scans again.
void text_fonts_scan_system(const std::stop_token& stop = {}, const std::function<void()>& script_faces_known = {});
// Scans the given folders into db as the system scan does (for callers with their own folder list).
// False when stopped: only the script faces may have been merged then.
bool text_fonts_scan_folders(FontDb& db, const std::vector<std::filesystem::path>& folders,
                             const std::stop_token& stop = {}, const std::function<void()>& script_faces_known = {});
// Whether a font file's name says it is one of the usual faces for CJK, Arabic, Hebrew, Devanagari or Thai.
bool text_font_file_for_scripts(const std::filesystem::path& file);
// The system font folders of this machine, in scan order.
std::vector<std::filesystem::path> text_system_font_folders();
// True when the value of ZELTO_NO_SYSTEM_FONTS switches the scan off.
bool text_system_fonts_disabled(const char* value);
// True when this process's ZELTO_NO_SYSTEM_FONTS switches the scan off.
bool text_system_fonts_off();

void text_fonts_scan_folder(const std::filesystem::path& folder, std::uint32_t depth, FoundFamilies& found,
                            const std::stop_token& stop = {});

std::optional<FontFace> text_face_load(FontBytes bytes, std::uint32_t face_index, std::string style);
// Loads the pending faces of one family: all of them, or the best one for a style. Caller holds the write lock.
void text_family_load(FontDb& db, std::string_view family, std::optional<std::string_view> style);
SharedFace text_db_add_face(FontDb& db, FontFace face);

// Reads exactly [offset, offset + length) of an open file into the same offsets of buf.
bool text_file_read_range(std::FILE* file, std::span<std::uint8_t> buf, std::uint64_t offset, std::uint64_t length);

// Full Unicode lower-casing (root locale) of UTF-8 text.
std::string text_lower(std::string_view s);

}  // namespace zelto
