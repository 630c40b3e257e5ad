#pragma once
// The stored records as read from a row, the same on every engine: an engine's row gives its columns by
// number (`text(i)`, `u64(i)`, `blob(i)`, `columns()`), and these readers say which column is which.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/store_schema.hpp"
#include "store/team_store_rows.hpp"
#include "zelto/server/server_store.hpp"
#include "zelto/server/team_store.hpp"

namespace zelto::server {

template <class Row>
concept StoreRow = requires(const Row& r, int i) {
    { r.text(i) } -> std::same_as<std::string>;
    { r.u64(i) } -> std::same_as<std::uint64_t>;
    { r.blob(i) } -> std::same_as<StoreBytes>;
    { r.columns() } -> std::same_as<int>;
};

inline constexpr std::string_view kStoreFileColumns =
    "id, name, created, updated, opened, seq, bytes, session, next_client, owner_digest, idle_secs, ip, snapshot_seq";

inline constexpr auto store_file_row = []<StoreRow Row>(const Row& r) {
    StoredFile f;
    f.id = r.text(0);
    f.name = r.text(1);
    f.created = r.u64(2);
    f.updated = r.u64(3);
    f.opened = r.u64(4);
    f.seq = r.u64(5);
    f.bytes = r.u64(6);
    f.session = r.u64(7);
    f.next_client = static_cast<std::uint32_t>(r.u64(8));
    f.owner_digest = r.text(9);
    f.idle_secs = r.u64(10);
    f.ip = r.text(11);
    f.snapshot_seq = r.u64(12);
    return f;
};

// id, file, view, label, created, digest
inline constexpr auto store_link_row = []<StoreRow Row>(const Row& r) {
    return StoredLink{r.text(0), r.text(1), r.u64(2) != 0, r.text(3), r.u64(4), r.text(5)};
};

// code, file, link, digest, created
inline constexpr auto store_code_row = []<StoreRow Row>(const Row& r) {
    return StoredCode{r.text(0), r.text(1), r.text(2), r.text(3), r.u64(4)};
};

// at, file, link, ip, reason
inline constexpr auto store_report_row = []<StoreRow Row>(const Row& r) {
    return StoredReport{r.u64(0), r.text(1), r.text(2), r.text(3), r.text(4)};
};

inline constexpr auto store_text_row = []<StoreRow Row>(const Row& r) { return r.text(0); };

// (text, client)
inline constexpr auto store_text_client_row = []<StoreRow Row>(const Row& r) {
    return std::pair<std::string, std::uint32_t>(r.text(0), static_cast<std::uint32_t>(r.u64(1)));
};

// A plugin's listing columns: id, version, name, description, author.
inline constexpr auto store_plugin_listing_row = []<StoreRow Row>(const Row& r) {
    StoredPlugin p;
    p.id = r.text(0);
    p.version = r.text(1);
    p.name = r.text(2);
    p.description = r.text(3);
    p.author = r.text(4);
    return p;
};

// kTeamPluginColumns, and whether it is the newest version when a 13th column says so.
inline constexpr auto store_plugin_row = []<StoreRow Row>(const Row& r) {
    StoredPlugin p = store_plugin_listing_row(r);
    p.api = static_cast<std::uint32_t>(r.u64(5));
    p.access = r.text(6);
    p.commands = team_unpack_lines(r.text(7));
    p.widget = r.u64(8) != 0;
    p.bytes = r.u64(9);
    p.sha256 = r.text(10);
    p.published = r.u64(11);
    p.newest = r.columns() > 12 && r.u64(12) != 0;
    return p;
};

// reporter, updated, components: a report of the use of `library`'s components.
inline auto store_usage_row(std::string_view library) {
    return [library]<StoreRow Row>(const Row& r) {
        return StoredUsage{std::string(library), r.text(0), r.u64(1), team_unpack_usage(r.blob(2))};
    };
}

// A log row (seq, author, batch_id, body, packed) added to `out`, its batches past `after` unpacked.
template <StoreRow Row>
StoreResult<void> store_add_log_row(const Row& r, std::uint64_t after, std::vector<StoredBatch>& out) {
    return store_row_batches(StoredBatch{r.u64(0), static_cast<std::uint32_t>(r.u64(1)), r.u64(2), r.blob(3)}, r.u64(4), after, out);
}

}  // namespace zelto::server
