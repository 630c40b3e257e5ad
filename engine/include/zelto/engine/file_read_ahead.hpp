#pragma once
// Opening or importing a file in two steps: the read and parse, which touches no engine and may run on
// any thread, then the command run with that read in hand, which installs what was read. A large
// rasterize goes the same way: its images drawn ahead, then placed by its run.
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// What a file command read and parsed ahead of its run (areas/files defines it).
struct FileReadAhead;
using FileReadAheadPtr = std::shared_ptr<FileReadAhead>;

// Whether `command` run with `args` on `e` reads a file that can be read ahead: `file.open` and
// `file.import` with a text `path`, but not an open of a file a tab has open already (it is only shown);
// and an `object.rasterize` whose images are more than a frame's work to draw, which draws them ahead.
// `tab`: the tab the command runs on (a window's own); none: a rasterize draws nothing ahead.
bool file_reads_ahead(const Engine& e, std::string_view command, const Json& args, const DocTab* tab = nullptr);
// The work `command` does ahead of its run, for any thread: what it needs of the engine is taken now (a
// rasterize takes the tab's document as it stands), the work itself touches no engine. None when
// `command` does nothing ahead.
std::function<FileReadAheadPtr(std::stop_token)> file_read_ahead_work(const Engine& e, std::string_view command,
                                                                      const Json& args, const DocTab* tab = nullptr);
// The read and parse that `command` (`file.open`, `file.import`) would do of `args`' file: safe on any
// thread, it touches no engine. None when the command reads no file of its own. Once `stop` is asked
// (the read is no longer wanted) it ends at the readers' next layer or record, failed with
// kFileReadStopped; its result is for dropping.
inline constexpr std::string_view kFileReadStopped = "the file's read was stopped";
// A throw inside the read (a broken invariant, memory run out) fails the read as it would the command.
FileReadAheadPtr file_read_ahead(std::string_view command, const Json& args, std::stop_token stop = {});
// The same without the guard: for a caller that runs it inside a guard of its own.
FileReadAheadPtr file_read_ahead_unguarded(std::string_view command, const Json& args, std::stop_token stop = {});
// A read that failed with `message` before it gave anything: the run it is handed to fails with it.
FileReadAheadPtr file_read_ahead_failed(std::string message);

// While it lives, the engine's next run of the read's command for the read's path takes the read in
// place of reading the file; a read no run took is dropped with the scope.
class FileReadAheadScope {
public:
    FileReadAheadScope(Engine& e, FileReadAheadPtr read);
    ~FileReadAheadScope();
    FileReadAheadScope(const FileReadAheadScope&) = delete;
    FileReadAheadScope& operator=(const FileReadAheadScope&) = delete;

private:
    Engine& engine_;
};

}  // namespace zelto
