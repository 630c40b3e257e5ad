/*
 * Takes a connection's first message, decides from it what the connection becomes, and then runs
 * the requests that kind of connection carries. Work on the store runs on other threads and hands
 * back a function, which changes the connection only on its own executor. A live hello goes from
 * the store lookup through the file's lease to the file's strand, with a stop for an identity
 * proof when its join code has expired. An operator's hello is settled at once; the other kinds
 * are looked up first. Refusals end in a handful of closing methods, which differ in whether the
 * guest is told no or told to come back.
 */
#include <boost/asio/post.hpp>

#include <fmt/format.h>

#include "server_conn.hpp"
#include "zelto/base/overload.hpp"
#include "zelto/collab/hub.hpp"
#include "zelto/collab/identity.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"
#include "zelto/server/operator_service.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

namespace {

constexpr std::string_view kSrvWrongKey = "the server key is wrong";
constexpr std::string_view kSrvNoLibraries = "this server keeps no team libraries yet";
constexpr std::string_view kSrvNoPlugins = "this server has no plugin directory yet";
constexpr std::string_view kSrvBadCode = "no file has that join code (check it, or ask for a new one)";
constexpr std::string_view kSrvWrongToken = "wrong session token";
constexpr std::string_view kSrvExpiredCode = "this join code has expired: ask for a new one";

// The ids and secrets a hello names hold no control characters.
bool srv_hello_plain(const ClientMessage& m) {
    // Both named fields of a hello must pass. The kinds listed together at the end pass as they
    // are: an operator's key, for one, is only digested and compared.
    return visit_every(m, Overload{
        [](const Hello& h) { return server_text_plain(h.file) && server_text_plain(h.token); },
        [](const LibraryHello& h) { return server_text_plain(h.file) && server_text_plain(h.token); },
        [](const PublishHello& h) { return server_text_plain(h.file) && server_text_plain(h.owner); },
        [](const Resolve& r) { return server_text_plain(r.code); },
        alike<ClientChanges, ClientPresence, Ack, Ping, ClientSignal, AdminHello, AdminCall, LibraryCall, PluginsHello,
              PluginsCall, Report, Identify>([](const auto&) { return true; }),
    });
}

}  // namespace

// `handle` sends a live connection's messages to its session before it asks this, and a resolve
// connection is done after its one answer, so there the default speaks for operators and
// publishers.
std::string_view srv_only_requests(ConnKind kind) {
    switch (kind) {
        case ConnKind::library: return "a library connection carries only library requests";
        case ConnKind::plugins: return "a plugin directory connection carries only its requests";
        default: return "a management connection carries only requests";
    }
}

// Called by `handle` while the connection is still `none`. When it returns without waiting on the
// store or a join, `handle` calls `hello_taken`; the paths that do wait must give back the
// unproven share themselves.
void SrvConn::first(ClientMessage m) {
    hello_timer_.cancel();
    auto kind = wire_first_message_kind(m);
    if (!kind) return refuse_close(kind.error().text, SrvCloseCode::policy_error, SrvRefusal::protocol);
    conn_kind_ = *kind;
    // Checked before the ids and secrets reach the store, a lane's name or the log.
    if (!srv_hello_plain(m)) return refuse_close(kControlCharacters, SrvCloseCode::policy_error, SrvRefusal::protocol);
    // The upgrade held the named file for a live session; any other connection serves no file.
    if (*kind != ConnKind::live && held_) srv_->release(std::exchange(held_, nullptr), true);
    // A live hello keeps `held_`: `joined` lets it go once the join has its own hold on the file.
    if (*kind == ConnKind::live) return join(std::move(std::get<Hello>(m)));
    if (*kind == ConnKind::admin) {
        const auto& h = std::get<AdminHello>(m);
        if (!secrets_equal(secret_digest(h.key), secret_digest(srv_->key)))
            return refuse_close(kSrvWrongKey, SrvCloseCode::policy_error, SrvRefusal::key);
        who_.admin = true;
        // Kept for `answer`, which strips the code from a failure when the client didn't name this
        // feature.
        codes_ = collab_hello_has_feature(h.version, manage::answer::kFailedCodesFeature);
        kind_ = Kind::open;
        return answer(manage::answer::Ready{});
    }
    // Every other hello is checked against the blocks, and looked up, off the network threads.
    on_store([self = shared_from_this(), m = std::move(m), kind = *kind]() mutable {
        // Runs off the connection's executor, so the lookup only reads the connection. That holds
        // because no further message is read until the outcome has run.
        SrvThen then = self->first_lookup(std::move(m), kind);
        return SrvThen([then = std::move(then)](SrvConn& c) {
            if (then) then(c);
            // After `then`, since it looks at `kind_`: a hello that was taken has made it `open`
            // and gets the larger message limit, a refused one is `done` and keeps the small one.
            // Both give back their share of the unproven budget.
            c.hello_taken();
        });
    }, hello_failed());
}

// Finds on a request thread what the hello may do, and returns the step that makes it so. Fields
// such as `who_` and `kind_` are written only inside the returned functions, which run on the
// connection's executor. The address block is asked first, whatever the kind.
SrvConn::SrvThen SrvConn::first_lookup(ClientMessage m, ConnKind kind) {
    // A library client reads its failure as a reply of its own kind, followed by a normal close,
    // and not as the `Refused` frame that `refuse_close` sends.
    auto failed_library = [](std::string text) {
        return [text = std::move(text)](SrvConn& c) {
            c.kind_ = Kind::done;
            c.queue(srv_frame(LibraryReply{manage::library::Failed{text}}));
            c.close_after_writes(SrvCloseCode::normal, "");
        };
    };
    // The block itself and a failed check of it both come as an error; `turn_away` tells them
    // apart on the connection's executor.
    auto away = [](ServerError why) { return [why = std::move(why)](SrvConn& c) { c.turn_away(why); }; };
    if (auto no = srv_->blocked(std::string(kBlockIp) + ip_, kBlockedAddress)) return away(std::move(*no));
    switch (kind) {
        case ConnKind::publish: {
            const auto& h = std::get<PublishHello>(m);
            ManageIdentity who = who_;
            who.file = h.file;
            // A wrong owner secret doesn't refuse the hello: the connection opens all the same,
            // and `owner_ok` goes with it into each request, for `manage_answer` to judge.
            who.owner_ok = manage_owner_matches(*srv_->store, h.file, h.owner);
            return [who = std::move(who), codes = collab_hello_has_feature(h.client, manage::answer::kFailedCodesFeature)](SrvConn& c) {
                c.who_ = who;
                c.codes_ = codes;
                c.kind_ = Kind::open;
                c.queue(srv_frame(Hosting{server_host_info(c.srv_->config)}));
            };
        }
        case ConnKind::library: {
            if (!srv_->team) return failed_library(std::string(kSrvNoLibraries));
            const auto& h = std::get<LibraryHello>(m);
            if (auto no = srv_->blocked(std::string(kBlockFile) + h.file, kBlockedFile)) return away(std::move(*no));
            auto opened = library_open(*srv_->store, h, srv_now_secs(), srv_->config.code_secs, srv_->teller(fmt::format("connection {} from {}", no_, ip_)));
            if (!opened) return failed_library(opened.error());
            return [who = std::move(*opened)](SrvConn& c) {
                c.library_ = who;
                c.kind_ = Kind::open;
                c.queue(srv_frame(LibraryReply{manage::library::Ready{who.access}}));
            };
        }
        case ConnKind::plugins: {
            // Without a team there is nothing for `plugins` to work on. It dereferences `team`
            // unchecked, so no plugin connection may open past this point.
            if (!srv_->team)
                return [](SrvConn& c) {
                    c.kind_ = Kind::done;
                    c.queue(srv_frame(PluginsReply{manage::plugins::Failed{std::string(kSrvNoPlugins)}}));
                    c.close_after_writes(SrvCloseCode::normal, "");
                };
            // No key is refused here: the connection opens with whatever identity the key gives,
            // and the reply says whether it is a publisher's.
            return [who = plugins_open(*srv_->team, srv_->key, std::get<PluginsHello>(m).key)](SrvConn& c) {
                c.plugins_ = who;
                c.kind_ = Kind::open;
                c.queue(srv_frame(PluginsReply{manage::plugins::Ready{who.publisher}}));
            };
        }
        case ConnKind::resolve: return resolve_lookup(std::get<Resolve>(m));
        // `first` has dealt with both before it comes here. The empty function below is allowed
        // for: its caller tests it before the call.
        case ConnKind::admin:
        case ConnKind::live: break;
    }
    return {};
}

// Trades a join code for the file's id and a token, then closes: one question for each connection.
// The token is what the guest's later live hello brings to `join_link`.
SrvConn::SrvThen SrvConn::resolve_lookup(const Resolve& r) {
    // The returned function keeps only a view of the text and runs later on another thread, so
    // pass constants here, not a string built on the spot. `join_link` takes a `std::string` for
    // its texts because some are built.
    auto refuse = [](std::string_view text, std::uint16_t code, SrvRefusal why) {
        return [text, code, why](SrvConn& c) { c.refuse_close(text, code, why); };
    };
    // Counted before the store is asked, so an address over its allowance costs no lookup.
    if (!srv_->resolve_allowed(ip_)) return refuse(kTooManyResolves, SrvCloseCode::try_again_later, SrvRefusal::rate);
    auto code = srv_->store->code(r.code);
    if (!code) {
        srv_->say(fmt::format("connection {}: {}", no_, code.error().text));
        return refuse(kJoinCodeUnreadable, SrvCloseCode::internal_error, SrvRefusal::store);
    }
    // Two layers: the outer one says whether the store could be read, the inner one whether such a
    // code exists.
    if (!*code) return refuse(kSrvBadCode, SrvCloseCode::policy_error, SrvRefusal::code);
    if (!store_code_live(**code, srv_now_secs(), srv_->config.code_secs))
        return refuse(kSrvExpiredCode, SrvCloseCode::policy_error, SrvRefusal::code);
    // The token is computed from the server's key and the code. `join_link` digests it and looks
    // for the same digest among the file's codes.
    return [found = Resolved{(*code)->file, join_code_token(srv_->key, r.code)}](SrvConn& c) {
        c.kind_ = Kind::done;
        c.queue(srv_frame(found));
        c.close_after_writes(SrvCloseCode::normal, "");
    };
}

// `team` is dereferenced unchecked, which holds because `first_lookup` opens a library connection
// only when there is one. `library_` can be used on the request thread because the connection
// reads nothing more until the answer is back.
void SrvConn::library(LibraryCall call, std::uint64_t size) {
    on_store([self = shared_from_this(), call = std::move(call), size]() mutable {
        LibraryContext ctx{*self->srv_->store, *self->srv_->team, self->srv_->config, srv_now_secs(),
                           self->srv_->teller(fmt::format("connection {} from {}: a library request", self->no_, self->ip_)),
                           &self->srv_->bounds};
        auto a = library_answer(ctx, self->library_, std::move(call.request), size);
        // Logged and sent on the connection's executor. A failed request is answered like any
        // other and the connection stays open for the next one.
        return SrvThen([a = std::move(a)](SrvConn& c) {
            if (const auto* f = std::get_if<manage::library::Failed>(&a))
                c.srv_->tell(ServerLogLevel::warning,
                             fmt::format("file {}: a library request from {} was refused: {}", c.library_.file, c.ip_, f->reason));
            if (const auto* p = std::get_if<manage::library::Published>(&a))
                c.srv_->tell(ServerLogLevel::info, fmt::format("file {}: library version {} published from {}", c.library_.file, p->version, c.ip_));
            c.queue(srv_frame(LibraryReply{a}));
        });
    }, request_failed(ConnKind::library));
}

// Works as `library` does, with the same need for a `team`, which the hello made sure of.
void SrvConn::plugins(PluginsCall call) {
    on_store([self = shared_from_this(), call = std::move(call)]() mutable {
        auto a = plugins_answer(*self->srv_->team, self->plugins_, std::move(call.request), srv_now_secs(), self->srv_->config.bounds,
                                self->srv_->teller(fmt::format("connection {} from {}: a plugin request", self->no_, self->ip_)),
                                &self->srv_->bounds);
        return SrvThen([a = std::move(a)](SrvConn& c) {
            if (const auto* f = std::get_if<manage::plugins::Failed>(&a))
                c.srv_->tell(ServerLogLevel::warning, fmt::format("connection {} from {}: a plugin request was refused: {}", c.no_, c.ip_, f->reason));
            if (const auto* p = std::get_if<manage::plugins::Published>(&a))
                c.srv_->tell(ServerLogLevel::info, fmt::format("plugin {} {} published from {}", p->entry.id, p->entry.version, c.ip_));
            c.queue(srv_frame(PluginsReply{a}));
        });
    }, request_failed(ConnKind::plugins));
}

void SrvConn::join(Hello h) {
    // Reads stop until the store has answered, on its own threads: no network thread waits on it.
    kind_ = Kind::joining;
    // Named before `h` is moved into the work. It is the lane `start` uses for a file its upgrade
    // names, so the lookup of that upgrade and this join stay in order, and a slow file delays
    // only its own guests.
    std::string lane = srv_file_lane(h.file);
    srv_->lanes.post(std::move(lane), [self = shared_from_this(), h = std::make_shared<Hello>(std::move(h))]() {
        self->join_lookup(*h, [self, h](SrvJoinFound found) {
            boost::asio::post(self->socket_->executor(), [self, h, found = std::move(found)]() mutable {
                self->joined(std::move(*h), std::move(found));
            });
        });
    }, [self = shared_from_this()](const ThreadFailure&) {
        // A lookup that threw also ends in `joined`, so that the file held since the upgrade is
        // let go. The hello can be empty, as the refusal is acted on before it is looked at.
        boost::asio::post(self->socket_->executor(), [self]() { self->joined({}, SrvJoinFound{{}, {}, {}, hello_failed()}); });
    });
}

// The token is checked before the file is acquired, so a guest without a valid one causes no lease
// to be taken. `found` is called once on either path, perhaps after this method has returned,
// which is why the link is captured by value.
void SrvConn::join_lookup(const Hello& h, std::function<void(SrvJoinFound)> found) {
    auto by = join_link(h);
    if (!by) return found(std::move(by.error()));
    srv_->acquire(h.file, true, [by = std::move(*by), found = std::move(found)](std::expected<std::shared_ptr<SrvOpenFile>, ServerError> open) {
        found(join_opened(std::move(open), by));
    });
}

// Gives the link the guest comes by, or an `SrvJoinFound` with only `refuse` set. Runs on a store
// thread, so a refusal is kept as a function for `joined` to run on the connection's executor.
std::expected<SrvConn::SrvJoinBy, SrvConn::SrvJoinFound> SrvConn::join_link(const Hello& h) {
    SrvJoinFound out;
    auto refuse = [&](std::string text, std::uint16_t code, SrvRefusal why) {
        out.refuse = [text = std::move(text), code, why](SrvConn& c) { c.refuse_close(text, code, why); };
        return std::unexpected(std::move(out));
    };
    auto trouble = [&](ServerError error) {
        out.refuse = [error = std::move(error)](SrvConn& c) { c.store_trouble(error); };
        return std::unexpected(std::move(out));
    };
    auto no = srv_->blocked(std::string(kBlockIp) + ip_, kBlockedAddress);
    // The file's block is asked only when the address passed, so an error from the first check
    // isn't overwritten.
    if (!no) no = srv_->blocked(std::string(kBlockFile) + h.file, kBlockedFile);
    if (no) {
        out.refuse = [no = std::move(*no)](SrvConn& c) { c.turn_away(no); };
        return std::unexpected(std::move(out));
    }
    auto f = srv_->store->file(h.file);
    if (!f) return trouble(f.error());
    if (!*f) return refuse(std::string(kNoSuchFile), SrvCloseCode::policy_error, SrvRefusal::token);
    auto links = srv_->store->links(h.file);
    if (!links) return trouble(links.error());
    auto codes = srv_->store->codes(h.file);
    if (!codes) return trouble(codes.error());
    // Every digest is compared, whichever matches.
    const std::string digest = secret_digest(h.token);
    std::optional<StoredLink> by;
    for (const StoredLink& l : *links)
        if (secrets_equal(l.digest, digest)) by = l;
    // A code's token is handed out only while the code joins (resolve_lookup), but it can be passed on:
    // once the code expired it lets in only who came in before, proved by its install's key (ask_proof).
    // Revoking the code or its link ends that too.
    bool expired = false;
    const std::uint64_t now = srv_now_secs();
    // A code stands for its link and takes that link's access. With links 1 and 2 and a matching
    // code made for link 2, the guest comes in by link 2; if link 2 has been deleted, nothing is
    // set and the token counts as wrong.
    for (const StoredCode& c : *codes)
        if (secrets_equal(c.digest, digest))
            for (const StoredLink& l : *links)
                if (l.id == c.link) {
                    by = l;
                    // Set only for a token that matched a code: a link's own token has no expiry
                    // here.
                    expired = !store_code_live(c, now, srv_->config.code_secs);
                }
    if (!by) return refuse(std::string(kSrvWrongToken), SrvCloseCode::policy_error, SrvRefusal::token);
    // A guest that can't prove its key before its welcome is no member anyone can tell: refused before
    // anything of the file is read for it.
    if (expired && !(collab_hello_has_feature(h.version, kIdentityFeature) && collab_hello_has_feature(h.version, kIdentityFirstFeature)))
        return refuse(std::string(kCodeMembersOnly), SrvCloseCode::policy_error, SrvRefusal::code);
    return SrvJoinBy{std::move(*by), expired};
}

// Static, as it runs wherever the lease is answered and must not touch the connection. On success
// `refuse` stays empty, and that is how `joined` tells a file from a refusal.
SrvConn::SrvJoinFound SrvConn::join_opened(std::expected<std::shared_ptr<SrvOpenFile>, ServerError> open, const SrvJoinBy& by) {
    SrvJoinFound out;
    auto refuse = [&](std::string text, std::uint16_t code, SrvRefusal why) {
        out.refuse = [text = std::move(text), code, why](SrvConn& c) { c.refuse_close(text, code, why); };
        return std::move(out);
    };
    auto back = [&](std::string text, SrvRefusal why) {
        out.refuse = [text = std::move(text), why](SrvConn& c) { c.come_back(text, why); };
        return std::move(out);
    };
    // Another process holds the file, or this one can't tell (its lease connection broke): the guest
    // comes back, through a proxy to the process that has the file.
    if (!open && open.error().kind == ServerErrorKind::elsewhere) return back(open.error().text, SrvRefusal::lease);
    if (!open && open.error().kind == ServerErrorKind::unavailable) return back(open.error().text, SrvRefusal::store);
    // Any other failure is a plain refusal: the guest gets the sentence and 1013, and it counts
    // against capacity.
    if (!open) return refuse(open.error().text, SrvCloseCode::try_again_later, SrvRefusal::capacity);
    out.file = std::move(*open);
    // A link marked `view` gives view access; one without the mark lets the guest edit.
    out.access = by.link.view ? Access::view : Access::edit;
    out.link = by.link.id;
    out.members_only = by.members_only;
    return out;
}

// The join's outcome, back on the connection's executor. Reading has been stopped since the hello,
// so each path that keeps the connection must start it again.
void SrvConn::joined(Hello h, SrvJoinFound found) {
    // Let go of what the upgrade held only now, so its lease isn't dropped in between.
    if (held_) srv_->release(std::exchange(held_, nullptr), true);
    // The connection can end while the store is asked. `finish` lets go only of `file_` and
    // `held_`, so a file that has reached neither must be released here or it would stay held.
    if (closing_ || finished_) {
        if (found.file) srv_->release(found.file, true);
        return;
    }
    // `handle` skipped `hello_taken` for a joining guest, so its share is given back here,
    // whatever the outcome.
    unproven_.reset();
    if (found.refuse) return found.refuse(*this);
    if (found.members_only) return ask_proof(std::move(h), std::move(found));
    // Set before `enter_file`, which posts to this file's strand; from here on `finish` lets the
    // file go.
    file_ = std::move(found.file);
    enter_file(SrvJoining{shared_from_this(), std::move(h), found.access, std::move(found.link), ip_, identity_here});
    read();
}

void SrvConn::enter_file(SrvJoining j) {
    kind_ = Kind::open;
    socket_->set_message_max(kMaxMessageBytes);
    // The clean-up in `finish` is posted to the same strand later, so a connection that drops at
    // once is still admitted first and then removed, not the other way round.
    boost::asio::post(file_->strand, [srv = srv_, f = file_, j = std::move(j)]() mutable {
        f->conns[j.conn->no()] = j.conn;
        srv->admit(f, std::move(j));
    });
}

void SrvConn::ask_proof(Hello h, SrvJoinFound found) {
    // The file stays held (its lease among it) while the guest proves, and is let go with the connection.
    file_ = std::move(found.file);
    proof_nonce_ = collab_identity_new_nonce();
    if (proof_nonce_.empty()) return refuse_close(kServerFailed, SrvCloseCode::internal_error, SrvRefusal::store);
    // This holds a reference to the connection inside the connection itself. Either `proved` moves
    // it out or `finish` resets it; otherwise the connection would never be freed.
    proving_ = SrvJoining{shared_from_this(), std::move(h), found.access, std::move(found.link), ip_, identity_here};
    kind_ = Kind::proving;
    // Nothing of the file, its session or its people goes out before the proof: only the nonce.
    queue(srv_frame(collab_held_back_welcome(proof_nonce_)));
    // A proof is a few hundred bytes, and comes in the time a hello has.
    socket_->set_message_max(kMaxHelloBytes);
    hello_timer_.expires_after(kHelloTimeout);
    // The timer holds the connection weakly, so a guest who has gone isn't kept until it fires.
    // The check of `kind_` covers an expiry that was already queued when the proof came.
    hello_timer_.async_wait([weak = weak_from_this()](boost::beast::error_code e) {
        if (e) return;
        if (auto self = weak.lock(); self && self->kind_ == Kind::proving)
            self->refuse_close(kCodeMembersOnly, SrvCloseCode::policy_error, SrvRefusal::code);
    });
    read();
}

// Called only while `proving`, when `proving_` is set. Nothing is verified here: the proof and its
// nonce travel with the join to the file's strand.
void SrvConn::proved(Identify proof) {
    hello_timer_.cancel();
    // Leaves `proving_` empty, which ends the connection's reference to itself. The nonce is taken
    // out the same way, so it serves for one proof only.
    SrvJoining j = std::move(*std::exchange(proving_, std::nullopt));
    j.member = SrvMemberProof{std::move(proof), std::exchange(proof_nonce_, {})};
    // Read on as any member's connection once this message is done with.
    enter_file(std::move(j));
}

// A member's messages wait in the file's inbox; the strand takes all that came meanwhile at once.
void SrvConn::to_session(ClientMessage m) {
    if (!file_) return;
    bool post = false;
    {
        std::lock_guard lock(file_->inbox_mutex);
        file_->inbox.emplace_back(no_, std::move(m));
        // Only the message that finds no drain posted asks for one. If three messages arrive
        // before the strand runs, the first posts, the other two just join the inbox, and one step
        // handles all three.
        post = !std::exchange(file_->drain_posted, true);
    }
    if (post)
        boost::asio::post(file_->strand, [srv = srv_, f = file_]() {
            std::vector<std::pair<std::uint64_t, ClientMessage>> taken;
            {
                std::lock_guard lock(f->inbox_mutex);
                // Emptied and marked under one lock: a message that comes after the swap finds the
                // flag cleared and posts a drain of its own. Cleared apart from the swap, the flag
                // could leave a message waiting with nobody to take it.
                taken.swap(f->inbox);
                f->drain_posted = false;
            }
            srv->step(f, f->session.handle(std::move(taken)));
            srv->arm_presence(f);
        });
}

void SrvConn::manage(AdminCall call, std::span<const std::uint8_t> payload) {
    // `payload` stays in the read buffer until the answer is back.
    on_store([self = shared_from_this(), call = std::move(call), payload]() mutable {
        const std::shared_ptr<ServerImpl> srv = self->srv_;
        // These callbacks let a request act on open files from a request thread. They hold `srv`
        // and not the connection, and what touches a file's session is posted to that file's
        // strand.
        ManageContext ctx{*srv->store, srv->config, srv->key, srv_now_secs,
                          [srv](const std::string& file, std::string_view why) {
                              // The kept publish is dropped before the file is closed.
                              srv->drop_published(file);
                              srv->close_file(file, std::string(why), SrvCloseCode::going_away);
                          },
                          [srv](const std::string& file, const std::string& link) {
                              if (auto f = srv->open_file(file))
                                  boost::asio::post(f->strand, [srv, f, link]() {
                                      srv->deliver(f, f->session.close_link(link, std::string(kLinkRevoked)));
                                  });
                          },
                          srv->team.get(), [srv](const std::string& file) { return srv->people(file); },
                          [srv](const std::string& file, PublishedDoc doc) { srv->keep_published(file, std::move(doc)); },
                          srv->teller(fmt::format("connection {} from {}: a request", self->no_, self->ip_)), &srv->bounds};
        // A copy, written back only with the answer: a request that throws leaves the connection's
        // identity as it was.
        ManageIdentity who = self->who_;
        auto a = manage_answer(ctx, who, std::move(call.request), payload);
        return SrvThen([who = std::move(who), a = std::move(a)](SrvConn& c) {
            c.who_ = who;
            c.answer(a);
        });
    }, request_failed(ConnKind::admin));
}

// Taken by value, since a failure's code may be removed before sending. The pointers below look
// into `a`, so the logging must stay ahead of the move into the frame. A failure doesn't close the
// connection.
void SrvConn::answer(manage::ServerAnswer a) {
    if (const auto* p = std::get_if<manage::answer::Published>(&a))
        srv_->tell(ServerLogLevel::info, fmt::format("file {} published with the key from {} ({} bytes)", p->file.id, ip_, p->file.bytes));
    if (const auto* h = std::get_if<manage::answer::Hosted>(&a))
        srv_->tell(ServerLogLevel::info, fmt::format("file {} published from {} ({} bytes)", h->file.id, ip_, h->file.bytes));
    if (auto* failed = std::get_if<manage::answer::Failed>(&a)) {
        srv_->metrics.refuse(SrvRefusal::request);
        srv_->tell(ServerLogLevel::warning, fmt::format("connection {} from {}: a request was refused: {}", no_, ip_, failed->reason));
        // An older client reads the answer as it always came.
        if (!codes_) failed->code.reset();
    }
    queue(srv_frame(AdminAnswer{std::move(a)}));
}

void SrvConn::come_back(std::string_view text, SrvRefusal why) {
    // The close alone, with no refusal before it: a guest ends its session on a refusal, but comes
    // back on 1012.
    srv_->metrics.refuse(why);
    srv_->tell(ServerLogLevel::info, fmt::format("connection {} from {} sent to join again: {}", no_, ip_, text));
    kind_ = Kind::done;
    close_after_writes(SrvCloseCode::service_restart, std::string(text));
}

// `blocked` reports a real block and a check that couldn't be made alike. Only the first is a
// refusal; the second sends the guest to join again.
void SrvConn::turn_away(const ServerError& why) {
    if (why.kind == ServerErrorKind::unavailable) return come_back(why.text, SrvRefusal::store);
    refuse_close(why.text, SrvCloseCode::policy_error);
}

void SrvConn::store_trouble(const ServerError& error) {
    // The database's own words go to the log; the guest gets a sentence and tries again.
    srv_->say(fmt::format("connection {}: {}", no_, error.text));
    // `come_back` counts the refusal itself, so this returns before the count below.
    if (error.kind == ServerErrorKind::unavailable) return come_back(kDatabaseRetrying, SrvRefusal::store);
    srv_->metrics.refuse(SrvRefusal::store);
    srv_->tell(ServerLogLevel::warning, fmt::format("connection {} from {} sent to try again: {}", no_, ip_, kFileUnreadable));
    kind_ = Kind::done;
    // Closed without a `Refused` frame, as in `come_back`, because a guest takes that frame as the
    // end of its session.
    close_after_writes(SrvCloseCode::internal_error, std::string(kFileUnreadable));
}

// Must run on the connection's executor. Setting `done` makes `handle` ignore whatever the guest
// still sends.
void SrvConn::refuse_close(std::string_view text, std::uint16_t code, SrvRefusal why) {
    srv_->metrics.refuse(why);
    srv_->tell(ServerLogLevel::warning, fmt::format("connection {} from {} refused: {}", no_, ip_, text));
    kind_ = Kind::done;
    // Queued before the close is asked: with no write under way the close starts at once, and
    // `queue` drops frames from then on. The frame carries the whole text, the close reason at
    // most 123 bytes, so a 150-byte ASCII sentence arrives complete here and loses its last 27
    // bytes there.
    queue(srv_frame(Refused{std::string(text)}));
    close_after_writes(code, std::string(text));
}

}  // namespace zelto::server
