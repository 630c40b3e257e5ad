#pragma once
// Exporting in two steps, for a caller that keeps the engine's thread free: the command's run checks
// its arguments and takes the document as it stands, and draws nothing; the drawing, encoding and
// writing then run on any thread from that snapshot and give the command's result.
#include <memory>
#include <string_view>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// What an export's run took (areas/files defines it).
struct FileExportWork;
using FileExportWorkPtr = std::shared_ptr<const FileExportWork>;

// Whether `command` is an export whose drawing can run beside: `file.export` and `file.exportSvg`.
bool file_exports_beside(std::string_view command);

// While it lives, the engine's run of an export checks and takes its snapshot but draws nothing: it
// answers `{beside: true}` and leaves its work for take().
class FileExportBesideScope {
public:
    explicit FileExportBesideScope(Engine& e);
    ~FileExportBesideScope();
    FileExportBesideScope(const FileExportBesideScope&) = delete;
    FileExportBesideScope& operator=(const FileExportBesideScope&) = delete;

    // The work the run left; none when it left none (it was refused before, or it wasn't an export).
    [[nodiscard]] FileExportWorkPtr take();

private:
    Engine& engine_;
};

// Draws, encodes and writes (or gives as Base64) what the run took: safe on any thread, it touches no
// engine, and runs inside the guard a command runs in.
[[nodiscard]] CmdResult file_export_work_run(const FileExportWork& work);

}  // namespace zelto
