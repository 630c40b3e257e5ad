#pragma once
// Child programs for tests and benchmarks: started with a changed environment, run on an input file,
// waited for with a time limit, and killed when their owner goes.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace zelto::testkit {

// This process's environment with `changes` applied: "NAME=value" replaces or adds, a bare "NAME"
// removes.
std::vector<std::string> environment_with(const std::vector<std::string>& changes);

// The text split at '\n' (a last line without one counts too); no line breaks kept.
std::vector<std::string> text_lines(std::string_view text);

// How many descriptors this process has open.
std::size_t open_descriptors();

struct ProgramOutput {
    int status = -1;  // the exit code, or -1 when it did not start or did not exit normally
    std::string out;  // all it wrote to standard output
};

// Runs `program` with standard input read from `input` and gives what it wrote.
ProgramOutput run_with_input(const std::string& program, const std::filesystem::path& input);

// Waits up to `limit` for the child `pid` to end: true, with its wait status in `status`, once it has
// ended and been reaped; false while it still runs (or when it is no child of ours).
bool wait_child(pid_t pid, std::chrono::milliseconds limit, int& status);

// Seconds of CPU a running process has spent (user and system), 0 when it can't be read.
double process_cpu_secs(pid_t pid);
// A process's state as the kernel gives it ('R' running, 'S' asleep, 'D' waiting on the disk or for memory,
// 'T' stopped, 'Z' ended and not reaped); 0 when there is no such process.
char process_state(pid_t pid);

// A started program in a process group of its own; when this goes, the group is killed (the program
// and whatever it started) and the program reaped. The program is also killed when the thread that
// started it ends (the test, even one that aborts): start it from the test's own thread.
class ChildProcess {
public:
    // `env` as for environment_with; standard error goes to `err` when one is given, and standard
    // output goes where standard error goes unless `out` names a descriptor for it (a pipe's end).
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const std::filesystem::path& err = {}, int out = -1);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool started() const { return pid_ > 0; }
    // The process id while it has not been waited for; 0 after.
    pid_t pid() const { return pid_; }
    // The exit code, or -1 when it ended otherwise or was still running after `limit`.
    int wait(std::chrono::milliseconds limit);
    // Sends `sig` to the program alone, as a desktop asking it to close would.
    void signal(int sig) const;

private:
    pid_t pid_ = 0;
    pid_t group_ = 0;
};

}  // namespace zelto::testkit
