#pragma once
// A connection's share of the bytes that peers without a hello may make the server hold, and its place
// among its address's such connections: taken at its most when the connection comes, given back once its
// hello is taken or it ends.
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

#include "zelto/collab_net/hub_routines.hpp"

namespace zelto::server {

class SrvUnproven {
public:
    SrvUnproven() = default;
    // Nothing when `bytes` more would take `used` past `budget`.
    static std::optional<SrvUnproven> take(std::atomic<std::uint64_t>& used, std::uint64_t budget, std::uint64_t bytes) {
        std::uint64_t now = used.load();
        do {
            if (now + bytes > budget) return std::nullopt;
        } while (!used.compare_exchange_weak(now, now + bytes));
        SrvUnproven t;
        t.used_ = &used;
        t.bytes_ = bytes;
        return t;
    }
    SrvUnproven(SrvUnproven&& o) noexcept
        : used_(std::exchange(o.used_, nullptr)), bytes_(o.bytes_), address_(std::exchange(o.address_, std::nullopt)) {}
    SrvUnproven& operator=(SrvUnproven&& o) noexcept {
        if (this != &o) {
            reset();
            used_ = std::exchange(o.used_, nullptr);
            bytes_ = o.bytes_;
            address_ = std::exchange(o.address_, std::nullopt);
        }
        return *this;
    }
    // Its address's place, held as long as the bytes are.
    void hold(ConnSlot slot) { address_.emplace(std::move(slot)); }
    bool holds_address() const { return address_.has_value(); }
    SrvUnproven(const SrvUnproven&) = delete;
    SrvUnproven& operator=(const SrvUnproven&) = delete;
    ~SrvUnproven() { reset(); }
    void reset() {
        if (used_ != nullptr) used_->fetch_sub(bytes_);
        used_ = nullptr;
        address_.reset();
    }

private:
    std::atomic<std::uint64_t>* used_ = nullptr;
    std::uint64_t bytes_ = 0;
    std::optional<ConnSlot> address_;
};

}  // namespace zelto::server
