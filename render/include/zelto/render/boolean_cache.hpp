#pragma once
// Boolean group evaluation: operands combined left to right, every intermediate result kept in a
// process-wide cache keyed by the result so far and the next operand, so editing the last operand
// costs one operation.
#include <cstdint>
#include <span>

#include "zelto/curves/bez_path.hpp"
#include "zelto/document/node.hpp"

namespace zelto {

struct BoolOperand {
    BezPath path;  // in the group's coordinates
    BoolOp op = BoolOp::union_;
};

inline constexpr std::size_t kBooleanCacheCapacity = 4096;

// Never fails: a failed operation gives the empty path.
BezPath render_boolean_combine(std::span<const BoolOperand> operands);

struct BooleanCacheStats {
    std::size_t entries = 0;
    std::uint64_t operations = 0;  // path operations performed since start
};
BooleanCacheStats render_boolean_cache_stats();
void render_boolean_cache_clear();

}  // namespace zelto
