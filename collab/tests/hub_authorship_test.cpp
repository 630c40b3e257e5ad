// Who may change a comment message in a session: the member the hub gave the author's name. Names
// that would pass for someone else are made distinct at admission, and messages whose authors no
// member of this session can prove (those the file brought with it) are the host's alone.
#include "hub_fixture.hpp"

#include "zelto/collab/identity.hpp"
#include "zelto/collab/values.hpp"
#include "zelto/document/comment.hpp"

namespace zelto {
namespace {

using test::hello;
using test::join;

constexpr std::uint64_t kOldThread = 5;  // in the file before the session began

Message authored(std::string author, std::string text) {
    Message m;
    m.author = std::move(author);
    m.text = std::move(text);
    m.created = 10;
    return m;
}

// An edit that adds a thread of one message by `author`.
std::function<void(std::vector<Comment>&)> new_thread_by(std::uint64_t id, std::string author) {
    return [id, author = std::move(author)](std::vector<Comment>& cs) {
        Comment c;
        c.id = id;
        c.page = cs.front().page;
        c.message = authored(author, "New");
        cs.push_back(std::move(c));
    };
}

Document file_with_old_thread() {
    Document doc = doc_new_document("D");
    Comment c;
    c.id = kOldThread;
    c.page = doc.pages.at(0);
    c.message = authored("Ann", "From last week");
    doc.comments.mut().push_back(std::move(c));
    return doc;
}

struct HubAuthorship : ::testing::Test {
    HubDoc hub = test::hub_of(file_with_old_thread());
    std::uint64_t batches = 0;

    std::string name_of(std::uint32_t client) const { return hub.joined.at(client).name; }

    // Sends the comment list `edit` leaves as one batch of `client`: "" when accepted, else the reason.
    std::string send(std::uint32_t client, const std::function<void(std::vector<Comment>&)>& edit) {
        Document after = hub.doc.doc;
        edit(after.comments.mut());
        std::vector<ChangeOp> changes;
        std::set<std::uint64_t> ids;
        for (const Comment& c : *hub.doc.doc.comments) ids.insert(c.id);
        for (const Comment& c : *after.comments) ids.insert(c.id);
        for (const std::uint64_t id : ids) {
            const EntryComment entry{id};
            const auto value = collab_entry_value(after, entry);
            if (value)
                changes.push_back(ChangePut{entry, *value});
            else
                changes.push_back(ChangeRemove{entry});
        }
        const auto out = collab_hub_handle_message(hub, client, test::batch(std::move(changes), ++batches, hub.seq));
        if (const auto* r = std::get_if<Reject>(&out.at(0).message)) return r->reason;
        return "";
    }
    static Comment& thread(std::vector<Comment>& cs, std::uint64_t id) {
        return *std::ranges::find(cs, id, &Comment::id);
    }
    // One edit of one member, and the refusal it gets ("" when accepted).
    struct EditCase {
        const char* what;
        std::uint32_t who;
        std::function<void(std::vector<Comment>&)> edit;
        std::string refusal;
    };
    // Each in turn; a refused one leaves the threads as they were.
    void expect_edits(const std::vector<EditCase>& cases) {
        for (const EditCase& c : cases) {
            SCOPED_TRACE(c.what);
            const std::vector<Comment> was = *hub.doc.doc.comments;
            EXPECT_EQ(send(c.who, c.edit), c.refusal);
            if (!c.refusal.empty()) {
                EXPECT_EQ(*hub.doc.doc.comments, was);
            }
        }
    }
};

TEST_F(HubAuthorship, NamesThatWouldPassForSomeoneElseAreMadeDistinct) {
    ASSERT_NE(join(hub, hello("Host")), 0U);
    struct Case {
        const char* asked;
        const char* given;
    };
    // In order: each case sees the members the earlier ones left.
    const std::vector<Case> cases{
        {"Host", "Host (2)"},      // the host's
        {"Ann", "Ann (2)"},        // an author of the file
        {"Ann (2)", "Ann (2) (2)"},
        {"Ann", "Ann (3)"},
        {"Bo", "Bo"},
        {"Bo", "Bo (2)"},          // a present member's
    };
    std::map<std::string, std::uint32_t> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::uint32_t id = join(hub, hello(c.asked));
        ASSERT_NE(id, 0U);
        EXPECT_EQ(name_of(id), c.given);
        ids[c.given] = id;
    }
    // A name at the length limit stays within it with its number.
    const std::string longest(hub.limits.max_name_chars, 'x');
    ASSERT_NE(join(hub, hello(longest)), 0U);
    const std::uint32_t again = join(hub, hello(longest));
    ASSERT_NE(again, 0U);
    EXPECT_EQ(name_of(again), std::string(hub.limits.max_name_chars - 4, 'x') + " (2)");
    // Gone with nothing written under it, its name passes for nobody: the next to ask has it, and it
    // is told apart when it comes back.
    const std::uint32_t bo = ids.at("Bo");
    (void)collab_hub_leave(hub, bo);
    EXPECT_EQ(name_of(join(hub, hello("Bo"))), "Bo");
    Hello back = test::rejoin_hello(bo, hub.seq);
    back.name = "Bo";
    EXPECT_EQ(join(hub, back), bo);
    EXPECT_EQ(name_of(bo), "Bo (3)");
}

TEST_F(HubAuthorship, OnlyTheMemberGivenANameChangesItsMessagesAndTheHostOwnsEarlierOnes) {
    const std::uint32_t host = join(hub, hello("Host"));
    const std::uint32_t ann = join(hub, hello("Ann"));      // made "Ann (2)"
    const std::uint32_t posing = join(hub, hello("Host"));  // made "Host (2)"
    ASSERT_EQ(name_of(ann), "Ann (2)");
    ASSERT_EQ(name_of(posing), "Host (2)");
    const std::uint64_t annes = (std::uint64_t{ann} << 32) + 1;
    const std::uint64_t hosts = (std::uint64_t{host} << 32) + 1;
    ASSERT_EQ(send(host, new_thread_by(hosts, "Host")), "");
    ASSERT_EQ(send(ann, new_thread_by(annes, "Ann (2)")), "");
    const std::vector<Comment> before = *hub.doc.doc.comments;
    const auto old_thread = [&](std::vector<Comment>& cs) -> Comment& { return thread(cs, kOldThread); };
    const std::vector<EditCase> cases{
        {"a guest under the old author's name edits the old thread", ann,
         [&](auto& cs) { old_thread(cs).message.text = "Mine"; }, "only the host can edit this message (comment thread 5)"},
        {"a guest deletes the old thread", ann, [&](auto& cs) { std::erase_if(cs, [](const Comment& c) { return c.id == kOldThread; }); },
         "only the host can delete this thread (comment thread 5)"},
        {"a guest replies as the old author", ann, [&](auto& cs) { old_thread(cs).replies.push_back(authored("Ann", "Yes")); },
         "only the host can write this message (comment thread 5)"},
        {"a guest who asked for the host's name deletes the host's thread", posing,
         [&](auto& cs) { std::erase_if(cs, [&](const Comment& c) { return c.id == hosts; }); },
         fmt::format("only Host can delete this thread (comment thread {})", hosts)},
        {"the host edits the guest's message", host, [&](auto& cs) { thread(cs, annes).message.text = "No"; },
         fmt::format("only Ann (2) can edit this message (comment thread {})", annes)},
        {"a guest replies under its own name", posing, [&](auto& cs) { old_thread(cs).replies.push_back(authored("Host (2)", "Hi")); }, ""},
        {"the host edits the earlier session's message", host, [&](auto& cs) { old_thread(cs).message.text = "Edited"; }, ""},
        {"the guest deletes its own thread", ann, [&](auto& cs) { std::erase_if(cs, [&](const Comment& c) { return c.id == annes; }); }, ""},
    };
    expect_edits(cases);
    EXPECT_NE(*hub.doc.doc.comments, before);
}

TEST_F(HubAuthorship, ARenamedMemberWritesUnderItsNewNameAndKeepsItsOldMessages) {
    const std::uint32_t host = join(hub, hello("Host"));
    const std::uint32_t bo = join(hub, hello("Bo"));
    ASSERT_NE(join(hub, hello("Old", "0.4")), 0U);  // speaks no signals: hears of no rename
    const std::uint64_t bos = (std::uint64_t{bo} << 32) + 1;
    ASSERT_EQ(send(bo, new_thread_by(bos, "Bo")), "");
    // Who hears of a rename, and the name it carries.
    const auto rename = [&](std::uint32_t who, std::string name) {
        std::vector<std::pair<std::uint32_t, std::string>> heard;
        for (const OutgoingMessage& m : collab_hub_handle_message(hub, who, ClientSignal{{"name", std::move(name)}})) {
            EXPECT_EQ(m.recipients, Recipients::client);
            const auto& signal = std::get<ServerSignal>(m.message);
            EXPECT_EQ(signal.client_id, who);
            EXPECT_EQ(signal.signal.kind, "name");
            heard.emplace_back(m.client_id, signal.signal.text);
        }
        return heard;
    };
    using Heard = std::vector<std::pair<std::uint32_t, std::string>>;
    EXPECT_EQ(rename(bo, " Bea\n"), (Heard{{host, "Bea"}, {bo, "Bea"}}));
    EXPECT_EQ(name_of(bo), "Bea");
    EXPECT_TRUE(rename(bo, " \a ").empty());
    EXPECT_EQ(rename(bo, "Bea"), (Heard{{bo, "Bea"}}));  // unchanged: the member alone hears where it stands
    EXPECT_EQ(rename(bo, "Host"), (Heard{{host, "Host (2)"}, {bo, "Host (2)"}}));
    EXPECT_EQ(rename(bo, "Ann"), (Heard{{host, "Ann (2)"}, {bo, "Ann (2)"}}));  // an author of the file
    const std::uint32_t later = join(hub, hello("Bea"));
    EXPECT_EQ(name_of(later), "Bea (2)");  // the name it left is still its own

    const auto reply = [&](std::string author) {
        return [author](std::vector<Comment>& cs) { cs.back().replies.push_back(authored(author, "Re")); };
    };
    EXPECT_EQ(send(bo, reply("Ann (2)")), "");
    EXPECT_EQ(send(bo, reply("Bea")), "");  // written before the rename reached it
    EXPECT_EQ(send(bo, [](auto& cs) { cs.back().message.text = "Edited"; }), "");
    EXPECT_EQ(send(host, reply("Ann (2)")), fmt::format("only Ann (2) can write this message (comment thread {})", bos));

    // A member collects only so many names; past them it keeps the one it has.
    for (std::size_t i = 0; i < kHubMaxMemberNames; ++i) (void)rename(host, fmt::format("H{}", i));
    EXPECT_EQ(rename(host, "Later"), (Heard{{host, name_of(host)}}));
    EXPECT_EQ(rename(host, "H0"), (Heard{{host, "H0"}, {bo, "H0"}, {later, "H0"}}));  // one it holds is still free to it
}

// One person on two tabs: the second shows the secret the first one's welcome gave, and is that
// member's person: the same name, no suffix, and the comments of either are both tabs' to change.
TEST_F(HubAuthorship, ASecondTabProvedByTheFirstsSecretIsTheSamePerson) {
    hub.rejoin_key = "hub key";
    const std::uint32_t host = join(hub, hello("Host"));
    const auto welcome_secret = [&](const Hello& h) {
        const Admission a = collab_hub_admit(hub, h, Access::edit);
        const auto& admitted = std::get<Admitted>(a);
        return std::pair{admitted.client_id, *std::get<Welcome>(admitted.messages.front().message).secret};
    };
    Hello first = hello("Bo");
    first.version += " secrets";
    const auto [bo, bos_secret] = welcome_secret(first);
    const std::uint64_t bos = (std::uint64_t{bo} << 32) + 1;
    ASSERT_EQ(send(bo, new_thread_by(bos, "Bo")), "");

    struct Case {
        const char* what;
        std::optional<MemberProof> proof;
        const char* name;
        bool same;
    };
    for (const Case& c : std::to_array<Case>({
             {"no proof", std::nullopt, "Bo (2)", false},
             {"a wrong secret", MemberProof{bo, "1.00"}, "Bo (2)", false},
             {"the host's id with Bo's secret", MemberProof{host, bos_secret}, "Bo (2)", false},
             {"Bo's id and secret", MemberProof{bo, bos_secret}, "Bo", true},
         })) {
        SCOPED_TRACE(c.what);
        HubDoc before = hub;
        Hello second = first;
        second.member = c.proof;
        const auto [tab, tab_secret] = welcome_secret(second);
        EXPECT_EQ(name_of(tab), c.name);
        EXPECT_EQ(collab_hub_person(hub, tab), c.same ? bo : tab);
        const std::string edited = send(tab, [](auto& cs) { cs.back().message.text = "Edited on the other tab"; });
        EXPECT_EQ(edited, c.same ? "" : fmt::format("only Bo can edit this message (comment thread {})", bos));
        if (c.same) {
            // Its own thread is Bo's too; and a third tab proved by the second's secret is still Bo.
            const std::uint64_t tabs = (std::uint64_t{tab} << 32) + 1;
            EXPECT_EQ(send(tab, new_thread_by(tabs, "Bo")), "");
            EXPECT_EQ(send(bo, [&](auto& cs) { thread(cs, tabs).message.text = "Both mine"; }), "");
            Hello third = first;
            third.member = MemberProof{tab, tab_secret};
            const auto [again, unused] = welcome_secret(third);
            EXPECT_EQ(name_of(again), "Bo");
            EXPECT_EQ(collab_hub_person(hub, again), bo);
            // A rename on one tab is a name of the person's.
            ASSERT_FALSE(collab_hub_rename(hub, tab, "Bea").empty());
            EXPECT_EQ(hub.names.at("Bea"), bo);
        }
        hub = std::move(before);
    }
}


// Members who prove their install's key: the key, not the name, says whose messages are whose.
struct HubIdentity : HubAuthorship {
    static constexpr std::string_view kFile = "f1";
    // The hub's own name and the channel value of each test connection.
    inline static const IdentityPlace kHere{"hub.example:7000", "c1"};
    static IdentityHere here() { return IdentityHere{{"Hub.Example:7000", "10.0.0.5:7000"}, kHere.channel}; }
    HubIdentity() {
        hub.rejoin_key = "hub key";
        hub.checks_identity = true;
    }
    static IdentitySigner signer(std::uint8_t fill) {
        return *collab_identity_signer(std::vector<std::uint8_t>(kIdentitySeedSize, fill));
    }
    struct Welcomed {
        std::uint32_t id = 0;
        std::optional<std::string> nonce;
    };
    Welcomed welcomed(const std::string& name, const char* features = " secrets identity-place") {
        Hello h = hello(name);
        h.version += features;
        const Admission a = collab_hub_admit(hub, h, Access::edit);
        const auto& admitted = std::get<Admitted>(a);
        return {admitted.client_id, std::get<Welcome>(admitted.messages.front().message).identity_nonce};
    }
    static Identify proof(const IdentitySigner& key, std::string_view nonce, std::uint32_t client,
                          const IdentityPlace& place = kHere) {
        return collab_identify(key.public_key, *key.sign(collab_identity_payload(nonce, test::kSession, client, kFile, place)),
                               place);
    }
    // A thread of one message under `author` and the sender's key.
    static std::function<void(std::vector<Comment>&)> keyed_thread(std::uint64_t id, std::string author, std::string key) {
        return [id, author = std::move(author), key = std::move(key)](std::vector<Comment>& cs) {
            Comment c;
            c.id = id;
            c.page = cs.front().page;
            c.message = authored(author, "New");
            c.message.author_key = key;
            cs.push_back(std::move(c));
        };
    }
    // Joined, welcomed with a nonce and proved by `key`.
    std::uint32_t identified(const std::string& name, const IdentitySigner& key) {
        const Welcomed w = welcomed(name);
        EXPECT_TRUE(w.nonce);
        EXPECT_TRUE(collab_hub_identify(hub, w.id, proof(key, w.nonce.value_or(""), w.id), kFile, here()).has_value());
        return w.id;
    }
};

TEST_F(HubIdentity, AProofHoldsOnlyForTheNonceOfItsOwnConnectionAndOnlyOnce) {
    (void)join(hub, hello("Host"));
    const IdentitySigner ann = signer(1);
    const Welcomed first = welcomed("Ann");
    const Welcomed second = welcomed("Ann");
    ASSERT_TRUE(first.nonce && second.nonce);
    EXPECT_NE(*first.nonce, *second.nonce);
    EXPECT_EQ(first.nonce->size(), 2 * kIdentityNonceSize);
    // Asked only of a client whose proof names its place, and never by a hub that doesn't check.
    EXPECT_FALSE(welcomed("Old", " secrets").nonce);
    EXPECT_FALSE(welcomed("Earlier", " secrets identity").nonce);
    hub.checks_identity = false;
    EXPECT_FALSE(welcomed("Elsewhere").nonce);
    hub.checks_identity = true;

    // Each case on a connection of its own: a refused proof ends its connection, and its nonce with it.
    const Identify firsts = proof(ann, *first.nonce, first.id);
    ASSERT_TRUE(collab_hub_identify(hub, first.id, firsts, kFile, here()).has_value());
    struct Case {
        const char* what;
        std::function<Identify(const Welcomed&)> identify;
        std::string_view file;
        const char* refusal;  // "" when it holds
    };
    const auto flipped = [&](const Welcomed& w) {
        Identify p = proof(ann, *w.nonce, w.id);
        p.signature[0] = static_cast<std::uint8_t>(p.signature[0] ^ 1);
        return p;
    };
    const auto short_key = [&](const Welcomed& w) {
        Identify p = proof(ann, *w.nonce, w.id);
        p.public_key.pop_back();
        return p;
    };
    const auto right = [&](const Welcomed& w) { return proof(ann, *w.nonce, w.id); };
    for (const auto& [what, identify, file, refusal] : std::to_array<Case>({
             {"a bad signature", flipped, kFile, "this identity proof doesn't hold"},
             {"a key of the wrong size", short_key, kFile, "this identity proof doesn't hold"},
             {"another connection's proof, replayed", [&](const Welcomed&) { return firsts; }, kFile,
              "this identity proof doesn't hold"},
             {"signed for another client id", [&](const Welcomed& w) { return proof(ann, *w.nonce, first.id); }, kFile,
              "this identity proof doesn't hold"},
             {"signed for another file", right, "f2", "this identity proof doesn't hold"},
             // A host the member dialled passed this hub's nonce on and the proof back: made for that host.
             {"relayed: made for another host", [&](const Welcomed& w) { return proof(ann, *w.nonce, w.id, {"relay.example:7000", ""}); },
              kFile, "this identity proof was made for another host"},
             {"relayed: another host's port", [&](const Welcomed& w) { return proof(ann, *w.nonce, w.id, {"10.0.0.5:7001", "c2"}); },
              kFile, "this identity proof was made for another host"},
             {"naming no place", [&](const Welcomed& w) { Identify p = proof(ann, *w.nonce, w.id); p.host.reset(); p.channel.reset(); return p; },
              kFile, "this identity proof was made for another host"},
             {"signed for another host, said to be for this one",
              [&](const Welcomed& w) { Identify p = proof(ann, *w.nonce, w.id, {"relay.example:7000", "c1"}); p.host = kHere.host; return p; },
              kFile, "this identity proof doesn't hold"},
             // Relayed over TLS: the member's connection to the relay isn't this one.
             {"made over another connection", [&](const Welcomed& w) { return proof(ann, *w.nonce, w.id, {kHere.host, "c2"}); },
              kFile, "this identity proof was made over another connection"},
             {"made over a plain connection, come by a secure one", [&](const Welcomed& w) { return proof(ann, *w.nonce, w.id, {kHere.host, ""}); },
              kFile, "this identity proof was made over another connection"},
             {"the right proof", right, kFile, ""},
             // No relay shares the TLS connection: dialled by a name the hub doesn't know, it is still this host.
             {"over this very connection, dialled by another name",
              [&](const Welcomed& w) { return proof(ann, *w.nonce, w.id, {"alias.example:443", "c1"}); }, kFile, ""},
             {"the right proof, its host in other letters", [&](const Welcomed& w) { return proof(ann, *w.nonce, w.id, {"HUB.example:7000", "c1"}); },
              kFile, ""},
         })) {
        SCOPED_TRACE(what);
        const Welcomed w = welcomed("Ann");
        const auto got = collab_hub_identify(hub, w.id, identify(w), file, here());
        if (*refusal == '\0') {
            EXPECT_TRUE(got.has_value());
            EXPECT_EQ(hub.clients.at(w.id).key, collab_identity_fingerprint(ann.public_key));
            EXPECT_EQ(collab_hub_person(hub, w.id), first.id);
        } else {
            ASSERT_FALSE(got.has_value());
            EXPECT_EQ(got.error().reason, refusal);
            EXPECT_EQ(got.error().kind, RefusalKind::identity);
            EXPECT_TRUE(hub.clients.at(w.id).key.empty());
            EXPECT_EQ(collab_hub_person(hub, w.id), w.id);
        }
        // Said again, even the right proof is one nobody asked for.
        const auto again = collab_hub_identify(hub, w.id, right(w), kFile, here());
        ASSERT_FALSE(again.has_value());
        EXPECT_EQ(again.error().reason, "no identity proof was asked of this connection");
    }
    // A proof over no nonce, from a connection whose own nonce is still waiting.
    EXPECT_FALSE(collab_hub_identify(hub, second.id, proof(ann, "", second.id), kFile, here()).has_value());

    // Behind a proxy the hub trusts, the channel is the member's own with the proxy: only the host is checked.
    IdentityHere proxied = here();
    proxied.channel.reset();
    const Welcomed behind = welcomed("Ann");
    EXPECT_TRUE(collab_hub_identify(hub, behind.id, proof(ann, *behind.nonce, behind.id, {kHere.host, "c9"}), kFile, proxied));
    const Welcomed relayed = welcomed("Ann");
    EXPECT_FALSE(collab_hub_identify(hub, relayed.id, proof(ann, *relayed.nonce, relayed.id, {"relay.example:7000", "c9"}), kFile, proxied));
    // A hub that knows no name of its own takes no proof made over a plain connection.
    const Welcomed nameless = welcomed("Ann");
    EXPECT_FALSE(collab_hub_identify(hub, nameless.id, proof(ann, *nameless.nonce, nameless.id), kFile, IdentityHere{{}, ""}));

    // A place is a host and a port: a name without a port stands for the one the connection came to, and
    // "localhost" names a hub only on a connection to its own loopback address and port.
    struct Place {
        const char* what;
        IdentityHere here;
        std::string host;
        bool holds;
    };
    const IdentityHere on_loopback{.hosts = {"127.0.0.1:7000"}, .channel = "", .port = 7000, .loopback = true};
    const IdentityHere named{.hosts = {"files.example", "10.0.0.5:7000"}, .channel = "", .port = 7000};
    for (const auto& [what, at, host, holds] : std::to_array<Place>({
             {"the loopback address it came to", on_loopback, "127.0.0.1:7000", true},
             {"localhost, its port", on_loopback, "LocalHost:7000", true},
             {"localhost, another program's port", on_loopback, "localhost:7001", false},
             {"its loopback address, another program's port", on_loopback, "127.0.0.1:7001", false},
             {"another loopback address", on_loopback, "127.0.0.2:7000", false},
             {"localhost, come to another address", IdentityHere{.hosts = {"10.0.0.5:7000"}, .channel = "", .port = 7000}, "localhost:7000", false},
             {"a name without a port, the port it listens on", named, "files.example:7000", true},
             {"a name without a port, another port", named, "files.example:443", false},
             {"a name without a port, no port known", IdentityHere{.hosts = {"files.example"}, .channel = ""}, "files.example:7000", false},
         })) {
        SCOPED_TRACE(what);
        const Welcomed w = welcomed("Ann");
        const auto got = collab_hub_identify(hub, w.id, proof(ann, *w.nonce, w.id, {host, ""}), kFile, at);
        EXPECT_EQ(got.has_value(), holds);
        EXPECT_EQ(hub.clients.at(w.id).key.empty(), !holds);
    }

    // A hub that can't know its names takes a proof for a place it can't confirm as no key, and keeps
    // the member; a signature that doesn't hold is refused all the same.
    IdentityHere lenient = here();
    lenient.strict = false;
    const Welcomed unconfirmed = welcomed("Ann");
    const auto kept = collab_hub_identify(hub, unconfirmed.id, proof(ann, *unconfirmed.nonce, unconfirmed.id, {"relay.example:7000", ""}), kFile, lenient);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->empty());
    EXPECT_TRUE(hub.clients.at(unconfirmed.id).key.empty());
    EXPECT_EQ(collab_hub_person(hub, unconfirmed.id), unconfirmed.id);
    const Welcomed forged = welcomed("Ann");
    Identify bad = proof(ann, *forged.nonce, forged.id);
    bad.signature[0] = static_cast<std::uint8_t>(bad.signature[0] ^ 1);
    EXPECT_FALSE(collab_hub_identify(hub, forged.id, bad, kFile, lenient).has_value());
}

TEST_F(HubIdentity, TwoKeysOfOneNameAreTwoPeopleAndOneKeyIsOnePersonOnEveryConnection) {
    const std::uint32_t host = join(hub, hello("Host"));
    const IdentitySigner key1 = signer(1);
    const IdentitySigner key2 = signer(2);
    const std::string fp1 = collab_identity_fingerprint(key1.public_key);
    const std::string fp2 = collab_identity_fingerprint(key2.public_key);
    ASSERT_NE(fp1, fp2);
    // The old thread's unkeyed "Ann" keeps the name from both: it passes for nobody but the host's.
    const std::uint32_t ann1 = identified("Ann", key1);
    const std::uint32_t ann2 = identified("Ann", key2);
    EXPECT_EQ(name_of(ann1), "Ann (2)");
    EXPECT_EQ(name_of(ann2), "Ann (3)");
    EXPECT_NE(collab_hub_person(hub, ann1), collab_hub_person(hub, ann2));
    const std::uint64_t t1 = (std::uint64_t{ann1} << 32) + 1;
    const std::uint64_t t2 = (std::uint64_t{ann2} << 32) + 1;
    // Each stores the name it asked for under its key: the suffix is the hub's to show.
    ASSERT_EQ(send(ann1, keyed_thread(t1, "Ann", fp1)), "");
    ASSERT_EQ(send(ann2, keyed_thread(t2, "Ann", fp2)), "");

    // The same key on a second tab (or after a restart, with no secret to show) is the same person
    // again, under the name it had, told by a rename.
    const Welcomed tab = welcomed("Ann");
    EXPECT_EQ(name_of(tab.id), "Ann (4)");
    const auto told = collab_hub_identify(hub, tab.id, proof(key1, *tab.nonce, tab.id), kFile, here());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(collab_hub_person(hub, tab.id), collab_hub_person(hub, ann1));
    EXPECT_EQ(name_of(tab.id), "Ann (2)");
    EXPECT_EQ(hub.names.at("Ann (4)"), collab_hub_person(hub, ann1));

    const std::vector<EditCase> cases{
        {"the second Ann edits the first's message", ann2, [&](auto& cs) { thread(cs, t1).message.text = "No"; },
         fmt::format("only Ann can edit this message (comment thread {})", t1)},
        {"the first Ann deletes the second's thread", ann1,
         [&](auto& cs) { std::erase_if(cs, [&](const Comment& c) { return c.id == t2; }); },
         fmt::format("only Ann can delete this thread (comment thread {})", t2)},
        {"the host edits a keyed message", host, [&](auto& cs) { thread(cs, t2).message.text = "No"; },
         fmt::format("only Ann can edit this message (comment thread {})", t2)},
        {"the second Ann writes under the first's key", ann2,
         [&](auto& cs) { thread(cs, t1).replies.push_back([&] { Message m = authored("Ann", "Me"); m.author_key = fp1; return m; }()); },
         fmt::format("only Ann can write this message (comment thread {})", t1)},
        {"a keyed reply under the host's name", ann2,
         [&](auto& cs) { thread(cs, t2).replies.push_back([&] { Message m = authored("Host", "Me"); m.author_key = fp2; return m; }()); },
         fmt::format("only Host can write this message (comment thread {})", t2)},
        {"the first Ann's other tab edits her message", tab.id, [&](auto& cs) { thread(cs, t1).message.text = "Mine"; }, ""},
        {"the second Ann edits her own", ann2, [&](auto& cs) { thread(cs, t2).message.text = "Also mine"; }, ""},
        {"the second Ann replies to the first's thread as herself", ann2,
         [&](auto& cs) { thread(cs, t1).replies.push_back([&] { Message m = authored("Ann", "Hi"); m.author_key = fp2; return m; }()); }, ""},
        // A peer that doesn't know keys rewrites the thread without them: the message is still its own.
        {"a reaction from a peer that drops the keys", host,
         [&](auto& cs) {
             Comment& c = thread(cs, t1);
             c.message.author_key.clear();
             for (Message& r : c.replies) r.author_key.clear();
             c.message.reactions.push_back(Reaction{"👍", {"Host"}});
         },
         ""},
    };
    expect_edits(cases);
    const Comment& second = *std::ranges::find(*hub.doc.doc.comments, t2, &Comment::id);
    EXPECT_EQ(second.message.author, "Ann");
    EXPECT_EQ(second.message.author_key, fp2);
}

// The file's messages from before the session stay the host's whether a guest's change comes before
// its proof or after it: only the host's own key makes a member the host.
TEST_F(HubIdentity, AGuestChangesTheHostsEarlierMessagesNeitherBeforeNorAfterItsProof) {
    const IdentitySigner hosts_key = signer(1);
    const IdentitySigner guests_key = signer(2);
    const std::uint32_t host = join(hub, hello("Host"));
    (void)collab_hub_take_key(hub, host, collab_identity_fingerprint(hosts_key.public_key));
    const auto edit = [](auto& cs) { thread(cs, kOldThread).message.text = "Taken"; };
    const std::string refused = "only the host can edit this message (comment thread 5)";
    // Asked the host's old name, and its proof still on the way.
    const Welcomed guest = welcomed("Ann");
    ASSERT_TRUE(guest.nonce);
    EXPECT_EQ(send(guest.id, edit), refused);
    ASSERT_TRUE(collab_hub_identify(hub, guest.id, proof(guests_key, *guest.nonce, guest.id), kFile, here()).has_value());
    EXPECT_EQ(send(guest.id, edit), refused);
    // The host's key on another connection is the host again.
    const std::uint32_t second = identified("Ann", hosts_key);
    EXPECT_EQ(collab_hub_person(hub, second), host);
    EXPECT_EQ(send(second, edit), "");
}

}  // namespace
}  // namespace zelto
