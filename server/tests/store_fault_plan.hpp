#pragma once
// Faults for the store's statement layer: the Nth statement run from now fails in the way given, or those
// whose SQL holds a text.
#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/store_faults.hpp"

namespace zelto::server::test {

class FailNth final : public StoreFaults {
public:
    FailNth(int nth, StoreFault fault) : nth_(nth), fault_(fault) {}
    StoreFault before(std::string_view) override {
        if (++calls_ != nth_) return StoreFault::none;
        hit = true;
        return fault_;
    }
    std::atomic<bool> hit{false};

private:
    const int nth_;
    const StoreFault fault_;
    std::atomic<int> calls_{0};
};

// Every statement whose SQL holds `part`, while `on`.
class FailMatching final : public StoreFaults {
public:
    FailMatching(std::string part, StoreFault fault) : part_(std::move(part)), fault_(fault) {}
    StoreFault before(std::string_view sql) override {
        if (!on || sql.find(part_) == std::string_view::npos) return StoreFault::none;
        ++hits;
        return fault_;
    }
    std::atomic<bool> on{true};
    std::atomic<int> hits{0};

private:
    const std::string part_;
    const StoreFault fault_;
};

// Statements whose SQL holds one of `parts`, each with its fault.
class FailEach final : public StoreFaults {
public:
    explicit FailEach(std::vector<std::pair<std::string, StoreFault>> parts) : parts_(std::move(parts)) {}
    StoreFault before(std::string_view sql) override {
        for (const auto& [part, fault] : parts_)
            if (sql.find(part) != std::string_view::npos) return fault;
        return StoreFault::none;
    }

private:
    const std::vector<std::pair<std::string, StoreFault>> parts_;
};

// The faults in force for its scope.
class FaultsInForce {
public:
    explicit FaultsInForce(StoreFaults& f) { store_faults().store(&f); }
    ~FaultsInForce() { store_faults().store(nullptr); }
    FaultsInForce(const FaultsInForce&) = delete;
    FaultsInForce& operator=(const FaultsInForce&) = delete;
};

}  // namespace zelto::server::test
