// Saving: the tab a save writes, the file record after it, file.save and file.saveAs.
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "file.hpp"
#include "file_bytes.hpp"
#include "file_export.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/disk_stamp.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

void ask_for_path(Engine& e) { engine_push_effect(e, "dialog.saveAs", Json::object()); }

// The interface says why it asks where, naming the file that changed.
void ask_for_path_because(Engine& e, std::string_view reason, const std::string& path) {
    engine_push_effect(e, "dialog.saveAs", Json{{"reason", reason}, {"path", path}});
}

// Whether the last component has an extension of valid text after a dot that is not its first character.
bool has_extension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "..") return false;
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return false;
    return utf8_valid(name.substr(dot + 1));
}

// The last component of a path to save to: a name that is empty or only spaces wrote a hidden
// ".zelto" (or " .zelto"), and "." or ".." (a folder) wrote "..zelto" or "...zelto".
bool path_names_a_file(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.find_first_not_of(" \t") != std::string_view::npos && name != "." && name != "..";
}

// Why a path given to save to is refused, or none: it names no file, or a folder.
std::optional<CmdError> save_path_refusal(std::string_view command, const std::string& path) {
    if (!path_names_a_file(path)) return CmdError::invalid_params(std::string(command), "`path` must name a file");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return CmdError::invalid_params(std::string(command),
                                        fmt::format("`path` names a folder ({}): name a file in it", path));
    return std::nullopt;
}

// Another program (or another window) saved the file since this document was opened from it or saved to
// it: writing now would throw that away unseen.
std::optional<CmdError> changed_on_disk_refusal(Engine& e, const DocTab& target, std::string_view command,
                                                const std::string& path, bool force) {
    if (!target.disk || force || target.file != path || !disk_stamp_changed(path, *target.disk)) return std::nullopt;
    ask_for_path_because(e, "changedOnDisk", path);
    return CmdError::unavailable(std::string(command),
                                 fmt::format("{} changed on disk since it was opened or last saved here: save this "
                                             "document under another path (Save as), or pass force: true to overwrite "
                                             "the change",
                                             path));
}

}  // namespace

std::int64_t file_time_ns(std::filesystem::file_time_type t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

std::string file_with_default_extension(const std::string& path) {
    return has_extension(path) ? path : path + ".zelto";
}

DocTab* file_save_target(Engine& e, DocTab* tab) {
    if (!tab || !tab->branch) return tab;
    if (DocTab* file = e.tab_by_id(tab->branch->file_tab)) return file;
    return tab;  // the main file was closed: the branch saves as a file of its own
}

CmdResult file_save_to_path(Engine& e, DocTab* tab, const std::string& path) {
    DocTab* target = file_save_target(e, tab);
    if (!target) return std::unexpected(CmdError::no_document());
    auto bytes = file_tab_bytes(*target);
    if (!bytes) return std::unexpected(bytes.error());
    if (auto w = file_write_atomic(path, *bytes); !w) return std::unexpected(CmdError::message(std::move(w.error())));
    target->file = path;
    target->recovered_at.reset();
    // What the file holds now is this document: a later save checks the file against it.
    target->disk.reset();
    if (const std::optional<std::int64_t> time = disk_stamp_time(path)) target->disk = disk_stamp_make(*bytes, *time);
    engine_tab_mark_saved(*target);
    ++target->revision;
    // The branches were written with their main file.
    const std::uint64_t id = target->id;
    for (DocTab& t : e.tabs())
        if (t.branch && t.branch->file_tab == id) engine_tab_mark_saved(t);
    engine_recent_add(e, path);
    Json out = Json::object();
    out["path"] = path;
    out["bytes"] = static_cast<std::uint64_t>(bytes->size());
    return out;
}

CmdResult cmd_file_save(const CmdCtx& ctx, const Json& args) {
    // A path is only ever a text: `true` wrote the document to a file named "true".
    auto given = cmd_arg_text_given("file.save", args, "path");
    if (!given) return std::unexpected(given.error());
    DocTab* target = file_save_target(ctx.engine, ctx.tab);
    if (!target) return std::unexpected(CmdError::no_document());
    if (*given)
        if (auto refused = save_path_refusal("file.save", **given)) return std::unexpected(std::move(*refused));
    if (*given && *given != target->file) return file_save_to_path(ctx.engine, ctx.tab, **given);
    if (!target->file) {
        ask_for_path(ctx.engine);
        return std::unexpected(CmdError::unavailable("file.save", "the file has no path yet: pass `path`"));
    }
    const std::string path = *target->file;
    const bool force = cmd_arg_bool_opt(args, "force").value_or(false);
    if (auto refused = changed_on_disk_refusal(ctx.engine, *target, "file.save", path, force))
        return std::unexpected(std::move(*refused));
    // A recovered document saves over its file only as the copy found it: a file changed since the
    // copy was written (saved from elsewhere, restored) is not overwritten without a look.
    if (target->recovered_at && !given->has_value() && !force) {
        std::error_code ec;
        const auto on_disk = std::filesystem::last_write_time(path, ec);
        if (!ec && file_time_ns(on_disk) > *target->recovered_at) {
            ask_for_path_because(ctx.engine, "changedAfterRecovery", path);
            return std::unexpected(CmdError::unavailable(
                "file.save", fmt::format("{} changed on disk after the recovery copy was made: pass force: true to "
                                         "overwrite it, or save the recovered document under another path",
                                         path)));
        }
    }
    return file_save_to_path(ctx.engine, ctx.tab, path);
}

CmdResult cmd_file_save_as(const CmdCtx& ctx, const Json& args) {
    auto given = cmd_arg_text_given("file.saveAs", args, "path");
    if (!given) return std::unexpected(given.error());
    auto path = *given;
    if (!path) {
        ask_for_path(ctx.engine);
        return std::unexpected(CmdError::unavailable("file.saveAs", "pass `path`"));
    }
    if (auto refused = save_path_refusal("file.saveAs", *path)) return std::unexpected(std::move(*refused));
    const std::string to = file_with_default_extension(*path);
    // Saved as its own file again, it is checked as a save is.
    if (const DocTab* target = file_save_target(ctx.engine, ctx.tab))
        if (auto refused = changed_on_disk_refusal(ctx.engine, *target, "file.saveAs", to,
                                                   cmd_arg_bool_opt(args, "force").value_or(false)))
            return std::unexpected(std::move(*refused));
    return file_save_to_path(ctx.engine, ctx.tab, to);
}

}  // namespace zelto
