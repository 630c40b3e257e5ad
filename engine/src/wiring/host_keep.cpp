#include "zelto/engine/host_keep.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <span>

#include <fmt/format.h>

#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/live_resume.hpp"
#include "zelto/engine/recovery_copy.hpp"

namespace zelto {

namespace {

bool host_keep_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

HostKeep live_host_keep_for(const std::string& file) { return HostKeep{file + ".hosting.zelto", file + ".hosting.session", {}}; }

std::expected<void, std::string> live_host_keep_write(const Engine& e, HostKeep& keep, const TokenProtector& tp) {
    const DocTab* tab = e.active_tab();
    if (!tab) return {};
    const auto resume = live_hosted_recovery_note(e, tab->id);
    if (!resume) return {};
    const std::string stamp = fmt::format("{} {}", engine_recovery_copy_stamp(e, *tab), live_host_resume_json(*resume).dump());
    if (stamp == keep.written) return {};
    auto note = recovery_hosted_text(*resume, tp);
    if (!note) return std::unexpected(std::string("the session's token can't be stored protected"));
    const auto& writer = e.context->recovery_writer;
    auto copy = engine_recovery_copy(e, *tab);
    if (!writer || !copy) return std::unexpected(std::string("there is no writer for the copy"));
    auto bytes = writer(*copy);
    if (!bytes) return std::unexpected(bytes.error());
    // What the session holds may be unsaved anywhere else: readable by the user alone. The copy goes
    // first, so a note never names changes its copy lacks.
    if (auto ok = file_write_atomic(keep.copy, *bytes, 0600); !ok) return std::unexpected(ok.error());
    const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t*>(note->data()), note->size());
    if (auto ok = file_write_atomic(keep.note, text, 0600); !ok) return std::unexpected(ok.error());
    keep.written = stamp;
    return {};
}

std::expected<bool, std::string> live_host_keep_take_up(Engine& e, const HostKeep& keep, const TokenProtector& tp) {
    if (!host_keep_exists(keep.copy) || !host_keep_exists(keep.note)) return false;
    auto text = file_read(keep.note);
    if (!text) return std::unexpected(text.error());
    auto resume = recovery_hosted_parse(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), tp);
    if (!resume) return std::unexpected(std::string("its session note can't be read with this user's key"));
    auto opened = e.execute("file.recover", Json{{"path", keep.copy}});
    if (!opened) return std::unexpected(cmd_error_fmt(opened.error()));
    const DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(std::string("the copy opened no tab"));
    live_tab_keep_host_resume(e, tab->id, std::move(*resume));
    return true;
}

void live_host_keep_remove(const HostKeep& keep) {
    (void)std::remove(keep.copy.c_str());
    (void)std::remove(keep.note.c_str());
}

}  // namespace zelto
