#pragma once
// The network link the program builds once and hands to the engine: a map of sessions (hosted hubs
// and guest threads), each with its own inbox, and the link's own inbox for request answers.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "zelto/collab_net/guest/guest_records.hpp"
#include "zelto/collab_net/inbox.hpp"
#include "zelto/collab_net/link/guest_handle.hpp"
#include "zelto/collab_net/ip_address.hpp"
#include "zelto/collab_net/link/network_link.hpp"
#include "zelto/collab_net/link/server_requests.hpp"
#include "zelto/net/net_limits.hpp"

namespace zelto {

struct HubDoc;

inline constexpr std::string_view kNoLanAddress =
    "this machine has no local network address (connect to a network, or share on this machine only)";
// Only a link made without its network functions (as some tests make one) says these; the programs
// make theirs with `net_link_network_seams`, which fills every one.
inline constexpr std::string_view kPublishUnavailable = "this network link was made without publishing";
// How long the link waits for its threads together when it goes before it warns about each still running.
inline constexpr std::chrono::milliseconds kLinkStopWait{2000};

// Fills the bytes from the system's secure random source, or says why it can't.
using SecureRandom = std::function<std::expected<void, NetError>(std::span<std::uint8_t>)>;
std::expected<void, NetError> system_secure_random(std::span<std::uint8_t> out);

// The body of a publish thread: uploads the document, then stays on as the new file's session.
using PublishRun = std::function<void(GuestConfig config, ServerAddress server, std::string name,
                                      std::optional<std::string> key, std::shared_ptr<const Document> doc, bool share)>;

struct NetLinkSeams {
    ManageOps manage;
    PublishRun publish;
    // Opens a guest's connection; empty: plain TCP only.
    GuestConnector connect;
    CodeResolver resolve;
    SecureRandom random = system_secure_random;
    // The machine's local network address; empty: asked of the system.
    std::function<std::optional<IpAddress>()> lan_address;
    // Every guest configuration passes through it; the limits are put back afterwards.
    std::function<GuestConfig(GuestConfig)> guest_config_hook;
    // The install's signing step, asked for when a guest joins (so a key is made only by joining);
    // empty, or none given: guests are known by their names alone.
    std::function<std::shared_ptr<const IdentitySigner>()> identity;
    NetLogWarn warn;
    // What a hosted session's hub says (refusals, floods, shedding, disconnects; never a token), with
    // its log target.
    NetLogWarn hub_log;
    // Its refusals, shedding, cuts and failures, at warning level; empty: they go to `hub_log` too.
    NetLogWarn hub_warn;
};

// The machine's address on its local network, by connecting a UDP socket (no packet goes out).
std::optional<IpAddress> lan_address();
// The same with the probe given: the local address a socket connected to that target would use.
std::optional<IpAddress> lan_address_with(const std::function<std::optional<IpAddress>(const SocketAddress&)>& probe);
bool lan_address_usable(const IpAddress& ip);

// File id and token of a hosted session: 16 hex digits and 22 base64url characters, or "local" and
// "local-" with 11 hex digits of 44 random bits.
struct HostIds {
    std::string file;
    std::string token;
};
std::expected<HostIds, NetError> host_ids(bool local_share, const SecureRandom& random);

// The session's numbers, members, names and key persons as a host's copy had them, into a new hub.
void hub_take_up(HubDoc& hub, const HostResume& resume);

class NetLink final : public NetworkLink {
public:
    explicit NetLink(RepaintWaker waker, NetLinkSeams seams = {});
    ~NetLink() override;
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    const net::NetLimits& limits() const { return limits_; }

    bool is_available() const override { return true; }
    std::expected<SessionInfo, NetError> host(std::uint64_t session, HostOptions options) override;
    std::expected<void, NetError> join(std::uint64_t session, const std::string& link,
                                          const std::string& user_name) override;
    std::expected<void, NetError> join_with(std::uint64_t session, const std::string& link,
                                               const std::string& user_name, std::optional<ResumePoint> resume) override;
    std::expected<void, NetError> join_as(std::uint64_t session, const std::string& link, const std::string& user_name,
                                          std::optional<ResumePoint> resume, std::optional<MemberProof> member) override;
    std::expected<void, NetError> publish(std::uint64_t session, PublishOptions options) override;
    std::expected<PublishedFile, NetError> publish_library(LibraryUploadRequest upload) override;
    std::expected<manage::LibraryAnswer, NetError> library_request(const std::string& link,
                                                                      const manage::LibraryRequest& request) override;
    void team_libraries(std::vector<TeamLibraryJob> jobs) override;
    std::expected<manage::PluginAnswer, NetError> plugin_directory_request(
        const std::string& server, const manage::PluginRequest& request) override;
    OwnerOutcome manage_own_file(const std::string& server, const std::string& file, const std::string& owner_token,
                                 std::optional<manage::AdminRequest> action) override;
    LinksOutcome link_request(const std::string& server, const std::string& file, const std::string& owner_token,
                              std::vector<std::string> revoke, bool make_links) override;
    ServerResponse request(ServerRequest request) override;
    void request_async(std::uint64_t request_id, ServerRequest request) override;
    void close_session(std::uint64_t session) override;
    void send_presence(std::uint64_t session, const PeerPresence& presence) override;
    void send(std::uint64_t session, ClientMessage message) override;
    std::vector<std::pair<std::uint64_t, NetEvent>> poll_events() override;
    std::optional<std::chrono::steady_clock::time_point> heard_at(std::uint64_t session) const override;

    GuestConfig build_guest_config(ServerAddress server, std::string file, std::string token,
                                   std::optional<std::string> code, std::string user_name) const;

    struct Slot;

private:
    std::expected<void, NetError> start_guest(std::uint64_t session, GuestConfig config,
                                                 std::function<void(GuestConfig)> body, const char* thread_name);
    void put(std::uint64_t session, std::unique_ptr<Slot> slot);
    // How a retired host's hub stops: at once, before the call returns (a host replaced under its id, the link
    // going), or beside the caller, joined as the link goes (a session its owner closed).
    enum class HubStop { wait, beside };
    void retire(std::unique_ptr<Slot> slot, HubStop stop = HubStop::wait);
    // Ends every session in ascending id, as the link goes.
    void link_stop_sessions();
    // Starts a background thread the link joins once it has finished, or when the link goes.
    [[nodiscard]] std::expected<void, NetError> start_background(std::function<void()> body, const char* name);

    net::NetLimits limits_ = net::NetLimits::hub_profile();
    RepaintWaker waker_;
    NetLinkSeams seams_;
    std::map<std::uint64_t, std::unique_ptr<Slot>> sessions_;
    InboxHandle link_inbox_;
    std::shared_ptr<std::atomic<bool>> library_fetch_busy_ = std::make_shared<std::atomic<bool>>(false);
    // The strands of the joined sessions; it goes after every session's thread is joined.
    std::shared_ptr<GuestClientContext> client_;
    // Threads of ended sessions and of requests, joined once finished or when the link goes.
    std::vector<OwnedThread> finishing_;
};

}  // namespace zelto
