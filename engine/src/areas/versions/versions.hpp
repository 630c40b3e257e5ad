#pragma once
// A tab's version history: adding a version or an automatic checkpoint, naming a version by the
// command's arguments, its JSON form and its document. The version commands and the branch merge
// (a checkpoint before it replaces the main file's design) share these.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

inline constexpr std::size_t kVersionsMax = 100;
inline constexpr std::size_t kAutosavesMax = 20;
inline constexpr std::size_t kVersionNameChars = 200;
inline constexpr std::size_t kVersionDescriptionChars = 2000;
// The undo label of a restore (its command's title).
inline constexpr std::string_view kVersionRestoreLabel = "Restore version";

// The moment a version is made: its id is formed from the milliseconds, its time is the seconds.
struct VersionClock {
    std::uint64_t unix_ms = 0;
    std::uint64_t unix_secs = 0;
};
// The system clock's milliseconds and the engine's clock's seconds (0 before 1970).
VersionClock version_clock_now(const Engine& e);

// The milliseconds in lower-case hexadecimal, counted up while another version has that id.
std::string version_new_id(const std::vector<VersionEntry>& versions, std::uint64_t unix_ms);

// {id, index, name, description, time, auto?}.
Json version_json(const VersionEntry& v, std::size_t index);

// Adds a version of the tab's committed design, pruning at most one autosave to make room; none
// when the history stays full. Marks the list changed.
std::optional<Json> version_add(DocTab& tab, std::string_view name, std::string_view description, bool automatic,
                                VersionClock clock);

// Whether the design is the one the tab last added as a version or restored, by identity or by
// content.
bool version_design_is_versioned(const DocTab& tab, const DocPtr& design);

// Keeps the design as an autosave unless it is a branch tab or the design is the one last versioned;
// a full history skips it silently.
void version_checkpoint(DocTab& tab, VersionClock clock);

// The version the arguments name: `id` (exact text) wins over `index`.
[[nodiscard]] std::expected<std::size_t, CmdError> version_resolve(std::string_view cmd,
                                                                   const std::vector<VersionEntry>& versions,
                                                                   const Json& args);

// The version's design: a loaded one as it is, a stored one read from its file's text each time.
[[nodiscard]] std::expected<DocPtr, CmdError> version_snapshot_document(const VersionEntry& v);

}  // namespace zelto
