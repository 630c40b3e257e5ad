/*
 * Helpers around the hub's connections: they find the client's address behind a proxy, count the
 * connections per key and wrap failures as responses. conn_slot_take raises a key's count and
 * returns the ConnSlot that owns that one count; release lowers it and lets go of the table, so a
 * second release does nothing. The counts are read and changed under the table's mutex.
 */
#include "zelto/collab_net/hub_routines.hpp"

#include <fmt/format.h>

#include "zelto/base/ascii.hpp"

namespace zelto {

void hub_forwarded_client_addr(bool from_proxy, const HttpHeaders& request, std::optional<IpAddress>& slot) {
    if (!from_proxy) return;
    const std::string* value = nullptr;
    for (const auto& [name, v] : request)
        if (ascii_iequal(name, "x-forwarded-for")) value = &v;
    slot.reset();
    if (!value) return;
    for (char c : *value) {
        const auto u = static_cast<unsigned char>(c);
        if (!(u == '\t' || (u >= 0x20 && u <= 0x7E))) return;
    }
    std::string_view last(*value);
    if (const std::size_t comma = last.rfind(','); comma != std::string_view::npos) last.remove_prefix(comma + 1);
    last = ascii_trim(last);
    if (auto ip = parse_ip_address(last)) {
        slot = *ip;
    } else if (auto sa = parse_socket_address(last)) {
        slot = sa->ip;
    }
}

// The v6 flag becomes the lowest bit, so an IPv4 and an IPv6 key with equal kind and bytes get
// different hashes.
std::size_t ConnKeyHash::operator()(const ConnKey& k) const {
    std::size_t h = k.kind;
    for (std::uint8_t b : k.ip.bytes) h = h * 131 + b;
    return h * 2 + (k.ip.v6 ? 1 : 0);
}

ConnSlot::ConnSlot(std::shared_ptr<ConnTable> table, ConnKey key) : table_(std::move(table)), key_(key) {}
// The moved-from slot is left with a null table, so its destructor doesn't lower the count a
// second time.
ConnSlot::ConnSlot(ConnSlot&& o) noexcept : table_(std::move(o.table_)), key_(o.key_) {}
ConnSlot& ConnSlot::operator=(ConnSlot&& o) noexcept {
    if (this != &o) {
        // The count held so far is given back before the other slot's is taken over; without the
        // self check this would drop the slot's own count.
        release();
        table_ = std::move(o.table_);
        key_ = o.key_;
    }
    return *this;
}
ConnSlot::~ConnSlot() { release(); }

void ConnSlot::release() {
    if (!table_) return;
    {
        std::lock_guard lock(table_->mutex);
        auto it = table_->counts.find(key_);
        if (it != table_->counts.end()) {
            // No entry stays behind at 0.
            if (it->second <= 1) {
                table_->counts.erase(it);
            } else {
                --it->second;
            }
        }
    }
    table_.reset();
}

ConnSlot conn_slot_take(const std::shared_ptr<ConnTable>& table, const ConnKey& key) {
    {
        std::lock_guard lock(table->mutex);
        // A new key starts at 0, so its first slot makes the count 1.
        ++table->counts[key];
    }
    return ConnSlot(table, key);
}

std::uint64_t conn_slot_count(ConnTable& table, const ConnKey& key) {
    std::lock_guard lock(table.mutex);
    auto it = table.counts.find(key);
    return it == table.counts.end() ? 0 : it->second;
}

// Each case wraps the same failure in the response that belongs to the request. The return after
// the switch covers a value outside the listed kinds.
ServerResponse link_request_failed(ServerRequestKind kind, NetError failure) {
    auto failed = std::unexpected(std::move(failure));
    switch (kind) {
        case ServerRequestKind::plugin_directory: return response::PluginDirectory{failed};
        case ServerRequestKind::library: return response::Library{failed};
        case ServerRequestKind::library_upload: return response::LibraryUpload{failed};
        case ServerRequestKind::links: return response::Links{failed};
        case ServerRequestKind::owner_action: return response::OwnerAction{failed};
    }
    return response::OwnerAction{failed};
}

std::string link_thread_failure_text(std::string_view system_error) {
    return fmt::format("can't start a thread for the request: {}", system_error);
}

}  // namespace zelto
