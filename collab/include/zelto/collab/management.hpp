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
using AdminRequest = std::variant<admin::Publish, admin::Operator1, admin::Links, admin::CreateLink, admin::Revoke,
                                  admin::Remove, admin::Rename, admin::Operator7, admin::Operator8, admin::Operator9,
                                  admin::Operator10, admin::Operator11, admin::JoinCode, admin::CheckFiles,
                                  admin::PublishSaved>;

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
using ServerAnswer =
    std::variant<answer::Ready, answer::Published, answer::Files, answer::Links, answer::Link, answer::Done,
                 answer::Failed, answer::Hosted, answer::Listing, answer::Reports, answer::Blocked, answer::Code,
                 answer::Owned>;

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
using LibraryRequest = std::variant<library::Fetch, library::Publish, library::GetUsage>;
using LibraryAnswer = std::variant<library::Ready, library::Library, library::Unchanged, library::Empty,
                                   library::Published, library::Usage, library::Failed>;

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
using PluginRequest = std::variant<plugins::List, plugins::Fetch, plugins::Publish, plugins::Unpublish>;
using PluginAnswer = std::variant<plugins::Ready, plugins::Listed, plugins::Bundle, plugins::Published,
                                  plugins::Removed, plugins::Failed>;

}  // namespace manage
}  // namespace zelto
