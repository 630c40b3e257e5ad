/*
 * Answers an operator's requests: lists of files, reports and blocked entries, and changes to what
 * is blocked. The request's type picks an operator_answer overload, which reads the stores through
 * the ManageContext and builds the reply. A store error becomes a Failed answer rather than an
 * exception. Blocking and unblocking share one path that first settles the entry's form, then
 * changes the team store, and replies with the list as it stands afterwards.
 */
#include "zelto/server/operator_service.hpp"

#include <fmt/format.h>

#include <map>

#include "zelto/server/store_failure.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

namespace {

namespace answer = manage::answer;

constexpr std::string_view kOperatorNoTeamStore = "this server keeps no blocked entries";

manage::ServerAnswer operator_failed(std::string why) { return answer::Failed{std::move(why)}; }

// Without a `people` callback each file counts as having nobody in it, so a listing shows it as
// not in use.
std::uint32_t operator_people(ManageContext& ctx, const std::string& file) { return ctx.people ? ctx.people(file) : 0; }

manage::ServerAnswer operator_listing(ManageContext& ctx) {
    auto files = ctx.store.files();
    if (!files) return operator_failed(store_told(ctx.told, files.error()));
    auto reports = ctx.store.reports();
    if (!reports) return operator_failed(store_told(ctx.told, reports.error()));
    std::map<std::string, std::uint32_t> counts;
    // Counted once up front, so the reports aren't scanned again for each file; a file without any
    // gets 0 from the map's default below.
    for (const StoredReport& r : *reports) ++counts[r.file];
    answer::Listing out;
    for (const StoredFile& f : *files) {
        const std::uint32_t people = operator_people(ctx, f.id);
        std::optional<std::uint64_t> expires;
        // Only a file with an owner digest and a nonzero idle time gets an expiry: opened at 1000
        // with 600 idle seconds, it shows 1600. Otherwise the field stays empty.
        if (!f.owner_digest.empty() && f.idle_secs != 0) expires = f.opened + f.idle_secs;
        out.rows.push_back(manage::FileRow{manage::FileInfo{f.id, f.name, f.created, f.updated, f.seq, f.bytes, people},
                                           f.opened, expires, people > 0, f.ip, counts[f.id]});
    }
    return out;
}

manage::ServerAnswer operator_reports(ManageContext& ctx) {
    auto reports = ctx.store.reports();
    if (!reports) return operator_failed(store_told(ctx.told, reports.error()));
    std::map<std::string, std::string> names;
    // Names are an extra here: if the files can't be read, or a reported file is gone, the report
    // is still listed with an empty name.
    if (auto files = ctx.store.files())
        for (const StoredFile& f : *files) names[f.id] = f.name;
    answer::Reports out;
    for (const StoredReport& r : *reports)
        out.reports.push_back(manage::ReportInfo{r.at, r.file, names[r.file], r.link, r.ip, r.reason});
    return out;
}

manage::ServerAnswer operator_blocked(ManageContext& ctx, TeamStore& team) {
    auto all = team.blocked();
    if (!all) return operator_failed(store_told(ctx.told, all.error()));
    return answer::Blocked{std::move(*all)};
}

// "file:ID" and "ip:ADDRESS" as given; a bare value is a file's id when there is such a file.
std::expected<std::string, std::string> operator_entry(ManageContext& ctx, const std::string& value) {
    // A prefix with nothing after it doesn't pass as an entry; it falls through and is tried as a
    // bare file id.
    if ((value.starts_with(kBlockFile) && value.size() > kBlockFile.size()) ||
        (value.starts_with(kBlockIp) && value.size() > kBlockIp.size()))
        return value;
    // Checked before the lookup, so an empty or overlong value never reaches the store.
    if (value.empty() || value.size() > kMaxNameBytes) return std::unexpected(std::string(kBlockNeedsKind));
    auto f = ctx.store.file(value);
    if (!f) return std::unexpected(store_told(ctx.told, f.error()));
    // A bare id resolves only while its file exists, for unblocking too; once the file is gone,
    // its entry has to be named with the "file:" prefix.
    if (!*f) return std::unexpected(std::string(kBlockNeedsKind));
    return std::string(kBlockFile) + value;
}

manage::ServerAnswer operator_block(ManageContext& ctx, const std::string& value, bool block) {
    if (ctx.team == nullptr) return operator_failed(std::string(kOperatorNoTeamStore));
    auto entry = operator_entry(ctx, value);
    if (!entry) return operator_failed(entry.error());
    if (block) {
        if (auto ok = ctx.team->block(*entry, ctx.clock()); !ok) return operator_failed(store_told(ctx.told, ok.error()));
        // Told only after the block is stored, and only for files: "file:abc" passes on "abc",
        // while an address entry calls nothing.
        if (entry->starts_with(kBlockFile) && ctx.on_removed)
            ctx.on_removed(entry->substr(kBlockFile.size()), kBlockedFile);
    } else {
        auto gone = ctx.team->unblock(*entry);
        if (!gone) return operator_failed(store_told(ctx.told, gone.error()));
        // Unblocking an entry that isn't there is an error, so a mistyped value doesn't look like
        // a success.
        if (!*gone) return operator_failed(fmt::format("{} isn't blocked", *entry));
    }
    return operator_blocked(ctx, *ctx.team);
}

}  // namespace

manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator1&) {
    auto files = ctx.store.files();
    if (!files) return operator_failed(store_told(ctx.told, files.error()));
    answer::Files out;
    for (const StoredFile& f : *files)
        out.files.push_back(manage::FileInfo{f.id, f.name, f.created, f.updated, f.seq, f.bytes, operator_people(ctx, f.id)});
    return out;
}
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator7&) { return operator_listing(ctx); }
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator8&) { return operator_reports(ctx); }
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator9& r) {
    return operator_block(ctx, r.value, true);
}
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator10& r) {
    return operator_block(ctx, r.value, false);
}
manage::ServerAnswer operator_answer(ManageContext& ctx, const manage::admin::Operator11&) {
    // The team store is optional and operator_blocked takes a reference, so null is answered here
    // first.
    if (ctx.team == nullptr) return operator_failed(std::string(kOperatorNoTeamStore));
    return operator_blocked(ctx, *ctx.team);
}

}  // namespace zelto::server
