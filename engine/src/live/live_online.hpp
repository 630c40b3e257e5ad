#pragma once
// The records of the user's online files that sessions and server commands keep in line: the
// sharing state of a file on a server, its name, and the sessions open on it.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/net_link.hpp"
#include "zelto/engine/prefs.hpp"

namespace zelto {

class Engine;

inline constexpr std::size_t kOnlineFilesKept = 200;

// The one record of that file (on that server, when given); the two lookup errors otherwise.
[[nodiscard]] std::expected<std::size_t, CmdError> live_online_file_find(std::string_view command,
                                                                        const std::vector<OnlineFile>& list,
                                                                        std::string_view file,
                                                                        const std::optional<std::string>& server);
// The record of that file on that server, if any.
OnlineFile* live_online_record(Engine& e, std::string_view server, std::string_view file);
// The list cut to the records it keeps.
void live_online_keep_limit(Engine& e);
// Asks each server of the list, once, what became of its files (state, expiry, name, live links) and
// keeps the problems of the servers that didn't say; a run without the answers yet ends waiting.
[[nodiscard]] std::expected<void, CmdError> live_online_refresh(Engine& e);
// The problems of the last refresh, by server: [{server, host, state, reason}].
Json live_online_problem_json(const Engine& e);
// The links (none: not shared) onto every session on that file and server and onto its record.
void live_online_set_shared(Engine& e, std::string_view server, std::string_view file,
                            const std::optional<SharedLinks>& links);
// A link the server revoked leaves every session on that file and server and its record: the
// published links, the share's and the record's (its edit link, which the owner joins by, stays).
void live_online_link_revoked(Engine& e, std::string_view server, std::string_view file, std::string_view id);
// The same for the tab's session, found through its endpoint; only its own share without one.
void live_record_share_links(Engine& e, std::optional<std::uint64_t> tab, const std::optional<SharedLinks>& links);
// The record of a file published without the server's key (it carries the owner token), first in
// the list in place of an older one of the same file; nothing without a token.
void live_online_record_published(Engine& e, const LiveSession& s, const PublishedFile& file, std::uint64_t now);
// Renames the record (with a name) or removes it (without).
void live_online_rename_or_remove(Engine& e, std::string_view server, std::string_view file,
                                  const std::optional<std::string>& name);
// The document of every open session on that file and server takes the file's new name.
void live_online_rename_sessions(Engine& e, std::string_view server, std::string_view file, std::string_view name);
// Closes and removes every session on that file and server.
void live_online_close_sessions(Engine& e, std::string_view server, std::string_view file);

// The address as people read it: no query, no scheme, no trailing "/".
std::string live_server_display(std::string_view address);
// The first session, by id, that is connecting, live or reconnecting on the record's file.
const LiveSession* live_online_session_for_file(const Engine& e, const OnlineFile& f);
// Joins the recorded file as its owner and moves its record to the front; the new session's id.
// `from` is the tab the command ran on: a session it was in ends.
[[nodiscard]] std::expected<std::uint64_t, CmdError> live_online_open_at(Engine& e, std::optional<std::uint64_t> from,
                                                                        std::string_view command, std::size_t index,
                                                                        std::optional<ResumePoint> resume);

inline constexpr std::size_t kJoinedFilesKept = 50;

// A guest's session whose file has come: the file kept first among the joined files, by the invite
// with its token the session came in by (a file of one's own online files is not).
void live_joined_keep(Engine& e, const LiveSession& s);
// The joined record of that session's file takes the name the file has now.
void live_joined_rename(Engine& e, const LiveSession& s, std::string_view name);
// The joined file of that id (on that server, when given).
[[nodiscard]] std::optional<std::size_t> live_joined_find(const Engine& e, std::string_view file,
                                                         const std::optional<std::string>& server);
// The first session that is connecting, live or reconnecting on the joined file.
const LiveSession* live_joined_session(const Engine& e, const JoinedFile& f);

}  // namespace zelto
