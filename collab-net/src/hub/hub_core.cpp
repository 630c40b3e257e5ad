#include "zelto/collab_net/hub/hub_core.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "zelto/base/ascii.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_connection.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"

namespace zelto {

namespace {

constexpr std::array<std::string_view, 8> kPalette{"#0D99FF", "#9747FF", "#14AE5C", "#F24822",
                                                   "#D9730D", "#E83E8C", "#00A3A3", "#665CE0"};
constexpr std::size_t kMaxNameChars = 64;

constexpr std::string_view kReportAnswer = "this session is hosted by an app: tell the person hosting it";
constexpr std::string_view kNoManage = "this session is hosted by an app: it has no files to manage";
constexpr std::string_view kNoKeep = "this session is hosted by an app: it doesn't keep files for anyone";
constexpr std::string_view kNoResolve = "this session is hosted by an app: join it with its own code or invite link";
constexpr std::string_view kNoLibraries = "this session is hosted by an app: team libraries live on a zelto-server";
constexpr std::string_view kNoPlugins = "this session is hosted by an app: plugin directories live on a zelto-server";
constexpr std::string_view kOtherFile = "this invite is for another file or an earlier session";

std::string trim_unicode(std::string_view s) {
    const std::u32string chars = utf8_decode(s);
    std::size_t b = 0;
    std::size_t e = chars.size();
    while (b < e && collab_is_unicode_space(chars[b])) ++b;
    while (e > b && collab_is_unicode_space(chars[e - 1])) --e;
    return utf8_encode(std::u32string_view(chars).substr(b, e - b));
}

bool finite(double v) { return std::isfinite(v); }

}  // namespace

std::string_view hub_palette_color(std::size_t i) { return kPalette[i % kPalette.size()]; }

std::string hub_pick_color(const std::map<std::uint32_t, Peer>& peers) {
    for (const std::string_view c : kPalette) {
        bool taken = false;
        for (const auto& [id, p] : peers) taken = taken || p.color == c;
        if (!taken) return std::string(c);
    }
    return std::string(hub_palette_color(peers.size()));
}

std::string hub_clean_name(std::string_view name) { return wire_text_strip_controls(trim_unicode(name), kMaxNameChars); }

PeerPresence hub_clean_presence(PeerPresence p) {
    if (p.cursor && !(finite(p.cursor->x) && finite(p.cursor->y))) p.cursor.reset();
    if (p.viewport) {
        const auto& v = *p.viewport;
        if (!(finite(v.x) && finite(v.y) && finite(v.width) && finite(v.height) && v.width > 0 && v.height > 0))
            p.viewport.reset();
    }
    if (p.selection && p.selection->size() > kPresenceMaxSelection) p.selection->resize(kPresenceMaxSelection);
    return p;
}

std::optional<Refused> hub_check_invite(std::string_view file, std::string_view token, std::string_view offered_file,
                                        std::string_view offered_token) {
    const Refused wrong_token{"wrong session token", RefusalKind::wrong_token};
    if (file != offered_file) return Refused{std::string(kOtherFile), RefusalKind::other_file};
    if (token.size() != offered_token.size()) return wrong_token;
    unsigned diff = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        diff |= static_cast<unsigned>(static_cast<unsigned char>(token[i]) ^ static_cast<unsigned char>(offered_token[i]));
    if (diff != 0) return wrong_token;
    return std::nullopt;
}

HubCore::HubCore(HubDoc store, std::string file_id, std::string token, net::NetLimits limits, InboxHandle host_inbox,
                 HubLog log)
    : store_(std::move(store)),
      file_id_(std::move(file_id)),
      token_(std::move(token)),
      limits_(std::move(limits)),
      host_inbox_(std::move(host_inbox)),
      log_(std::move(log)) {
    // The hub alone compares tokens; the store's session carries none.
    store_.token.clear();
    store_.checks_identity = true;
}

void HubCore::log(std::string_view line) const {
    if (log_) log_(line);
}

std::expected<std::uint32_t, NetError> HubCore::admit_host(std::string name, const std::string& key) {
    Hello hello;
    hello.name = hub_clean_name(name);
    // A host with no name of its own (the default one sends none) is shown to the guests as such.
    if (hello.name.empty()) hello.name = "Host";
    hello.color = std::string(kHostColor);
    hello.protocol = kHubProtocol;
    hello.version = "0.5.1 signals hosting";
    auto result = collab_hub_admit(store_, hello, Access::edit);
    // The host is admitted in this process: a refusal is about what it was set up with.
    if (const auto* r = std::get_if<Refused>(&result)) return std::unexpected(NetError{NetErrorKind::local, r->reason});
    auto& admitted = std::get<Admitted>(result);
    host_ = admitted.client_id;
    for (const auto& o : admitted.messages)
        if (o.client_id == *host_ || o.recipients != Recipients::client) deliver_to_host(o.message);
    if (!key.empty()) append(collab_hub_take_key(store_, *host_, key));
    return *host_;
}

void HubCore::refuse(HubNewConnection& c, std::string_view text) {
    ++counters_.refused;
    c.outbox.refuse(text);
}

void HubCore::on_new_connection(HubNewConnection c) {
    const std::string ip = ip_address_text(c.ip);
    auto kind = wire_first_message_kind(c.first);
    if (!kind) return refuse(c, kind.error().text);
    switch (*kind) {
        case ConnKind::live: {
            Hello h = std::move(std::get<Hello>(c.first));
            return admit(std::move(c), std::move(h));
        }
        case ConnKind::admin:
            log(fmt::format("event=refused ip={} reason=server_key", ip));
            return refuse(c, kNoManage);
        case ConnKind::publish:
            log(fmt::format("event=refused ip={} reason={}", ip, kNoKeep));
            return refuse(c, kNoKeep);
        case ConnKind::resolve:
            log(fmt::format("event=code_refused ip={} reason={}", ip, kNoResolve));
            return refuse(c, kNoResolve);
        case ConnKind::library:
            // It has none to offer: a connection kept open for them would only hold a slot.
            log(fmt::format("event=refused ip={} reason=library_hello", ip));
            return refuse(c, kNoLibraries);
        case ConnKind::plugins:
            log(fmt::format("event=refused ip={} reason=plugins_hello", ip));
            return refuse(c, std::get<PluginsHello>(c.first).key.empty() ? kNoPlugins : kNoManage);
    }
}

void HubCore::admit(HubNewConnection c, Hello hello) {
    // The log says what was refused and why, in words that never look like a token.
    const auto refuse_logged = [&](const Refused& r) {
        const std::string_view why = r.kind == RefusalKind::wrong_token ? std::string_view("wrong_invite") : r.reason;
        log(fmt::format("event=refused conn={} ip={} reason={}", c.conn_no, ip_address_text(c.ip), why));
        refuse(c, r.reason);
    };
    if (auto bad = hub_check_invite(file_id_, token_, hello.file, hello.token)) return refuse_logged(*bad);
    hello.token.clear();
    hello.color = hub_pick_color(store_.joined);
    hello.name = hub_clean_name(hello.name);
    // With a rejoin key the member's secret decides. Without one, a rejoin may take over a live
    // member's place only from the address that member came from, and never the host's: every
    // member knows the others' client numbers and the session id.
    bool vouched = false;
    if (hello.rejoin && store_.rejoin_key.empty() && hello.rejoin->client_id != host_) {
        const auto m = members_.find(hello.rejoin->client_id);
        vouched = m == members_.end() || conns_.at(m->second).ip == c.ip;
        // A member that left comes back only from where it was: its place carries the name its
        // comments are under. From elsewhere the hello joins as someone new.
        if (m == members_.end())
            if (const auto last = last_address_.find(hello.rejoin->client_id);
                last != last_address_.end() && !(last->second == c.ip)) {
                log(fmt::format("event=rejoin_as_new conn={} ip={} client={}", c.conn_no, ip_address_text(c.ip),
                                hello.rejoin->client_id));
                hello.rejoin.reset();
            }
    }
    auto result = collab_hub_admit(store_, hello, Access::edit, vouched);
    if (const auto* r = std::get_if<Refused>(&result)) return refuse_logged(*r);
    if (const auto* newer = std::get_if<Superseded>(&result)) {
        // No refusal before the close: its guest tries again, and takes the place once the newer
        // connection has ended.
        log(fmt::format("event=superseded conn={} ip={} client={}", c.conn_no, ip_address_text(c.ip), hello.rejoin->client_id));
        ++counters_.refused;
        (void)c.outbox.close(1012, ws_close_reason(newer->reason));
        return;
    }
    auto& admitted = std::get<Admitted>(result);
    const std::uint32_t client = admitted.client_id;
    if (hello.rejoin && hello.rejoin->session == store_.session && hello.rejoin->client_id != client)
        log(fmt::format("event=rejoin_as_new conn={} ip={} client={}", c.conn_no, ip_address_text(c.ip),
                        hello.rejoin->client_id));
    std::optional<std::uint64_t> older;
    if (const auto m = members_.find(client); m != members_.end()) older = m->second;
    members_[client] = c.conn_no;
    last_address_.insert_or_assign(client, c.ip);
    if (const auto p = store_.joined.find(client); p != store_.joined.end())
        admitted.messages.push_back({Recipients::client, client, PeerJoined{p->second}});
    for (const auto& [id, pres] : presence_)
        admitted.messages.push_back({Recipients::client, client, ServerPresence{id, pres}});
    // Newly admitted, its time starts again; who is quiet it learns as the others did.
    if (quiet_.forget(client)) tell_quiet(client, false);
    if (store_.signal_clients.contains(client))
        for (const std::uint32_t q : quiet_.quiet())
            admitted.messages.push_back({Recipients::client, client, ServerSignal{q, PeerSignal{"quiet", "on"}}});
    if (older && *older != c.conn_no) {
        if (const auto it = conns_.find(*older); it != conns_.end()) {
            if (it->second.shutdown) it->second.shutdown();
            it->second.outbox.queue->close();
            forget_reader(it->first);
            conns_.erase(it);
        }
    }
    forget_reader(c.conn_no);
    conns_.insert_or_assign(c.conn_no, ConnRecord{Kind::member, std::move(c.outbox), client, c.ip, std::move(c.shutdown),
                                                       std::move(c.channel)});
    append(std::move(admitted.messages));
}

void HubCore::append(std::vector<OutgoingMessage> out) {
    for (auto& o : out) {
        std::vector<std::uint32_t> to;
        if (o.recipients == Recipients::client) {
            to.push_back(o.client_id);
        } else {
            for (const auto& [id, peer] : store_.joined)
                if (o.recipients == Recipients::everyone || id != o.client_id) to.push_back(id);
        }
        outbox_.push_back(Queued{std::move(o), std::move(to)});
    }
}

void HubCore::on_message(std::uint64_t conn_no, ClientMessage m, NetInstant now) {
    const auto it = conns_.find(conn_no);
    if (it == conns_.end()) return;
    heard(it->second.client, now);
    const bool for_member = visit_every(m, Overload{
        [&](const Report&) { send_to(conn_no, Reported{std::string(kReportAnswer)}); return false; },
        [&](const Identify& proof) { identify(conn_no, proof); return false; },
        alike<Hello, ClientChanges, ClientPresence, Ack, Ping, ClientSignal, AdminHello, AdminCall, LibraryHello, LibraryCall,
              PluginsHello, PluginsCall, PublishHello, Resolve>([](const auto&) { return true; }),
    });
    if (for_member) member_message(it->second.client, std::move(m), now);
}

void HubCore::identify(std::uint64_t conn_no, const Identify& proof) {
    const auto it = conns_.find(conn_no);
    if (it == conns_.end() || it->second.kind != Kind::member) return;
    const std::uint32_t client = it->second.client;
    // The hub's own addresses name their ports (its loopback one "localhost" too): a proof for another
    // port of this machine was made for another program, which passed the nonce on.
    auto told = collab_hub_identify(store_, client, proof, file_id_, IdentityHere{.hosts = own_hosts_, .channel = it->second.channel, .from_loopback = ip_is_loopback(it->second.ip)});
    if (!told) {
        // Whoever sent it can't be told apart from someone posing as another: not a member.
        log(fmt::format("event=refused conn={} ip={} client={} reason=identity", conn_no, ip_address_text(it->second.ip),
                        client));
        ++counters_.refused;
        it->second.outbox.refuse(told.error().reason);
        return remove_connection(conn_no);
    }
    log(fmt::format("event=identified conn={} client={} person={} key={}", conn_no, client,
                    collab_hub_person(store_, client), store_.clients.at(client).key));
    append(std::move(*told));
}

void HubCore::on_host_message(ClientMessage m, NetInstant now) {
    if (!host_) return;
    member_message(*host_, std::move(m), now);
}

void HubCore::member_message(std::uint32_t client, ClientMessage m, NetInstant now) {
    const bool to_hub = visit_every(m, Overload{
        [&](ClientPresence& p) { presence(client, std::move(p.presence), now); return false; },
        alike<Hello, ClientChanges, Ack, Ping, ClientSignal, AdminHello, AdminCall, LibraryHello, LibraryCall, PluginsHello,
              PluginsCall, PublishHello, Report, Resolve, Identify>([](const auto&) { return true; }),
    });
    if (to_hub) append(collab_hub_handle_message(store_, client, std::move(m)));
}

void HubCore::presence(std::uint32_t client, PeerPresence p, NetInstant now) {
    PeerPresence clean = hub_clean_presence(std::move(p));
    presence_[client] = clean;
    auto& t = throttles_[client];
    if (auto through = throttle_offer(t, std::move(clean), now))
        append(collab_hub_handle_message(store_, client, ClientPresence{std::move(*through)}));
}

void HubCore::heard(std::uint32_t client, NetInstant now) {
    if (members_.contains(client) && quiet_.heard(client, now)) tell_quiet(client, false);
}

void HubCore::tell_quiet(std::uint32_t client, bool quiet) {
    append(collab_hub_relay_signal(store_, client, PeerSignal{"quiet", quiet ? "on" : ""}));
}

std::optional<NetInstant> HubCore::next_deadline(NetInstant now) const {
    // A member not timed yet is, at the end of the cycle that admitted it.
    std::optional<NetInstant> best = quiet_.deadline();
    for (const auto& [client, t] : throttles_)
        if (auto d = throttle_deadline(t, now); d && (!best || *d < *best)) best = d;
    return best;
}

void HubCore::take_due_presence(NetInstant now) {
    // A member's time starts with the first look after it was admitted.
    for (const auto& [client, conn] : members_)
        if (!quiet_.known(client)) (void)quiet_.heard(client, now);
    for (const std::uint32_t client : quiet_.take_due(now)) tell_quiet(client, true);
    for (auto& [client, p] : throttles_take_due(throttles_, now))
        append(collab_hub_handle_message(store_, client, ClientPresence{std::move(p)}));
}

SharedFrame HubCore::encode(const ServerMessage& m) {
    auto bytes = wire_encode_server_msg(m);
    if (!bytes) {
        ++counters_.encode_failures;
        log(fmt::format("live session: can't encode a message: {}", collab_error_text(bytes.error())));
        return nullptr;
    }
    ++counters_.encodes;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

void HubCore::deliver_to_host(ServerMessage m) {
    // The host's own welcome starts its replica, as a guest's does; the message goes in whole.
    if (std::holds_alternative<Welcome>(m) || std::holds_alternative<ServerChanges>(m) || std::holds_alternative<Reject>(m)) {
        host_inbox_.push(net_event::Server{std::move(m)});
        return;
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, ServerPresence>) {
                host_inbox_.set_presence(v.client_id, v.presence);
            } else if constexpr (std::is_same_v<T, PeerJoined>) {
                if (v.peer.client_id != host_) host_inbox_.push(net_event::PeerJoined{v.peer});
            } else if constexpr (std::is_same_v<T, PeerLeft>) {
                host_inbox_.push(net_event::PeerLeft{v.client_id});
            } else if constexpr (std::is_same_v<T, ServerSignal>) {
                host_inbox_.push(net_event::Signal{v.client_id, v.signal});
            }
        },
        m);
}

bool HubCore::send_frame(std::uint64_t conn_no, const SharedFrame& frame, BroadcastCharges& charges,
                         std::vector<std::uint64_t>& close) {
    const auto it = conns_.find(conn_no);
    if (it == conns_.end()) return true;
    switch (it->second.outbox.push(frame, charges, false)) {
        case PushResult::queued: use_room(frame->size()); return true;
        case PushResult::closed: return false;
        case PushResult::over_budget:
            log(fmt::format("live session: connection {} can't keep up; disconnecting it", conn_no));
            return false;
        case PushResult::hub_full: break;
    }
    std::optional<std::uint64_t> victim;
    std::uint64_t most = 0;
    for (const auto& [no, rec] : conns_) {
        if (std::find(close.begin(), close.end(), no) != close.end()) continue;
        const std::uint64_t q = waiting_bytes(rec.outbox, rec.subscribed);
        if (!victim || q > most) {
            victim = no;
            most = q;
        }
    }
    if (!victim || *victim == conn_no || most == 0) {
        log(fmt::format("live session: connection {} holds the most queued bytes; disconnecting it", conn_no));
        return false;
    }
    log(fmt::format("event=shed conn={} ip={} reason=queued_bytes", *victim, ip_address_text(conns_.at(*victim).ip)));
    close.push_back(*victim);
    const bool queued = it->second.outbox.push(frame, charges, true) == PushResult::queued;
    if (queued) use_room(frame->size());
    return queued;
}

void HubCore::flush() {
    // A key proved, or a person it joined, tells nobody: kept all the same before the next message.
    if (outbox_.empty() && journal_ && store_.key_persons != journaled_keys_) (void)journal_batches({});
    while (!outbox_.empty()) {
        std::vector<Queued> items;
        items.swap(outbox_);
        std::vector<std::uint64_t> close;
        const std::vector<SharedFrame> kept = journal_batches(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto& [item, to] = items[i];
            const auto frame_of = [&] { return kept[i] ? kept[i] : encode(item.message); };
            const bool to_host = host_ && std::find(to.begin(), to.end(), *host_) != to.end();
            // Encoded for the others first, so the host's inbox can take the message itself, not a copy;
            // taken before any of them is sent it, so nothing a guest shows is missing from the host's
            // document when the host stops and saves.
            SharedFrame frame;
            auto target = conns_.end();
            if (item.recipients == Recipients::client) {
                const auto m = members_.find(item.client_id);
                const auto it = m == members_.end() ? conns_.end() : conns_.find(m->second);
                // Cut off by an earlier message of this flush: a later one would leave a hole.
                if (it != conns_.end() && std::find(close.begin(), close.end(), it->first) == close.end()) {
                    target = it;
                    frame = frame_of();
                }
            } else if (!readers_.empty()) {
                frame = frame_of();
            }
            const bool welcome = std::holds_alternative<Welcome>(item.message);
            if (to_host) deliver_to_host(std::move(item.message));
            if (target != conns_.end()) {
                // A member reads the log from its first message, its welcome, on: nothing
                // appended before it was admitted reaches it.
                if (!target->second.subscribed) subscribe(target->first, target->second);
                if (frame) {
                    BroadcastCharges charges;
                    charges.skip_groups = welcome;
                    if (!send_frame(target->first, frame, charges, close)) close.push_back(target->first);
                }
            } else if (frame && item.recipients != Recipients::client) {
                broadcast(frame, item.recipients == Recipients::everyone_but ? item.client_id : 0, close);
            }
        }
        close_connections(close);
    }
    // The welcomes of this cycle are written: the snapshot they shared would be a second copy of the
    // document between joins.
    store_.snapshot.reset();
}

std::vector<SharedFrame> HubCore::journal_batches(const std::vector<Queued>& items) {
    std::vector<SharedFrame> out(items.size());
    if (!journal_) return out;
    bool wrote = false;
    bool ok = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto* batch = std::get_if<ServerChanges>(&items[i].out.message);
        if (!batch) continue;
        out[i] = encode(items[i].out.message);
        if (!out[i]) continue;
        wrote = true;
        ok = journal_->append(batch->accepted.seq, *out[i]) && ok;
    }
    // A name given this pass is kept before its welcome leaves: a member back after a kill is named as
    // before. Marked past the hub's sequence number, so only a copy that has seen the member drops it.
    if (store_.names.size() != journaled_names_.size()) {
        for (const auto& [name, person] : store_.names) {
            if (journaled_names_.contains(name)) continue;
            const auto frame = encode(ServerMessage{PeerJoined{Peer{person, name, {}}}});
            if (!frame) continue;
            wrote = true;
            const bool kept = journal_->append(store_.seq + 1, *frame);
            ok = kept && ok;
            if (kept) journaled_names_.insert(name);
        }
    }
    // Which person each proved key is, kept like the names: a restarted host knows a returning key.
    if (store_.key_persons != journaled_keys_) {
        for (const auto& [key, person] : store_.key_persons) {
            const auto was = journaled_keys_.find(key);
            if (was != journaled_keys_.end() && was->second == person) continue;
            wrote = true;
            const bool kept = journal_->append_key(store_.seq + 1, key, person);
            ok = kept && ok;
            if (kept) journaled_keys_.insert_or_assign(key, person);
        }
    }
    // One wait for the disk a pass, however many batches it confirms.
    if (wrote) ok = journal_->sync() && ok;
    if (!ok) {
        ++counters_.journal_failures;
        // Said once per reason: the session goes on, and its confirmations are only as safe as the copy.
        if (const std::string why = journal_->last_failure(); why != journal_failure_) {
            journal_failure_ = why;
            log(fmt::format("event=journal_failed reason={}", why));
        }
    } else {
        journal_failure_.clear();
    }
    return out;
}

void HubCore::subscribe(std::uint64_t conn_no, ConnRecord& rec) {
    if (!sent_) sent_ = std::make_shared<BroadcastLog>(rec.outbox.hub_queued);
    rec.outbox.queue->subscribe(sent_, rec.client);
    rec.subscribed = true;
    readers_.push_back(Reader{conn_no, &rec.outbox});
    room_ = {};  // its room is known only after the next pass
}

void HubCore::use_room(std::uint64_t bytes) {
    room_.bytes = bytes > room_.bytes ? 0 : room_.bytes - bytes;
    room_.items = room_.items == 0 ? 0 : room_.items - 1;
}

void HubCore::forget_reader(std::uint64_t conn_no) {
    std::erase_if(readers_, [&](const Reader& r) { return r.conn_no == conn_no; });
}

std::uint64_t HubCore::waiting_bytes(const ConnOutbox& o, bool subscribed) const {
    const std::uint64_t own = o.queued->load();
    if (!sent_ || !subscribed) return own;
    return own + (sent_->end_bytes() - o.queue->log_read_bytes());
}

void HubCore::broadcast(const SharedFrame& frame, std::uint32_t except_client, std::vector<std::uint64_t>& close) {
    const std::uint64_t n = frame->size();
    const auto closing = [&](std::uint64_t no) { return std::find(close.begin(), close.end(), no) != close.end(); };
    // The hub-wide budget has no empty-count exception: the member holding the most goes to make room.
    const ConnOutbox& any = *readers_.front().outbox;
    if (const std::uint64_t held = any.hub_queued->load(); held + n < held || held + n > any.budget_total) {
        const Reader* victim = nullptr;
        std::uint64_t most = 0;
        for (const auto& r : readers_) {
            const std::uint64_t q = waiting_bytes(*r.outbox, true);
            if (q > most && !closing(r.conn_no)) {
                victim = &r;
                most = q;
            }
        }
        if (victim) {
            log(fmt::format("event=shed conn={} ip={} reason=queued_bytes", victim->conn_no,
                            ip_address_text(conns_.at(victim->conn_no).ip)));
            victim->outbox->queue->close_at(0);  // lets go of everything it held at once
            close.push_back(victim->conn_no);
        }
    }
    const std::uint64_t pos = sent_->append(frame, except_client);
    // Nobody was nearer a limit than this at the last pass, and nobody can have come nearer by more
    // than what was sent since: the pass can wait.
    if (n <= room_.bytes && room_.items >= 1) {
        room_.bytes -= n;
        room_.items -= 1;
        return;
    }
    const std::uint64_t end = pos + 1;
    const std::uint64_t end_bytes = sent_->end_bytes();
    constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();
    Room room{kAll, kAll};
    const auto room_under = [](std::uint64_t used, std::uint64_t limit) { return used >= limit ? 0 : limit - used; };
    for (const auto& r : readers_) {
        const ConnOutbox& o = *r.outbox;
        const ConnFeed& f = *o.queue;
        const std::uint64_t from_log = end_bytes - f.log_read_bytes();
        const std::uint64_t own = from_log + o.queued->load();
        const std::uint64_t group = o.group_queued ? from_log + o.group_queued->load() : 0;
        const std::uint64_t items = end - f.log_read() + f.own_waiting();
        const bool over = (f.capacity() != 0 && items > f.capacity()) || (own > n && own > o.budget_per_connection) ||
                          (group > n && group > o.budget_per_address);
        if (!over) {
            room.bytes = std::min({room.bytes, room_under(own, o.budget_per_connection),
                                   o.group_queued ? room_under(group, o.budget_per_address) : kAll});
            room.items = std::min(room.items, f.capacity() == 0 ? kAll : room_under(items, f.capacity()));
            continue;
        }
        if (closing(r.conn_no)) continue;
        log(fmt::format("live session: connection {} can't keep up; disconnecting it", r.conn_no));
        o.queue->close_at(pos);
        close.push_back(r.conn_no);
    }
    room_ = room;
}

void HubCore::send_to(std::uint64_t conn_no, const ServerMessage& m) {
    if (!conns_.contains(conn_no)) return;
    std::vector<std::uint64_t> close;
    if (const SharedFrame frame = encode(m)) {
        BroadcastCharges charges;
        if (!send_frame(conn_no, frame, charges, close)) close.push_back(conn_no);
    } else {
        close.push_back(conn_no);
    }
    close_connections(close);
}

void HubCore::close_connections(const std::vector<std::uint64_t>& nos) {
    for (const std::uint64_t n : nos) {
        const auto it = conns_.find(n);
        if (it == conns_.end()) continue;
        ++counters_.dropped_slow;
        if (it->second.shutdown) it->second.shutdown();
        remove_connection(n);
    }
}

void HubCore::on_closed(std::uint64_t conn_no) { remove_connection(conn_no); }

void HubCore::remove_connection(std::uint64_t conn_no) {
    const auto it = conns_.find(conn_no);
    if (it == conns_.end()) return;
    const std::uint32_t client = it->second.client;
    const bool member = it->second.kind == Kind::member;
    // Closing the writer queue lets its thread end once what is queued went out.
    it->second.outbox.queue->close();
    forget_reader(conn_no);
    conns_.erase(it);
    if (!member) return;
    const auto m = members_.find(client);
    if (m == members_.end() || m->second != conn_no) return;
    log(fmt::format("event=left conn={} client={}", conn_no, client));
    members_.erase(m);
    throttles_.erase(client);
    presence_.erase(client);
    (void)quiet_.forget(client);
    append(collab_hub_leave(store_, client));
}

void HubCore::shut_down() {
    flush();
    for (auto& [no, rec] : conns_) {
        if (!rec.outbox.close(1001, kHubEndedText) && rec.shutdown) rec.shutdown();
        rec.outbox.queue->close();
    }
    conns_.clear();
    readers_.clear();
    members_.clear();
}

}  // namespace zelto
