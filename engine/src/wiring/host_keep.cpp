#include "zelto/engine/host_keep.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include <fmt/format.h>

#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/collab/apply.hpp"
#include "zelto/collab/collab_doc.hpp"
#include "zelto/collab_net/hub/host_journal.hpp"
#include "zelto/engine/doc_tab.hpp"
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

// The file's last change, to the nanosecond; none when it isn't there.
std::optional<struct timespec> host_keep_written_at(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st.st_mtim;
}

bool host_keep_later(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

HostKeep live_host_keep_for(const std::string& file) {
    return HostKeep{file + ".hosting.zelto", file + ".hosting.session", file + ".hosting.journal", nullptr, {}};
}

std::expected<void, std::string> live_host_keep_write(const Engine& e, HostKeep& keep, const TokenProtector& tp) {
    const DocTab* tab = e.active_tab();
    if (!tab) return {};
    const auto resume = live_hosted_recovery_note(e, tab->id);
    if (!resume) return {};
    const std::string stamp = fmt::format("{} {}", engine_recovery_copy_stamp(e, *tab), live_host_resume_json(*resume).dump());
    if (stamp == keep.written) return {};
    auto note = recovery_hosted_text(*resume, tp);
    if (!note) return std::unexpected(std::string("the session's token can't be stored protected"));
    const auto& writer = e.context().recovery_writer();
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
    if (keep.journal)
        if (auto trimmed = keep.journal->trim_through(resume->seq); !trimmed) return std::unexpected(trimmed.error());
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
    DocTab* tab = e.active_tab();
    if (!tab || !tab->document) return std::unexpected(std::string("the copy opened no tab"));
    if (auto taken = live_host_journal_take_up(*tab, *resume, keep.journal_path); !taken)
        return std::unexpected(taken.error());
    live_tab_keep_host_resume(e, tab->id, std::move(*resume));
    // The copy holds them now: the journal starts over once it is written.
    HostKeep written{keep.copy, keep.note, keep.journal_path, nullptr, {}};
    if (auto wrote = live_host_keep_write(e, written, tp); !wrote) return std::unexpected(wrote.error());
    return true;
}

std::expected<void, std::string> live_host_journal_take_up(DocTab& tab, HostResume& resume, const std::string& path) {
    if (!tab.document) return std::unexpected(std::string("the copy opened no document"));
    // What the hub confirmed after the copy was written: applied as the hub applied it, in order.
    auto batches = HostJournal::read(path);
    if (!batches) return std::unexpected(batches.error());
    std::optional<CollabDoc> store;
    for (const Accepted& a : *batches) {
        if (a.seq <= resume.seq) continue;
        if (a.seq != resume.seq + 1) break;
        if (!store) store = collab_doc_from_document(*tab.document);
        auto applied = collab_apply_to_copy(*store, a.changes, false);
        // A host killed between writing the copy and its note left a copy ahead of the note: the records
        // between them are in the copy already, and taken again leniently they leave it as it is.
        if (!applied) applied = collab_apply_to_copy(*store, a.changes, true);
        if (!applied) return std::unexpected(fmt::format("batch {} of its journal doesn't apply: {}", a.seq,
                                                         collab_error_text(applied.error())));
        store = std::move(applied->store);
        resume.seq = a.seq;
        auto& last = resume.members[a.author];
        last = std::max(last, a.batch_id);
    }
    if (store) {
        doc_mut(tab) = std::move(store->doc);
        ++tab.revision;
    }
    // Members named since the copy: back after the restart they are who they were.
    auto names = HostJournal::read_names(path);
    if (!names) return std::unexpected(names.error());
    for (auto& [name, client] : *names) {
        resume.members.try_emplace(client, 0);
        resume.names.try_emplace(name, client);
    }
    // Keys proved since: the journal's record is the later one.
    auto keys = HostJournal::read_keys(path);
    if (!keys) return std::unexpected(keys.error());
    for (auto& [key, client] : *keys) {
        resume.members.try_emplace(client, 0);
        resume.keys.insert_or_assign(key, client);
    }
    return {};
}

std::expected<UniqueFd, std::string> live_host_lock(const std::string& file) {
    const std::string path = file + ".hosting.lock";
    // O_NOFOLLOW: a lock that is a link must not reach a file elsewhere; O_CLOEXEC: a program the host
    // starts must not keep the file looking hosted.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) return std::unexpected(fmt::format("can't make its lock {}: {}", path, std::strerror(errno)));
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return std::unexpected(fmt::format("another host is serving {} (it holds {})", file, path));
        return std::unexpected(fmt::format("can't lock {}: {}", path, std::strerror(errno)));
    }
    return fd;
}

std::expected<std::optional<std::string>, std::string> live_host_keep_set_aside_if_older(const HostKeep& keep,
                                                                                          const std::string& file) {
    const auto copy_at = host_keep_written_at(keep.copy);
    const auto file_at = host_keep_written_at(file);
    if (!copy_at || !file_at) return std::nullopt;
    // The session's last trace: the copy, or the note and journal written after it.
    struct timespec kept = *copy_at;
    for (const std::string* p : {&keep.note, &keep.journal_path})
        if (const auto at = host_keep_written_at(*p); at && host_keep_later(*at, kept)) kept = *at;
    if (!host_keep_later(*file_at, kept)) return std::nullopt;
    const std::string aside = file + ".hosting-older.zelto";
    if (std::rename(keep.copy.c_str(), aside.c_str()) != 0)
        return std::unexpected(fmt::format("can't move the older copy {} aside: {}", keep.copy, std::strerror(errno)));
    (void)std::remove(keep.note.c_str());
    (void)std::remove(keep.journal_path.c_str());
    return aside;
}

void live_host_keep_remove(const HostKeep& keep) {
    (void)std::remove(keep.copy.c_str());
    (void)std::remove(keep.note.c_str());
    (void)std::remove(keep.journal_path.c_str());
}

}  // namespace zelto
