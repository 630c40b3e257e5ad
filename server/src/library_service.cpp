/*
 * Serves the library attached to a stored file. A peer goes through library_open first, which
 * checks its token against the file's links and join codes and yields a LibraryIdentity;
 * library_answer then takes that identity with each request and picks the handler. The handlers
 * use the store through ctx.team and answer failures as a sentence for the peer, with store errors
 * put through store_told first. Publishing alone asks for edit access, and it checks the kept
 * amounts and writes under one lock.
 */
#include "zelto/server/library_service.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <set>

#include "zelto/base/overload.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"
#include "zelto/format/format_error.hpp"
#include "zelto/format/library_package.hpp"
#include "zelto/server/management.hpp"
#include "zelto/server/server_limits.hpp"
#include "zelto/server/server_secrets.hpp"

namespace zelto::server {

namespace {

namespace lib = manage::library;

lib::Failed library_failed(std::string_view why) { return lib::Failed{std::string(why)}; }

// The usage report is stored before the versions are compared, so a peer that is already up to
// date still has its report counted. With no library there are no components to check a report
// against, and it is dropped.
manage::LibraryAnswer library_fetch(LibraryContext& ctx, const LibraryIdentity& who, lib::Fetch& f) {
    auto latest = ctx.team.library_latest(who.file);
    if (!latest) return library_failed(store_told(ctx.told, latest.error()));
    if (!*latest) return lib::Empty{};
    if (f.usage) {
        // Only the library's own components count, the first of them up to the cap.
        const std::set<std::uint64_t> known((*latest)->components.begin(), (*latest)->components.end());
        StoredUsage u{who.file, utf8_prefix(f.usage->file, kMaxNameBytes), ctx.now, {}};
        for (const auto& [id, n] : f.usage->components) {
            // The cap is tested against what was kept, so unknown ids ahead of known ones take no
            // places.
            if (u.components.size() == kMaxUsageComponents) break;
            if (known.contains(id)) u.components.emplace_back(id, n);
        }
        if (auto ok = ctx.team.usage_put(u, kMaxUsageReports); !ok) return library_failed(store_told(ctx.told, ok.error()));
    }
    // A peer that claims a newer version than the store has is also answered Unchanged, with the
    // store's number: have 7 against latest 5 gives 5.
    if (f.have && *f.have >= (*latest)->version) return lib::Unchanged{(*latest)->version};
    auto archive = ctx.team.library_archive(who.file, (*latest)->version);
    if (!archive) return library_failed(store_told(ctx.told, archive.error()));
    if (!*archive) return lib::Empty{};
    return lib::Library{(*latest)->version, std::move(**archive)};
}

manage::LibraryAnswer library_publish(LibraryContext& ctx, const LibraryIdentity& who, lib::Publish& p,
                                      std::uint64_t payload_bytes) {
    if (who.access != Access::edit) return library_failed(kLibraryViewOnly);
    const std::uint64_t limit = ctx.config.max_file_mb << 20;
    // The larger of the two sizes counts. The refusal rounds up, so with a limit of 50 MB a
    // package one byte over is told as 51, not as 50.
    const std::uint64_t size = std::max<std::uint64_t>(payload_bytes, p.archive.size());
    if (size > limit)
        return library_failed(fmt::format(fmt::runtime(kLibraryTooLarge), (size + (1 << 20) - 1) >> 20, ctx.config.max_file_mb));
    // The zip reader gets its own copy: p.archive must stay whole for the comparison with the
    // latest version and for the write.
    auto zip = ZipArchive::open_bytes(std::make_shared<const std::vector<std::uint8_t>>(p.archive));
    if (!zip) return library_failed(fmt::format("the library package can't be read: {}", format_error_display(zip.error())));
    // The package is kept and served as it came: nothing in it that a saved file doesn't have.
    if (auto odd = library_package_unknown_member(*zip))
        return library_failed(fmt::format(fmt::runtime(kLibraryUnknownMember), wire_text_strip_controls(*odd, 100)));
    auto package = read_library_package(*zip);
    if (!package)
        return library_failed(fmt::format("the library package can't be read: {}", format_error_display(package.error())));
    if (!*package) return library_failed("the package holds no library");
    // Stored with the version; library_fetch later accepts usage only for these ids.
    std::vector<std::uint64_t> components;
    for (const LibraryAsset& c : (*package)->manifest.components) components.push_back(c.id);
    // A package the same as the latest version is that version, not a new one.
    auto latest = ctx.team.library_latest(who.file);
    // Compared before the bounds are looked at, so resending the latest package succeeds even when
    // no further version fits. Only the latest is compared: going back to an older package makes a
    // new version.
    if (!latest) return library_failed(store_told(ctx.told, latest.error()));
    if (*latest) {
        auto archive = ctx.team.library_archive(who.file, (*latest)->version);
        if (!archive) return library_failed(store_told(ctx.told, archive.error()));
        if (*archive && **archive == p.archive) return lib::Published{(*latest)->version};
    }
    const StoreBounds& bounds = ctx.config.bounds;
    // Held until the function returns, over both the count and the write: otherwise two publishes
    // could each see the last free place and both take it.
    const auto bound = bound_lock(ctx.bounds, &BoundLocks::library);
    auto kept = ctx.team.team_counts(who.file, "");
    if (!kept) return library_failed(store_told(ctx.told, kept.error()));
    if (kept->library_versions >= bounds.library_versions)
        return library_failed(fmt::format(fmt::runtime(kTooManyLibraryVersions), bounds.library_versions));
    // The sum already includes the new package, hence > here and >= for the versions: with a bound
    // of 100 MB and 96 kept, a package of exactly 4 MB still fits.
    if (kept->library_bytes + p.archive.size() > (bounds.library_mb << 20))
        return library_failed(fmt::format(fmt::runtime(kLibrariesFull), bounds.library_mb));
    auto version = ctx.team.library_publish(who.file, p.archive, components, ctx.now);
    if (!version) return library_failed(store_told(ctx.told, version.error()));
    return lib::Published{*version};
}

manage::LibraryAnswer library_usage(LibraryContext& ctx, const LibraryIdentity& who) {
    auto reports = ctx.team.usages(who.file);
    if (!reports) return library_failed(store_told(ctx.told, reports.error()));
    lib::Usage out;
    for (StoredUsage& u : *reports)
        out.files.push_back(manage::FileUsage{manage::LibraryUsage{std::move(u.reporter), std::move(u.components)}, u.updated});
    return out;
}

}  // namespace

std::expected<LibraryIdentity, std::string> library_open(ServerStore& files, const LibraryHello& hello, std::uint64_t now,
                                                         std::uint64_t code_secs, const StoreTeller& told) {
    auto f = files.file(hello.file);
    if (!f) return std::unexpected(store_told(told, f.error()));
    if (!*f) return std::unexpected(std::string(kNoSuchFile));
    auto links = files.links(hello.file);
    if (!links) return std::unexpected(store_told(told, links.error()));
    auto codes = files.codes(hello.file);
    if (!codes) return std::unexpected(store_told(told, codes.error()));
    // Every digest is compared, whichever matches.
    const std::string digest = secret_digest(hello.token);
    // Empty until something matches; a later match replaces an earlier one.
    std::optional<Access> access;
    for (const StoredLink& l : *links)
        if (secrets_equal(l.digest, digest)) access = l.view ? Access::view : Access::edit;
    // A code has no access of its own but takes that of the link it was made for. A live code
    // whose link is gone from the file therefore opens nothing.
    for (const StoredCode& c : *codes)
        if (secrets_equal(c.digest, digest) && store_code_live(c, now, code_secs))
            for (const StoredLink& l : *links)
                if (l.id == c.link) access = l.view ? Access::view : Access::edit;
    if (!access) return std::unexpected(std::string("wrong link token for this file's library"));
    return LibraryIdentity{hello.file, *access};
}

manage::LibraryAnswer library_answer(LibraryContext& ctx, const LibraryIdentity& who, manage::LibraryRequest request,
                                     std::uint64_t payload_bytes) {
    return visit_every(request, Overload{
        [&](lib::Fetch& f) { return library_fetch(ctx, who, f); },
        [&](lib::Publish& p) { return library_publish(ctx, who, p, payload_bytes); },
        [&](const lib::GetUsage&) { return library_usage(ctx, who); },
    });
}

}  // namespace zelto::server
