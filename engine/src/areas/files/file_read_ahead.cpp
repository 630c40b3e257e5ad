// Reading a file ahead of the command that installs it.
#include "file_read_ahead.hpp"

#include <utility>

#include "areas/variables/variables_json.hpp"
#include "zelto/base/json.hpp"
#include "core/engine_caches.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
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

constexpr std::string_view kRasterize = "object.rasterize";

// The plan of a rasterize drawn ahead: more than a frame's work. None for a small one, which runs at
// once, and for arguments its run refuses itself.
std::optional<RasterizePlan> rasterize_ahead(const Json& args, const DocTab* tab) {
    if (!tab || !tab->document) return std::nullopt;
    auto plan = object_rasterize_plan(*tab, args);
    if (!plan || plan->pixels <= kRasterizeAtOncePixels) return std::nullopt;
    return std::move(*plan);
}

}  // namespace

bool file_reads_ahead(const Engine& e, std::string_view command, const Json& args, const DocTab* tab) {
    if (command == kRasterize) return rasterize_ahead(args, tab).has_value();
    if (!reads_a_path(command, args)) return false;
    // A file open already is shown again, never read.
    return command == "file.import" || !file_open_tab_index(e, *cmd_arg_str_opt(args, "path"));
}

std::function<FileReadAheadPtr(std::stop_token)> file_read_ahead_work(const Engine& e, std::string_view command,
                                                                      const Json& args, const DocTab* tab) {
    if (command == kRasterize) {
        auto plan = rasterize_ahead(args, tab);
        if (!plan) return nullptr;
        return [plan = std::move(*plan)](std::stop_token stop) {
            // Drawn in the guard a command runs in: what would end the program fails the rasterize.
            auto read = std::make_shared<FileReadAhead>();
            read->command = std::string(kRasterize);
            CmdResult guarded = engine_command_guard(kRasterize, [&]() -> CmdResult {
                read->rasterized = object_rasterize_draw(plan, stop);
                return Json();
            });
            if (!guarded) return file_read_ahead_failed(std::move(guarded.error().text));
            return FileReadAheadPtr(std::move(read));
        };
    }
    if (!file_reads_ahead(e, command, args, tab)) return nullptr;
    return [command = std::string(command), args](std::stop_token stop) { return file_read_ahead(command, args, stop); };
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
    // The rasterize's run finds its images, or the failure of a read that gave nothing, in its own hand.
    if (read && read->rasterized) object_rasterize_hand(e, read->rasterized);
    else if (read && read->failure) object_rasterize_hand(e, object_rasterize_failed(*read->failure));
    if (FileReadCache* slot = slot_of(e)) {
        slot->read = std::move(read);
    }
}

FileReadAheadScope::~FileReadAheadScope() {
    object_rasterize_hand(engine_, nullptr);
    if (FileReadCache* slot = slot_of(engine_)) {
        slot->read.reset();
    }
}

}  // namespace zelto
