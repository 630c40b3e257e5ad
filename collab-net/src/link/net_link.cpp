/*
 * Runs the live sessions of one app, each either a hub hosted here or a guest thread that talks to
 * a server. host, the join functions and publish build a Slot, and put files it in sessions_ under
 * its id. send and send_presence go to the slot's hub or its command channel, and poll_events
 * collects what the inboxes hold. A slot that is closed or replaced goes through retire, which
 * leaves threads that still run in finishing_; the destructor joins them.
 */
#include "zelto/collab_net/link/net_link.hpp"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <system_error>
#include <thread>

#include "zelto/base/base64.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/guest/guest_session.hpp"
#include "zelto/collab_net/hub/hub_server.hpp"

namespace zelto {

namespace {

// The eight per-session limits of the store for a hosted session.
HubLimits hosted_store_limits() {
    HubLimits l;
    l.max_value_size = 67'108'864;
    l.max_changes_per_batch = 500'000;
    l.max_layers = 5'000'000;
    l.max_clients = 256;
    l.max_name_chars = 64;
    l.max_history_batches = 10'000;
    l.max_history_changes = 1'000'000;
    // The size of the history has no limit of its own here, so the counts of batches and changes
    // above are what bound it.
    l.max_history_size = std::numeric_limits<std::uint64_t>::max();
    return l;
}

// What someone running a host needs to see without asking for more: every refusal, every connection
// shed or cut, every failure. Members coming and going are for the detailed log.
bool hub_line_warns(std::string_view line) {
    // Only the start of the line is compared, so the same words further on in a line don't make it
    // a warning.
    for (const std::string_view head : {"event=refused", "event=code_refused", "event=shed", "event=superseded",
                                        "event=journal_failed", "live session:"})
        if (line.starts_with(head)) return true;
    return false;
}

}  // namespace

// The session's numbers as the copy had them: guests that rejoin with them are readmitted as the
// members they were, and their batches the copy lacks are taken again.
void hub_take_up(HubDoc& hub, const HostResume& resume) {
    hub.session = resume.session;
    // A copy from before rejoin keys keeps the new one: its members had no secrets to show.
    if (!resume.rejoin_key.empty()) hub.rejoin_key = resume.rejoin_key;
    hub.seq = resume.seq;
    // The next number must lie above those of all known members, or a new guest would get the
    // number of one that may come back. With next_client 5 and members 3 and 7 it becomes 8.
    std::uint32_t top = std::max(hub.next_client, resume.next_client);
    for (const auto& [client, last] : resume.members) {
        hub.clients[client] = ClientRecord{{}, last};
        // The largest number is left out, since adding 1 to it would wrap to 0.
        if (client != std::numeric_limits<std::uint32_t>::max()) top = std::max(top, client + 1);
    }
    hub.next_client = top;
    // emplace keeps an entry that the hub already has under the same name, and the same goes for
    // the keys.
    for (const auto& [name, client] : resume.names) hub.names.emplace(name, client);
    for (const auto& [key, client] : resume.keys) hub.key_persons.emplace(key, client);
    // A client number forms the upper 32 bits of an id. With next_client 8 new ids start at 8 <<
    // 32 = 34359738368 or higher, above the ranges of clients 0 to 7. The braces widen the number
    // to 64 bits before the shift.
    hub.doc.doc.next_id = std::max(hub.doc.doc.next_id, std::uint64_t{hub.next_client} << 32);
    // Members' id spaces of this session stay theirs, as before the host went.
    if (resume.host_client != 0) hub.first_client = std::min(hub.first_client, resume.host_client);
}

// One session: its inbox and either a hub or a guest thread with its command channel.
struct NetLink::Slot {
    InboxHandle inbox;
    // Null for a guest session; the methods below tell a host from a guest by this pointer.
    std::unique_ptr<HubServer> hub;
    GuestHandle guest;
    // The session's welcomes handed to the app so far: each batch it sends says under which it was made.
    std::uint64_t welcomes_taken = 0;
};

std::expected<void, NetError> system_secure_random(std::span<std::uint8_t> out) {
    // getentropy takes at most 256 bytes a call.
    for (std::size_t at = 0; at < out.size(); at += 256) {
        // 600 bytes are filled in calls of 256, 256 and 88; an empty span succeeds without a call.
        const std::size_t n = std::min<std::size_t>(256, out.size() - at);
        if (::getentropy(out.data() + at, n) != 0)
            return std::unexpected(NetError{NetErrorKind::local, std::error_code(errno, std::system_category()).message()});
    }
    return {};
}

// A local share gets the fixed file name "local" and a short token. Otherwise the file is 16 hex
// digits from 8 random bytes, and the token comes from 16 more. A failing random source ends in an
// error, never in weaker ids.
std::expected<HostIds, NetError> host_ids(bool local_share, const SecureRandom& random) {
    const auto fail = [](const std::string& why) {
        return std::unexpected(NetError{NetErrorKind::local, fmt::format("no secure random numbers: {}", why)});
    };
    std::array<std::uint8_t, 8> id{};
    if (auto r = random(id); !r) return fail(r.error().text);
    if (local_share) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < id.size(); ++i) v |= std::uint64_t{id[i]} << (8 * i);
        // The lower 44 bits fill exactly 11 hex digits, 4 bits each, so the token has the same
        // length every time.
        return HostIds{"local", fmt::format("local-{:011x}", v & ((std::uint64_t{1} << 44) - 1))};
    }
    std::array<std::uint8_t, 16> tok{};
    if (auto r = random(tok); !r) return fail(r.error().text);
    HostIds ids;
    for (const auto b : id) ids.file += fmt::format("{:02x}", b);
    // Base64 in the form that links can carry: + and / become - and _, and the padding is cut. 16
    // bytes give 24 characters, of which 22 remain.
    for (const char c : base64_encode(tok)) {
        if (c == '=') break;
        ids.token += c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return ids;
}

NetLink::NetLink(RepaintWaker waker, NetLinkSeams seams)
    : waker_(std::move(waker)), seams_(std::move(seams)), link_inbox_(waker_) {
    // A seam left empty gets the system's own function, so later code calls random and lan_address
    // without a check.
    if (!seams_.random) seams_.random = system_secure_random;
    if (!seams_.lan_address) seams_.lan_address = [] { return zelto::lan_address(); };
    // One client context for every joined session's strand; without its thread each runs on its own.
    auto client = GuestClientContext::start();
    if (client)
        client_ = std::move(*client);
    else if (seams_.warn)
        seams_.warn("zelto_collab_net::link", fmt::format("sessions run each on a thread of its own: {}", client.error()));
}

NetLink::~NetLink() {
    // This has to come before the join, because retiring the sessions is what adds their threads
    // to finishing_.
    link_stop_sessions();
    // Rather than leaving threads detached, every thread the link started is joined here.
    owned_threads_join(finishing_, kLinkStopWait, seams_.warn);
}

void NetLink::link_stop_sessions() {
    // The ids are copied first, since erasing from sessions_ inside a loop over it would
    // invalidate the loop's iterator.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, slot] : sessions_) ids.push_back(id);
    for (const std::uint64_t id : ids) {
        auto it = sessions_.find(id);
        if (it == sessions_.end()) continue;
        auto slot = std::move(it->second);
        sessions_.erase(it);
        retire(std::move(slot));
    }
}

GuestConfig NetLink::build_guest_config(ServerAddress server, std::string file, std::string token,
                                        std::optional<std::string> code, std::string user_name) const {
    GuestConfig c;
    c.server = std::move(server);
    c.file = std::move(file);
    c.token = std::move(token);
    c.name = std::move(user_name);
    c.code = std::move(code);
    c.limits = limits_;
    c.connect_timeout = limits_.connect_timeout;
    c.backoff_base = std::chrono::milliseconds(500);
    c.backoff_max = std::chrono::seconds(10);
    c.max_attempts = 12;
    c.connect = seams_.connect;
    c.client = client_;
    c.resolve = seams_.resolve;
    c.log = seams_.hub_log;
    c.warn = seams_.hub_warn;
    if (seams_.identity) c.identity = seams_.identity();
    // The hook gets the finished config and may replace any part of it.
    if (seams_.guest_config_hook) c = seams_.guest_config_hook(std::move(c));
    // Set once more after the hook, so the link's own limits hold whatever the hook returned.
    // connect_timeout is a separate field and keeps the hook's value.
    c.limits = limits_;
    return c;
}

void NetLink::put(std::uint64_t session, std::unique_ptr<Slot> slot) {
    // For a new id this creates an empty entry, so old is null and nothing is retired.
    auto old = std::move(sessions_[session]);
    sessions_[session] = std::move(slot);
    if (old) retire(std::move(old));  // the older session under this id ends only once the new one runs
}

// Ends a slot that is already out of sessions_. With HubStop::wait a hub stops on the caller's
// thread, otherwise on a thread of its own. A guest is told to leave, and its thread is kept only
// if it still runs.
void NetLink::retire(std::unique_ptr<Slot> slot, HubStop stop) {
    if (slot->hub && stop == HubStop::wait) {
        slot->hub->stop();
    } else if (slot->hub) {
        // A host's stop waits until every guest has heard the end, which one that stopped reading takes its
        // linger to show: the link's caller, the window among them, goes on meanwhile. The link joins it as it
        // goes, so a host that quits still says goodbye.
        std::shared_ptr<HubServer> hub(std::move(slot->hub));
        // The hub is held by a shared pointer because the thread's function must be copyable, and
        // because the handler below still needs it when no thread could be started.
        try {
            finishing_.push_back(owned_thread_start([hub] { hub->stop(); }, "zelto-hub-stop"));
        } catch (const std::system_error&) {
            // Without a thread the caller waits for the stop after all, rather than leaving the
            // hub running.
            hub->stop();
        }
    } else if (auto running = guest_session_handle_drop(std::move(slot->guest))) {
        // A guest thread ends by itself on Leave; it is never waited for here.
        finishing_.push_back(std::move(*running));
    }
    // Collects the threads that have ended since the last call, so the list doesn't grow with
    // every session that was closed.
    owned_threads_reap(finishing_);
}

// Works through the address, the ids, the store, the host's own admission and the listening
// server, and files the slot only when all of them succeeded. On a failure sessions_ is unchanged,
// and an older session under this id is still there.
std::expected<SessionInfo, NetError> NetLink::host(std::uint64_t session, HostOptions options) {
    const auto fail = [](std::string text) { return std::unexpected(NetError{NetErrorKind::local, std::move(text)}); };
    if (!options.document) return fail("there is no document to host");
    IpAddress bind;
    if (std::holds_alternative<bind_choice::Local>(options.bind)) {
        bind = *parse_ip_address("127.0.0.1");
    } else if (std::holds_alternative<bind_choice::Lan>(options.bind)) {
        auto lan = seams_.lan_address();
        if (!lan) return fail(std::string(kNoLanAddress));
        bind = *lan;
    } else {
        const auto& text = std::get<bind_choice::Address>(options.bind).ip;
        auto ip = parse_ip_address(text);
        if (!ip) return fail(fmt::format("can't listen on {}: not an IP address", text));
        bind = *ip;
    }
    const std::optional<HostResume>& resume = options.resume;
    // A resumed session keeps its file and token, which are part of the invite link; a new one
    // draws fresh ones.
    auto ids = resume ? std::expected<HostIds, NetError>(HostIds{resume->file, resume->token})
                      : host_ids(options.local_share, seams_.random);
    if (!ids) return std::unexpected(ids.error());

    Document doc = *options.document;
    SessionInfo info;
    info.file_name = doc.name;
    // The page names are read here because doc is moved into the store further down. A page
    // without a node gets an empty name, so the list still has one entry for each page.
    for (const NodeId page : doc.pages) {
        const Node* n = doc_node(doc, page);
        info.pages.emplace_back(n ? n->name : std::string(), page);
    }
    InboxHandle inbox(waker_);
    HubLog hub_log;
    // Without hub_warn the warnings go to hub_log too; without hub_log the ordinary lines are
    // dropped. With neither, hub_log stays empty.
    if (seams_.hub_log || seams_.hub_warn)
        hub_log = [info = seams_.hub_log, warn = seams_.hub_warn ? seams_.hub_warn : seams_.hub_log](std::string_view line) {
            const auto& to = hub_line_warns(line) ? warn : info;
            if (to) to("zelto_collab_net::hub", line);
        };
    HubDoc store = collab_hub_new(std::move(doc), hosted_store_limits(), [] { return collab_hub_new_session_id(); });
    std::array<std::uint8_t, 16> key{};
    if (auto r = seams_.random(key); !r) return fail(fmt::format("no secure random numbers: {}", r.error().text));
    for (const auto b : key) store.rejoin_key += fmt::format("{:02x}", b);
    // Runs after the new rejoin key is set, so a key from the copy can take its place.
    if (resume) hub_take_up(store, *resume);
    // Copied out now, because the store is moved into the core on the next line.
    const std::string rejoin_key = store.rejoin_key;
    HubCore core(std::move(store), ids->file, ids->token, limits_, inbox, hub_log);
    if (options.journal) core.set_journal(options.journal);
    // The host's comments go by its install's key like anyone's.
    std::string own_key;
    if (seams_.identity)
        if (const auto signer = seams_.identity()) own_key = collab_identity_fingerprint(signer->public_key);
    // The host becomes a member before the server starts, so it has its client number before any
    // guest can connect.
    auto me = core.admit_host(options.name, own_key);
    if (!me) return fail(fmt::format("can't listen on {}: {}", ip_address_text(bind), me.error().text));
    // This refers into the core's store, so what info needs from it is copied before the core
    // moves into the server.
    const Peer& own = core.store().joined.at(*me);
    const std::uint64_t core_session = core.store().session;
    info.name = own.name;
    info.color = own.color;
    info.client_id = *me;
    info.identity_key = own_key;
    info.asked_name = core.store().clients.at(*me).asked_name;

    HubServer::Options o;
    o.bind = bind;
    o.port = options.port;
    if (resume) o.earlier_port = resume->port;
    o.limits = limits_;
    o.log = hub_log;
    auto hub = HubServer::start(std::move(core), o);
    if (!hub)
        return std::unexpected(
            NetError{hub.error().kind, fmt::format("can't listen on {}: {}", ip_address_text(bind), hub.error().text)});

    // The port is asked of the running server, so the invite names the one it really listens on.
    const Invite invite{ServerAddress{socket_address_text(bind, (*hub)->port()), "/", false}, ids->file, ids->token, {}};
    info.address = invite.server.host_port;
    info.link = invite_app_link(invite);
    info.url = invite_ws_link(invite);
    info.role = SessionRole::host;
    info.network = !ip_is_loopback(bind);
    info.view_only = false;
    // The part of a later HostResume that is known at the start: given back as options.resume it
    // brings up the session under the same file, token and rejoin key. Sequence number, members,
    // names and keys are not filled in here.
    HostResume hosted;
    hosted.file = ids->file;
    hosted.token = ids->token;
    hosted.rejoin_key = rejoin_key;
    hosted.session = core_session;
    hosted.host_client = *me;
    hosted.port = (*hub)->port();
    hosted.local_share = options.local_share;
    hosted.network = info.network;
    info.hosted = std::move(hosted);

    auto slot = std::make_unique<Slot>();
    slot->inbox = inbox;
    slot->hub = std::move(*hub);
    put(session, std::move(slot));
    return info;
}

std::expected<void, NetError> NetLink::join(std::uint64_t session, const std::string& link,
                                               const std::string& user_name) {
    return join_with(session, link, user_name, std::nullopt);
}

std::expected<void, NetError> NetLink::join_with(std::uint64_t session, const std::string& link,
                                                    const std::string& user_name, std::optional<ResumePoint> resume) {
    return join_as(session, link, user_name, std::move(resume), std::nullopt);
}

// join and join_with end up here too. A link that can't be parsed is refused before a thread is
// started or an older session under this id is touched.
std::expected<void, NetError> NetLink::join_as(std::uint64_t session, const std::string& link,
                                                  const std::string& user_name, std::optional<ResumePoint> resume,
                                                  std::optional<MemberProof> member) {
    auto invite = parse_invite_link(link);
    if (!invite) return std::unexpected(invite.error());
    GuestConfig c = build_guest_config(invite->server, invite->file, invite->token, invite->code, user_name);
    c.resume = resume;
    c.member = std::move(member);
    return start_guest(session, std::move(c), [](GuestConfig config) { Guest::join(std::move(config)); }, "live-guest");
}

std::expected<void, NetError> NetLink::publish(std::uint64_t session, PublishOptions options) {
    auto parsed = parse_server_address(options.server);
    if (!parsed) return std::unexpected(parsed.error());
    // A key given in the options wins over one carried in the query of the server address.
    auto key = request_usable_key(options.key ? options.key : server_key(parsed->query));
    if (!seams_.publish) return std::unexpected(NetError{NetErrorKind::unavailable, std::string(kPublishUnavailable)});
    GuestConfig c = build_guest_config(parsed->server, {}, {}, std::nullopt, options.user_name);
    // The function and all it needs are captured by value, so the thread doesn't read the link's
    // members or the caller's options.
    auto run = seams_.publish;
    return start_guest(
        session, std::move(c),
        [run, server = parsed->server, name = options.name, key, doc = options.document,
         share = options.share](GuestConfig config) { run(std::move(config), server, name, key, doc, share); },
        "live-publish");
}

// Success means only that the thread has started: body does its work there, and its events come
// through the slot's inbox.
std::expected<void, NetError> NetLink::start_guest(std::uint64_t session, GuestConfig config,
                                                      std::function<void(GuestConfig)> body, const char* thread_name) {
    auto slot = std::make_unique<Slot>();
    slot->inbox = InboxHandle(waker_);
    config.inbox = slot->inbox;
    // Taken before the config moves into the thread. Through these two retire later tells the
    // guest to leave.
    slot->guest.commands = config.commands;
    slot->guest.leave_gate = config.leave_gate;
    try {
        // The config sits behind a shared pointer because std::function needs a callable that can
        // be copied; body then moves it out, which is fine as the thread runs it once.
        slot->guest.thread = owned_thread_start(
            [body = std::move(body), config = std::make_shared<GuestConfig>(std::move(config))]() mutable {
                body(std::move(*config));
            },
            thread_name);
    } catch (const std::system_error& e) {
        return std::unexpected(
            NetError{NetErrorKind::unavailable, fmt::format("can't start the connection: {}", e.code().message())});
    }
    // Only after the thread has started, so a failed start leaves an older session under this id
    // in place.
    put(session, std::move(slot));
    return {};
}

// An unknown id is ignored, so closing a session twice does no harm. With HubStop::beside the
// caller, such as the window, doesn't wait for the guests of a hosted session to hear the end.
void NetLink::close_session(std::uint64_t session) {
    auto it = sessions_.find(session);
    if (it == sessions_.end()) return;
    auto slot = std::move(it->second);
    sessions_.erase(it);
    retire(std::move(slot), HubStop::beside);
}

void NetLink::send_presence(std::uint64_t session, const PeerPresence& presence) {
    auto it = sessions_.find(session);
    if (it == sessions_.end()) return;
    // The host's own messages go straight to its hub, a guest's through the command channel. The
    // result is dropped in both cases, so the caller doesn't learn of a message that could not be
    // passed on.
    if (it->second->hub)
        (void)it->second->hub->host_send(ClientPresence{presence});
    else
        (void)it->second->guest.commands->send(guest_command::Presence{presence});
}

// A guest's message carries the number of welcomes the app had taken when it was sent. If a second
// welcome still waits in the inbox, the message goes out with 1, which tells it from those made
// after the rejoin. A message for an unknown session is dropped.
void NetLink::send(std::uint64_t session, ClientMessage message) {
    auto it = sessions_.find(session);
    if (it == sessions_.end()) return;
    if (it->second->hub)
        (void)it->second->hub->host_send(std::move(message));
    else
        (void)it->second->guest.commands->send(guest_command::Send{std::move(message), it->second->welcomes_taken});
}

// Events of the link's own inbox carry the id 0. Welcomes are counted here, as they are handed to
// the app and not as they arrive, which is what send relies on for its number.
std::vector<std::pair<std::uint64_t, NetEvent>> NetLink::poll_events() {
    std::map<std::uint64_t, InboxHandle> inboxes;
    for (const auto& [id, slot] : sessions_) inboxes.emplace(id, slot->inbox);
    auto events = zelto::poll_events(link_inbox_, inboxes);
    for (const auto& [id, event] : events) {
        const auto* server = std::get_if<net_event::Server>(&event);
        if (!server || !std::holds_alternative<Welcome>(server->message)) continue;
        if (const auto it = sessions_.find(id); it != sessions_.end()) ++it->second->welcomes_taken;
    }
    return events;
}

// Gives nullopt for an unknown session, for a hosted one and for a guest that has heard nothing
// yet.
std::optional<std::chrono::steady_clock::time_point> NetLink::heard_at(std::uint64_t session) const {
    const auto it = sessions_.find(session);
    if (it == sessions_.end() || it->second->hub) return std::nullopt;
    return it->second->inbox.last_heard();
}

}  // namespace zelto
