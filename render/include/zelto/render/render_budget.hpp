#pragma once
// The bytes of intermediate layers one render may hold at once. Layers of nested effects and
// groups live while their descendants draw: without a ceiling a small file of deeply nested
// shadowed frames takes gigabytes. The ceiling follows the size of the output, not the nesting.
#include <atomic>
#include <cstdint>
#include <string>

namespace zelto {

struct RenderBudget {
    std::uint64_t limit = 0;
    // Bands of one image draw at once on the pool and share one budget.
    std::atomic<std::uint64_t> held{0};
    std::atomic<bool> exceeded{false};

    explicit RenderBudget(std::uint64_t bytes) : limit(bytes) {}
    // False, and the budget marked spent, when `bytes` more would pass the limit.
    bool take(std::uint64_t bytes);
    void give(std::uint64_t bytes) { held.fetch_sub(bytes); }
};

// The ceiling for an output of `width` by `height` pixels: sixteen times its own bytes, and never
// less than 256 MiB.
std::uint64_t render_budget_for(std::uint64_t width, std::uint64_t height);

// The sentence an export refused for its budget answers with.
std::string render_budget_text(const RenderBudget& budget);

// Takes `bytes` for one layer and gives them back when it goes; `ok` false when over the budget.
class RenderBudgetHold {
public:
    RenderBudgetHold(RenderBudget* budget, std::uint64_t bytes)
        : budget_(budget), bytes_(bytes), ok_(!budget || budget->take(bytes)) {}
    RenderBudgetHold(const RenderBudgetHold&) = delete;
    RenderBudgetHold& operator=(const RenderBudgetHold&) = delete;
    ~RenderBudgetHold() {
        if (budget_ && ok_) budget_->give(bytes_);
    }
    bool ok() const { return ok_; }

private:
    RenderBudget* budget_;
    std::uint64_t bytes_;
    bool ok_;
};

}  // namespace zelto
