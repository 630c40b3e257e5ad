#pragma once
// Stand-ins for the libraries until they are built: the engine's library cache answers every library
// with an error (unless a test filled it) and its reader and team-library refresh do nothing; the
// loaded libraries and their published variables are read from that cache; the link helpers and the
// publish candidates are worked out here; the library commands are looked for in the catalogue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"

namespace zelto {
class Engine;
}

namespace zelto::shell {

// What the library cache holds for a path or link: nothing yet, a read library or the error of the last
// read. The generation changes with every new outcome, so a listing never takes a new record at a
// reused address for the old one.
struct LibraryCacheEntry {
    std::variant<std::monostate, std::shared_ptr<const PublishedLibrary>, std::string> value;
    std::uint64_t generation = 0;
};

LibraryCacheEntry library_cache_lookup_stand_in(const Engine& engine, std::string_view path);

// Puts read libraries into the stand-in cache of one engine while it lives, so that tests see them
// loaded; every other path still answers with the error.
class LibraryCacheStandInFill {
public:
    explicit LibraryCacheStandInFill(const Engine& engine);
    ~LibraryCacheStandInFill();
    LibraryCacheStandInFill(const LibraryCacheStandInFill&) = delete;
    LibraryCacheStandInFill& operator=(const LibraryCacheStandInFill&) = delete;
    void put(std::string path, std::shared_ptr<const PublishedLibrary> library);

private:
    const Engine* engine_;
};

// A library the cache holds loaded: the path it was read from, its manifest and its document.
struct LoadedLibrary {
    std::string path;
    std::shared_ptr<const PublishedLibrary> library;
};
// The document's enabled libraries that the cache holds loaded under their path and key, in the
// document's order.
std::vector<LoadedLibrary> libraries_loaded_stand_in(const Engine& engine, const Document& doc);
// The ids of the library document's variables that its manifest publishes, in the document's order.
std::vector<std::string> lib_published_variables_stand_in(const PublishedLibrary& library);
void library_read_stand_in(Engine& engine, std::string_view path);
void library_refresh_team_stand_in(Engine& engine);
// The file's own server link with edit access: none without live sessions.
std::optional<std::string> library_active_edit_link_stand_in(const Engine& engine);
// Whether a server request of the command is waiting: never without live sessions.
bool library_request_pending_stand_in(const Engine& engine, std::string_view command);

// A text beginning with "zelto://", "ws://" or "wss://", ASCII case ignored.
bool lib_is_server_link_stand_in(std::string_view path);
// The value after the first "token=" (up to the next "&") shown as "…".
std::string lib_mask_link_token_stand_in(std::string_view link);

struct PublishCandidates {
    std::vector<NodeId> components;
    std::vector<std::string> styles;
    std::vector<std::string> collections;
    bool empty() const { return components.empty() && styles.empty() && collections.empty(); }
};
// Components and sets that are their own asset root (not inside an instance, another component or set,
// or the library store) in id order; the styles and collections that are not library copies.
PublishCandidates lib_publishable_assets_stand_in(const Document& doc);
// The candidates less names beginning with "." or "_" and less what the last library kept unpublished
// under a name without that mark.
PublishCandidates lib_default_publish_selection_stand_in(const Document& doc, const PublishedLibrary* last);

// Whether the catalogue lacks the library command or its handler; the caller then says "Libraries are not available in
// this build yet" and runs nothing.
bool library_command_missing_stand_in(std::string_view id);

}  // namespace zelto::shell
