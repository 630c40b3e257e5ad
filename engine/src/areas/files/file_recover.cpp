// Recovery copies: a native file written while the program ran, opened as an unsaved document that
// saves to the file it was copied from, if any (asking first when that file changed after the copy).
#include <filesystem>
#include <system_error>

#include "file.hpp"
#include "file_bytes.hpp"
#include "file_tabs.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/recovery_copy.hpp"
#include "zelto/engine/tab_name.hpp"

namespace zelto {

namespace {

bool file_of_branch_open(const Engine& e, const DocTab& tab) {
    if (!tab.branch) return false;
    for (const DocTab& t : e.tabs())
        if (t.id == tab.branch->file_tab) return true;
    return false;
}

bool branch_tab_of(const DocTab& t, const DocTab& file) { return t.branch && t.branch->file_tab == file.id; }

}  // namespace

std::optional<RecoveryCopy> engine_recovery_copy(const Engine& e, const DocTab& tab) {
    if (file_of_branch_open(e, tab)) return std::nullopt;
    RecoveryCopy copy;
    const DocPtr& real = engine_tab_committed_document(tab);
    if (!real) return std::nullopt;
    // A saved file's document is often still called "Untitled" and shows its file's name, which a
    // copy without a path would lose.
    if (std::string name = engine_tab_name(tab); name != real->name) {
        Document named = *real;
        named.name = std::move(name);
        copy.document = doc_share(std::move(named));
    } else {
        copy.document = real;
    }
    copy.versions = tab.version_list;
    copy.branches = tab.branches;
    copy.source = tab.file;
    // The records catch up with their tabs only before the next command: the tabs are newer.
    for (const DocTab& t : e.tabs()) {
        if (!branch_tab_of(t, tab)) continue;
        for (BranchRecord& r : copy.branches) {
            if (r.id != t.branch->branch) continue;
            r.head = engine_tab_committed_document(t);
            r.versions = t.version_list;
            copy.open_branches.push_back(r.id);
            break;
        }
    }
    return copy;
}

bool engine_recovery_copy_unsaved(const Engine& e, const DocTab& tab) {
    if (file_of_branch_open(e, tab)) return false;
    if (engine_tab_unsaved(tab)) return true;
    for (const DocTab& t : e.tabs())
        if (branch_tab_of(t, tab) && engine_tab_unsaved(t)) return true;
    return false;
}

std::uint64_t engine_recovery_copy_stamp(const Engine& e, const DocTab& tab) {
    std::uint64_t stamp = tab.revision;
    for (const DocTab& t : e.tabs())
        if (branch_tab_of(t, tab)) stamp = (stamp ^ (t.id * 0x9E3779B97F4A7C15ull + t.revision)) * 0x100000001B3ull;
    return stamp;
}

std::expected<DocTab, CmdError> file_open_recovery(const Engine& e, const std::string& path,
                                                   std::optional<std::string> source) {
    // When the copy was written, taken before it is read: a later change to the copy counts as newer.
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    auto bytes = file_read(path);
    if (!bytes) return std::unexpected(CmdError::message(std::move(bytes.error())));
    // Always a native file: no other kind is tried, and the reader's repairs are not reported.
    auto file = file_open_native(std::move(*bytes));
    if (!file) return std::unexpected(cmd_error_from_format(file.error()));
    DocTab tab = engine_tab_new(std::move(file->document), std::move(source), *e.context().services());
    tab.version_list = std::move(file->versions);
    tab.branches = std::move(file->branches);
    if (tab.file && !ec) tab.recovered_at = file_time_ns(written);
    engine_tab_mark_unsaved(tab);
    return tab;
}

CmdResult cmd_file_recover(const CmdCtx& ctx, const Json& args) {
    auto path = cmd_arg_str_opt(args, "path");
    if (!path) return std::unexpected(CmdError::invalid_params("file.recover", "`path` must be a string"));
    std::optional<std::string> source;
    if (const auto it = args.find("source"); it != args.end() && !it->is_null()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            return std::unexpected(CmdError::invalid_params("file.recover", "`source` must be a file's path"));
        source = it->get<std::string>();
    }
    auto tab = file_open_recovery(ctx.engine, *path, std::move(source));
    if (!tab) return std::unexpected(tab.error());
    return file_index_result(file_tab_add_active(ctx.engine, std::move(*tab)));
}

}  // namespace zelto
