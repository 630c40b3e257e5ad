// Reading a file ahead of the command that installs it.
#include "file_read_ahead.hpp"

#include <utility>

#include "areas/variables/variables_json.hpp"
#include "zelto/base/json.hpp"
#include "core/engine_caches.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/execute.hpp"

namespace zelto {

namespace {

FileReadCache* slot_of(Engine& e) {
    EngineCaches* caches = engine_caches_of(e);
    return caches ? &caches->file_reads.get() : nullptr;
}

bool reads_a_path(std::string_view command, const Json& args) {
    if (!cmd_arg_str_opt(args, "path")) return false;
    if (command == "file.open" || command == "file.import") return true;
    // A recent file chosen by its path opens as `file.open` does; a run that also edits the list doesn't read.
    return command == "file.openRecent" && !args.contains("clear") && !args.contains("remove");
}

}  // namespace

bool file_reads_ahead(const Engine& e, std::string_view command, const Json& args) {
    if (!reads_a_path(command, args)) return false;
    // A file open already is shown again, never read.
    return command == "file.import" || !file_open_tab_index(e, *cmd_arg_str_opt(args, "path"));
}

FileReadAheadPtr file_read_ahead_failed(std::string message) {
    auto read = std::make_shared<FileReadAhead>();
    read->failure = std::move(message);
    return read;
}

FileReadAheadPtr file_read_ahead(std::string_view command, const Json& args, std::stop_token stop) {
    // Read beside the loop, in the guard a command runs in: what would end the program fails the read.
    FileReadAheadPtr read;
    CmdResult guarded = engine_command_guard(command, [&]() -> CmdResult {
        read = file_read_ahead_unguarded(command, args, stop);
        return Json();
    });
    if (!guarded) return file_read_ahead_failed(std::move(guarded.error().text));
    return read;
}

FileReadAheadPtr file_read_ahead_unguarded(std::string_view command, const Json& args, std::stop_token stop) {
    if (!reads_a_path(command, args)) return nullptr;
    if (command == "file.import") return file_import_read_ahead(args, stop);
    // A recent file opens with no variables of its own.
    auto variables = command == "file.open" ? file_variables_arg("file.open", args)
                                            : std::expected<std::optional<Json>, CmdError>(std::nullopt);
    // The run refuses the arguments itself.
    if (!variables) return nullptr;
    auto read = std::make_shared<FileReadAhead>();
    // What the open reads takes it, also inside `file.openRecent`.
    read->command = "file.open";
    read->path = *cmd_arg_str_opt(args, "path");
    read->opened = file_open_read(read->path, *variables, stop);
    return read;
}

FileReadAheadPtr file_read_ahead_take(Engine& e, std::string_view command, const std::string& path) {
    FileReadCache* slot = slot_of(e);
    if (!slot || !slot->read) return nullptr;
    if (!slot->read->failure && (slot->read->command != command || slot->read->path != path)) return nullptr;
    return std::exchange(slot->read, nullptr);
}

FileReadAheadScope::FileReadAheadScope(Engine& e, FileReadAheadPtr read) : engine_(e) {
    if (FileReadCache* slot = slot_of(e)) {
        slot->read = std::move(read);
    }
}

FileReadAheadScope::~FileReadAheadScope() {
    if (FileReadCache* slot = slot_of(engine_)) {
        slot->read.reset();
    }
}

}  // namespace zelto
