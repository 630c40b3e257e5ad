#pragma once
// The engine's one handle on the network: start and end sessions, pass them the user's messages and
// presence, ask servers one-off questions, and collect what happened since the last frame. No socket,
// TLS or WebSocket type shows here; the engine reaches it through zelto/engine/net_link.hpp.
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/collab/management.hpp"
#include "zelto/collab/messages.hpp"
#include "zelto/collab_net/net_event.hpp"
#include "zelto/document/document_fwd.hpp"

namespace zelto {

class HostJournal;

// Where a hosted session listens.
namespace bind_choice {
struct Local {};
struct Lan {};
struct Address {
    std::string ip;  // IPv4 or IPv6 text
};
}  // namespace bind_choice
using BindChoice = std::variant<bind_choice::Local, bind_choice::Lan, bind_choice::Address>;

struct HostOptions {
    std::string name;
    std::shared_ptr<const Document> document;
    std::optional<std::uint16_t> port;
    bool local_share = false;  // shared on the local network with a join code
    BindChoice bind = bind_choice::Local{};
    // Takes up this session again (its port unless another is asked for) rather than starting one.
    std::optional<HostResume> resume;
    // Where the hub writes each batch it accepts before confirming it; none keeps nothing.
    std::shared_ptr<HostJournal> journal{};
};

struct PublishOptions {
    std::string server;
    std::string name;
    std::string user_name;
    std::optional<std::string> key;
    std::shared_ptr<const Document> document;
    bool share = false;
};

struct LibraryUploadRequest {
    std::string server;
    std::string name;
    std::optional<std::string> key;
    std::shared_ptr<const Document> document;
};

struct TeamLibraryJob {
    std::string link;
    manage::LibraryRequest request;
};

// The point a guest rejoins from: the session and client of its last welcome and the last batch seen.
using ResumePoint = HelloRejoin;

namespace server_request {
struct PluginDirectory {
    manage::PluginRequest request;
    std::string server;
};
struct Library {
    manage::LibraryRequest request;
    std::string link;
};
struct LibraryUpload {
    LibraryUploadRequest upload;
};
struct Links {
    std::string server;
    std::string file;
    std::string owner_token;
    std::vector<std::string> revoke;
    bool make_links = false;
};
struct OwnerAction {
    std::string server;
    std::string file;
    std::string owner_token;
    std::optional<manage::AdminRequest> action;
};
}  // namespace server_request
using ServerRequest = std::variant<server_request::PluginDirectory, server_request::Library,
                                   server_request::LibraryUpload, server_request::Links, server_request::OwnerAction>;

using OwnerOutcome = std::expected<std::pair<manage::HostInfo, std::optional<manage::ServerAnswer>>, NetError>;
using LinksOutcome = std::expected<std::optional<std::pair<SharedLink, SharedLink>>, NetError>;

// Every operation runs on the engine's thread, one at a time. Apart from the blocking requests each
// returns at once; later news comes from `poll_events`. Session id 0 is never a session.
class NetworkLink {
public:
    virtual ~NetworkLink() = default;

    virtual bool is_available() const = 0;
    [[nodiscard]] virtual std::expected<SessionInfo, NetError> host(std::uint64_t session, HostOptions options) = 0;
    [[nodiscard]] virtual std::expected<void, NetError> join(std::uint64_t session, const std::string& link,
                                                                const std::string& user_name) = 0;
    [[nodiscard]] virtual std::expected<void, NetError> join_with(std::uint64_t session, const std::string& link,
                                                                     const std::string& user_name,
                                                                     std::optional<ResumePoint> resume) = 0;
    // A join from a tab whose person holds another place in the same file (`member`: that place and
    // its secret), so the host counts both as one person. A link without persons joins as `join_with`.
    [[nodiscard]] virtual std::expected<void, NetError> join_as(std::uint64_t session, const std::string& link,
                                                                   const std::string& user_name,
                                                                   std::optional<ResumePoint> resume,
                                                                   std::optional<MemberProof> member) {
        (void)member;
        return join_with(session, link, user_name, std::move(resume));
    }
    [[nodiscard]] virtual std::expected<void, NetError> publish(std::uint64_t session, PublishOptions options) = 0;
    [[nodiscard]] virtual std::expected<PublishedFile, NetError> publish_library(LibraryUploadRequest upload) = 0;
    [[nodiscard]] virtual std::expected<manage::LibraryAnswer, NetError> library_request(
        const std::string& link, const manage::LibraryRequest& request) = 0;
    virtual void team_libraries(std::vector<TeamLibraryJob> jobs) = 0;
    [[nodiscard]] virtual std::expected<manage::PluginAnswer, NetError> plugin_directory_request(
        const std::string& server, const manage::PluginRequest& request) = 0;
    [[nodiscard]] virtual OwnerOutcome manage_own_file(const std::string& server, const std::string& file,
                                                       const std::string& owner_token,
                                                       std::optional<manage::AdminRequest> action) = 0;
    [[nodiscard]] virtual LinksOutcome link_request(const std::string& server, const std::string& file,
                                                    const std::string& owner_token, std::vector<std::string> revoke,
                                                    bool make_links) = 0;
    [[nodiscard]] virtual ServerResponse request(ServerRequest request) = 0;
    virtual void request_async(std::uint64_t request_id, ServerRequest request) = 0;
    virtual void close_session(std::uint64_t session) = 0;
    virtual void send_presence(std::uint64_t session, const PeerPresence& presence) = 0;
    virtual void send(std::uint64_t session, ClientMessage message) = 0;
    [[nodiscard]] virtual std::vector<std::pair<std::uint64_t, NetEvent>> poll_events() = 0;
    // When a joined session last heard from its host, answers to its pings included; none for a hosted
    // session or before the host said anything.
    [[nodiscard]] virtual std::optional<std::chrono::steady_clock::time_point> heard_at(std::uint64_t session) const {
        (void)session;
        return std::nullopt;
    }
};

}  // namespace zelto
