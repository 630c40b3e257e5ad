#pragma once
// A network link for engine tests: it records what the engine asked for and hands back the events a
// test queues, at the next poll, as the real link does once a frame.
#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "zelto/engine/net_link.hpp"

namespace zelto::test {

class FakeNetworkLink final : public NetworkLink {
public:
    struct Sent {
        std::uint64_t session = 0;
        ClientMessage message;
    };

    // Queued for the next poll_events.
    void queue(std::uint64_t session, NetEvent e) { pending.emplace_back(session, std::move(e)); }

    std::vector<std::pair<std::uint64_t, NetEvent>> pending;
    std::map<std::uint64_t, std::string> joined;  // session → link
    // Entries outlast close_session, and a later join without a place leaves the earlier one
    // standing, so clear this before reusing a session id.
    std::map<std::uint64_t, ResumePoint> resumes;  // session → the place a join asked for
    std::map<std::uint64_t, HostOptions> hosted;
    std::vector<std::uint64_t> closed;
    std::vector<Sent> sent;
    std::vector<std::pair<std::uint64_t, PeerPresence>> presences;
    std::vector<std::pair<std::uint64_t, ServerRequest>> background;
    // Fill this before the call that needs it. Answers are matched by position alone, so queue
    // them in the order the questions will come.
    std::deque<ServerResponse> answers;  // for the blocking request(), in order
    std::vector<ServerRequest> asked;    // what the blocking request() was given
    std::vector<std::vector<TeamLibraryJob>> library_jobs;  // each background refresh
    std::optional<std::string> refuse;   // the message every start fails with, when set
    NetErrorKind refuse_kind = NetErrorKind::local;  // and its kind

    bool is_available() const override { return true; }
    // A set refuse wins over the caller's own text: publish gives its fixed message while refuse
    // is empty and the refuse text otherwise, with refuse_kind in both cases.
    std::unexpected<NetError> refused(std::string otherwise = "") const {
        return std::unexpected(NetError{refuse_kind, refuse.value_or(std::move(otherwise))});
    }
    std::expected<SessionInfo, NetError> host(std::uint64_t session, HostOptions options) override {
        if (refuse) return refused();
        SessionInfo info;
        // The name is copied here because options is moved into hosted further down.
        info.name = options.name;
        info.role = SessionRole::host;
        info.address = "127.0.0.1:47900";
        hosted[session] = std::move(options);
        return info;
    }
    std::expected<void, NetError> join(std::uint64_t session, const std::string& link,
                                          const std::string& user_name) override {
        return join_with(session, link, user_name, std::nullopt);
    }
    std::expected<void, NetError> join_with(std::uint64_t session, const std::string& link, const std::string&,
                                            std::optional<ResumePoint> resume) override {
        // Checked before anything is stored, so a refused join leaves joined and resumes as they
        // were.
        if (refuse) return refused();
        joined[session] = link;
        if (resume) resumes[session] = std::move(*resume);
        return {};
    }
    std::expected<void, NetError> publish(std::uint64_t, PublishOptions) override {
        return refused("this fake link refuses publishing");
    }
    std::expected<PublishedFile, NetError> publish_library(LibraryUploadRequest) override {
        return std::unexpected(NetError{NetErrorKind::local, "not in this test"});
    }
    std::expected<manage::LibraryAnswer, NetError> library_request(const std::string&,
                                                                      const manage::LibraryRequest&) override {
        return std::unexpected(NetError{NetErrorKind::local, "not in this test"});
    }
    void team_libraries(std::vector<TeamLibraryJob> jobs) override { library_jobs.push_back(std::move(jobs)); }
    std::expected<manage::PluginAnswer, NetError> plugin_directory_request(const std::string&,
                                                                              const manage::PluginRequest&) override {
        return std::unexpected(NetError{NetErrorKind::local, "not in this test"});
    }
    OwnerOutcome manage_own_file(const std::string&, const std::string&, const std::string&,
                                 std::optional<manage::AdminRequest>) override {
        return std::unexpected(NetError{NetErrorKind::local, "not in this test"});
    }
    LinksOutcome link_request(const std::string&, const std::string&, const std::string&, std::vector<std::string>,
                              bool) override {
        return std::unexpected(NetError{NetErrorKind::local, "not in this test"});
    }
    ServerResponse request(ServerRequest question) override {
        asked.push_back(std::move(question));
        // The question is already in asked by now, so a test can still see what went unanswered.
        // This reply is a PluginDirectory error whatever kind of question was put.
        if (answers.empty()) return response::PluginDirectory{std::unexpected(NetError{NetErrorKind::connection, "no answer queued"})};
        // Moved out before pop_front, which destroys the front element.
        ServerResponse r = std::move(answers.front());
        answers.pop_front();
        return r;
    }
    // Only records the request. No answer follows by itself: a test queues a net_event::Answer to
    // play the reply.
    void request_async(std::uint64_t id, ServerRequest r) override { background.emplace_back(id, std::move(r)); }
    void close_session(std::uint64_t session) override {
        // Recorded even for a session that was never joined or hosted, and once per call, so a
        // double close shows up as two entries.
        closed.push_back(session);
        joined.erase(session);
        hosted.erase(session);
    }
    void send_presence(std::uint64_t session, const PeerPresence& p) override { presences.emplace_back(session, p); }
    void send(std::uint64_t session, ClientMessage m) override { sent.push_back({session, std::move(m)}); }
    std::vector<std::pair<std::uint64_t, NetEvent>> poll_events() override {
        auto out = std::move(pending);
        // A moved-from vector has no guaranteed content; clearing it ensures that no event is
        // delivered twice.
        pending.clear();
        return out;
    }
    // When each session's host was last heard from, as a test sets it.
    std::map<std::uint64_t, std::chrono::steady_clock::time_point> heard;
    std::optional<std::chrono::steady_clock::time_point> heard_at(std::uint64_t session) const override {
        const auto it = heard.find(session);
        if (it == heard.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace zelto::test
