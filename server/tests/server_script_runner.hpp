#pragma once
// zelto-run with a pipe each way, as a script drives it: a request line in, its reply line out.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.hpp"
#include "zelto/base/json.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/wait_until.hpp"
#include "zelto_test_paths.hpp"

extern char** environ;

namespace zelto::server::test {

#ifdef ZELTO_RUN_PATH
class ScriptRunner {
public:
    // `home`: the install's own home (its preferences, keys and recent files), else this process's.
    explicit ScriptRunner(const std::string& home = {}) {
        std::vector<std::string> env_s;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view v(*e);
            if (!home.empty() && (v.starts_with("HOME=") || v.starts_with("XDG_CONFIG_HOME=") || v.starts_with("XDG_DATA_HOME=") ||
                                  v.starts_with("XDG_STATE_HOME=") || v.starts_with("XDG_CACHE_HOME=")))
                continue;
            env_s.emplace_back(v);
        }
        if (!home.empty()) env_s.push_back("HOME=" + home);
        std::vector<char*> envp;
        for (auto& e : env_s) envp.push_back(e.data());
        envp.push_back(nullptr);
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        std::string program = ZELTO_RUN_PATH;
        char* argv[] = {program.data(), nullptr};
        if (::posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~ScriptRunner() {
        if (to_ >= 0) ::close(to_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (from_ >= 0) ::close(from_);
    }
    // Closes the runner's input and waits for it to end: its exit status, or none if it is still running
    // after `limit` (or ended by a signal).
    std::optional<int> end_input(std::chrono::milliseconds limit) {
        if (to_ >= 0) ::close(to_);
        to_ = -1;
        int status = 0;
        if (pid_ <= 0 || !testkit::wait_child(pid_, limit, status)) return std::nullopt;
        pid_ = -1;
        if (!WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }
    // Ends the runner as a crash would: killed, with nothing written on the way out.
    void crash() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // The command's result, or its error as {"error": …}.
    Json run(std::string_view command, const Json& params) {
        if (!send(command, params)) return Json{{"error", "no runner"}};
        return reply(id_);
    }
    // Two requests written together, before either is answered: their replies, which must come in order.
    std::pair<Json, Json> run_both(std::string_view first, const Json& first_params, std::string_view second,
                                   const Json& second_params) {
        if (!send(first, first_params) || !send(second, second_params)) return {Json{{"error", "no runner"}}, Json()};
        Json a = reply(id_ - 1);
        return {std::move(a), reply(id_)};
    }

private:
    bool send(std::string_view command, const Json& params) {
        Json line = Json::object();
        line["id"] = ++id_;
        line["method"] = "engine.execute";
        line["params"] = Json{{"command", command}, {"params", params}};
        const std::string text = line.dump() + "\n";
        return ::write(to_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    // The next reply line, read as request `id`'s.
    Json reply(int id) {
        const std::optional<std::string> line = lines_.next(from_);
        if (!line) return Json{{"error", "no reply: the runner ended or said nothing for a minute"}};
        const std::string& text = *line;
        auto parsed = json_parse(text);
        if (parsed.value("id", Json()) != Json(id)) return Json{{"error", "a reply out of order: " + text}};
        if (parsed.contains("result")) return parsed["result"];
        return Json{{"error", parsed.contains("error") ? parsed["error"] : Json(text)}};
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    int id_ = 0;
    zelto::test::LineReader lines_;
};

// Until `pred` holds for what `command` answers, or a budget a loaded machine keeps; the last answer.
inline Json runner_ask_until(ScriptRunner& runner, std::string_view command, const Json& params,
                             const std::function<bool(const Json&)>& pred) {
    Json got;
    (void)testkit::wait_until([&] { return pred(got = runner.run(command, params)); }, std::chrono::seconds(90),
                              std::chrono::milliseconds(20));
    return got;
}

#endif

}  // namespace zelto::server::test
