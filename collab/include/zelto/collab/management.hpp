#pragma once
// The requests and answers of the management connections (publishing and owning files, share links,
// join codes, team libraries, the plugin directory), fields in their wire order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/codec/change_codec.hpp"
#include "zelto/codec/plugin_directory_codec.hpp"

namespace zelto {

// What a share link, and a client that joined with it, may do.
enum class Access : std::uint8_t { edit = 0, view = 1 };

// Their own namespace keeps the wire's records apart from the engine's and the app's views of them.
namespace manage {

// Each family of requests and answers below is one table, a row each: X(type, wire index, name in the logs, how
// the name prints, fields in the wire's order). The variant, the wire index, the field lists and the names are all
// made from it (collab-net/src/wire/); the variant's order is the rows' and the wire's index is the written one,
// never the row's place. How the name prints: `record` as Name { field: value } (or Name, without fields),
// `wraps` as Name(value) for one unnamed value. The fields are the walkers' (wire_fields.hpp): `x.field`, and
// `trailing(x.field)` for one added at the end of the last record that an older peer leaves out.
template <class, class... T>
struct TableVariant {
    using type = std::variant<T...>;
};
#define ZELTO_MANAGE_ALTERNATIVE(T, ...) , T
#define ZELTO_MANAGE_VARIANT(TABLE) typename TableVariant<void TABLE(ZELTO_MANAGE_ALTERNATIVE)>::type

struct FileInfo {
    std::string id;
    std::string name;
    std::uint64_t created = 0;
    std::uint64_t updated = 0;
    std::uint64_t seq = 0;
    std::uint64_t bytes = 0;
    std::uint32_t people = 0;
    friend bool operator==(const FileInfo&, const FileInfo&) = default;
};
struct LinkInfo {
    std::string id;
    std::string file;
    Access access = Access::edit;
    std::string label;
    std::uint64_t created = 0;
    friend bool operator==(const LinkInfo&, const LinkInfo&) = default;
};
struct NewLink {
    LinkInfo link;
    std::string token;  // shown only in this answer
    friend bool operator==(const NewLink&, const NewLink&) = default;
};
struct FileRow {
    FileInfo info;
    std::uint64_t opened = 0;
    std::optional<std::uint64_t> expires;
    bool open = false;
    std::string ip;
    std::uint32_t reports = 0;
    friend bool operator==(const FileRow&, const FileRow&) = default;
};
struct ReportInfo {
    std::uint64_t at = 0;
    std::string file;
    std::string name;
    std::string link;
    std::string ip;
    std::string reason;
    friend bool operator==(const ReportInfo&, const ReportInfo&) = default;
};
struct OwnedFile {
    std::string name;
    std::vector<std::string> links;
    std::optional<std::uint64_t> expires;
    friend bool operator==(const OwnedFile&, const OwnedFile&) = default;
};
struct HostInfo {
    bool open = false;
    std::string operator_name;  // "Hosted by {}"
    std::string terms;
    std::uint64_t idle_secs = 0;
    std::uint64_t max_file_mb = 0;
    std::optional<std::uint64_t> expires;
    friend bool operator==(const HostInfo&, const HostInfo&) = default;
};
struct LibraryUsage {
    std::string file;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> components;  // component id, instances
    friend bool operator==(const LibraryUsage&, const LibraryUsage&) = default;
};
struct FileUsage {
    LibraryUsage usage;
    std::uint64_t updated = 0;
    friend bool operator==(const FileUsage&, const FileUsage&) = default;
};
// A plugin as a directory lists it, the same record the plugin commands write.
using PluginEntry = DirectoryEntry;

// ---- file management and publishing requests
namespace admin {
struct Publish {
    std::string name;
    std::vector<ChangeOp> changes;
};
struct Operator1 {};
struct Links {
    std::string file;
};
struct CreateLink {
    std::string file;
    Access access = Access::view;
    std::string label;
};
struct Revoke {
    std::string file;
    std::string link;
};
struct Remove {
    std::string file;
};
struct Rename {
    std::string file;
    std::string name;
};
// Requests of a server's operator: decoded when met, never sent by the app.
struct Operator7 {};
struct Operator8 {};
struct Operator9 {
    std::string value;
};
struct Operator10 {
    std::string value;
};
struct Operator11 {};
struct JoinCode {
    std::string file;
    std::string link;
};
struct CheckFiles {
    std::vector<std::pair<std::string, std::string>> files;  // file id, owner token
};
// A publish carrying the file as the app saves it: a ninth of the changes' bytes for a large file.
// An older server can't read it and refuses it; the app then sends `Publish`.
struct PublishSaved {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
}  // namespace admin
#define ZELTO_MANAGE_ADMIN_REQUESTS(X)                                      \
    X(admin::Publish, 0, "Publish", record, x.name, x.changes)              \
    X(admin::Operator1, 1, "Operator1", record)                             \
    X(admin::Links, 2, "Links", record, x.file)                             \
    X(admin::CreateLink, 3, "CreateLink", record, x.file, x.access, x.label) \
    X(admin::Revoke, 4, "Revoke", record, x.file, x.link)                   \
    X(admin::Remove, 5, "Remove", record, x.file)                           \
    X(admin::Rename, 6, "Rename", record, x.file, x.name)                   \
    X(admin::Operator7, 7, "Operator7", record)                             \
    X(admin::Operator8, 8, "Operator8", record)                             \
    X(admin::Operator9, 9, "Operator9", wraps, x.value)                     \
    X(admin::Operator10, 10, "Operator10", wraps, x.value)                  \
    X(admin::Operator11, 11, "Operator11", record)                          \
    X(admin::JoinCode, 12, "JoinCode", record, x.file, x.link)              \
    X(admin::CheckFiles, 13, "CheckFiles", record, x.files)                 \
    X(admin::PublishSaved, 14, "PublishSaved", record, x.name, x.bytes)
using AdminRequest = ZELTO_MANAGE_VARIANT(ZELTO_MANAGE_ADMIN_REQUESTS);

namespace answer {
struct Ready {};
struct Published {
    FileInfo file;
    NewLink edit;
    NewLink view;
};
struct Files {
    std::vector<FileInfo> files;
};
struct Links {
    std::vector<LinkInfo> links;
};
struct Link {
    NewLink link;
};
struct Done {};
// What went wrong in a word a client can test, beside the sentence: sent only to a client whose hello
// speaks kFailedCodesFeature (an older one would take the field for bytes after the message).
inline constexpr std::string_view kFailedCodesFeature = "codes";
inline constexpr std::uint32_t kFailedNoSuchLink = 1;
struct Failed {
    std::string reason;
    std::optional<std::uint32_t> code{};
};
struct Hosted {
    FileInfo file;
    NewLink edit;
    NewLink view;
    std::string owner;  // shown once
    std::optional<std::uint64_t> expires;
};
struct Listing {
    std::vector<FileRow> rows;
};
struct Reports {
    std::vector<ReportInfo> reports;
};
struct Blocked {
    std::vector<std::string> entries;
};
struct Code {
    std::string code;
    // When the code stops admitting anyone, seconds since 1970; none: until its link is revoked (and
    // from a server too old to say).
    std::optional<std::uint64_t> expires{};
};
struct Owned {
    std::vector<std::optional<OwnedFile>> files;
};
}  // namespace answer
#define ZELTO_MANAGE_SERVER_ANSWERS(X)                                                  \
    X(answer::Ready, 0, "Ready", record)                                                \
    X(answer::Published, 1, "Published", record, x.file, x.edit, x.view)                \
    X(answer::Files, 2, "Files", wraps, x.files)                                        \
    X(answer::Links, 3, "Links", wraps, x.links)                                        \
    X(answer::Link, 4, "Link", wraps, x.link)                                           \
    X(answer::Done, 5, "Done", record)                                                  \
    X(answer::Failed, 6, "Failed", record, x.reason, trailing(x.code))                  \
    X(answer::Hosted, 7, "Hosted", record, x.file, x.edit, x.view, x.owner, x.expires)  \
    X(answer::Listing, 8, "Listing", wraps, x.rows)                                     \
    X(answer::Reports, 9, "Reports", wraps, x.reports)                                  \
    X(answer::Blocked, 10, "Blocked", wraps, x.entries)                                 \
    X(answer::Code, 11, "Code", record, x.code, trailing(x.expires))                    \
    X(answer::Owned, 12, "Owned", wraps, x.files)
using ServerAnswer = ZELTO_MANAGE_VARIANT(ZELTO_MANAGE_SERVER_ANSWERS);

// ---- team libraries
namespace library {
struct Fetch {
    std::optional<std::uint64_t> have;
    std::optional<LibraryUsage> usage;
};
struct Publish {
    std::vector<std::uint8_t> archive;
};
struct GetUsage {};

struct Ready {
    Access access = Access::edit;
};
struct Library {
    std::uint64_t version = 0;
    std::vector<std::uint8_t> archive;
};
struct Unchanged {
    std::uint64_t version = 0;
};
struct Empty {};
struct Published {
    std::uint64_t version = 0;
};
struct Usage {
    std::vector<FileUsage> files;
};
struct Failed {
    std::string reason;
};
}  // namespace library
#define ZELTO_MANAGE_LIBRARY_REQUESTS(X)                      \
    X(library::Fetch, 0, "Fetch", record, x.have, x.usage)    \
    X(library::Publish, 1, "Publish", record, x.archive)      \
    X(library::GetUsage, 2, "GetUsage", record)
#define ZELTO_MANAGE_LIBRARY_ANSWERS(X)                                \
    X(library::Ready, 0, "Ready", record, x.access)                    \
    X(library::Library, 1, "Library", record, x.version, x.archive)    \
    X(library::Unchanged, 2, "Unchanged", record, x.version)           \
    X(library::Empty, 3, "Empty", record)                              \
    X(library::Published, 4, "Published", record, x.version)           \
    X(library::Usage, 5, "Usage", wraps, x.files)                      \
    X(library::Failed, 6, "Failed", record, x.reason)
using LibraryRequest = ZELTO_MANAGE_VARIANT(ZELTO_MANAGE_LIBRARY_REQUESTS);
using LibraryAnswer = ZELTO_MANAGE_VARIANT(ZELTO_MANAGE_LIBRARY_ANSWERS);

// ---- plugin directory
namespace plugins {
struct List {
    std::string query;
};
struct Fetch {
    std::string id;
    std::optional<std::string> version;
};
struct Publish {
    std::vector<std::uint8_t> bundle;
};
struct Unpublish {
    std::string id;
    std::optional<std::string> version;
};

struct Ready {
    bool publisher = false;
};
struct Listed {
    std::vector<PluginEntry> entries;
};
struct Bundle {
    PluginEntry entry;
    std::vector<std::uint8_t> bundle;
};
struct Published {
    PluginEntry entry;
};
struct Removed {
    std::vector<std::string> versions;
};
struct Failed {
    std::string reason;
};
}  // namespace plugins
#define ZELTO_MANAGE_PLUGIN_REQUESTS(X)                         \
    X(plugins::List, 0, "List", record, x.query)                \
    X(plugins::Fetch, 1, "Fetch", record, x.id, x.version)      \
    X(plugins::Publish, 2, "Publish", record, x.bundle)         \
    X(plugins::Unpublish, 3, "Unpublish", record, x.id, x.version)
#define ZELTO_MANAGE_PLUGIN_ANSWERS(X)                          \
    X(plugins::Ready, 0, "Ready", record, x.publisher)          \
    X(plugins::Listed, 1, "List", wraps, x.entries)             \
    X(plugins::Bundle, 2, "Bundle", record, x.entry, x.bundle)  \
    X(plugins::Published, 3, "Published", wraps, x.entry)       \
    X(plugins::Removed, 4, "Removed", wraps, x.versions)        \
    X(plugins::Failed, 5, "Failed", record, x.reason)
using PluginRequest = ZELTO_MANAGE_VARIANT(ZELTO_MANAGE_PLUGIN_REQUESTS);
using PluginAnswer = ZELTO_MANAGE_VARIANT(ZELTO_MANAGE_PLUGIN_ANSWERS);

// Every table, for what is made alike from each row.
#define ZELTO_MANAGE_TABLES(F)         \
    F(ZELTO_MANAGE_ADMIN_REQUESTS)     \
    F(ZELTO_MANAGE_SERVER_ANSWERS)     \
    F(ZELTO_MANAGE_LIBRARY_REQUESTS)   \
    F(ZELTO_MANAGE_LIBRARY_ANSWERS)    \
    F(ZELTO_MANAGE_PLUGIN_REQUESTS)    \
    F(ZELTO_MANAGE_PLUGIN_ANSWERS)

}  // namespace manage
}  // namespace zelto
