#pragma once
// The bulk memory and table instructions (0xFC 8–17) on the value stack. Each checks its bounds, then pays one
// fuel per byte or element it touches, then does the work: a 64 MiB fill costs 64 Mi fuel.
#include <cstdint>

#include "zelto/plugin/wasm/instance.hpp"

namespace zelto::wasm {

enum class BulkResult : std::uint8_t { done, out_of_fuel, memory_out_of_bounds, table_out_of_bounds };

// Reads the immediates at `pc`. Anything but `done` leaves the stack as it was.
BulkResult bulk_op(WasmInstance& instance, std::uint32_t sub, const std::uint8_t* code, std::uint32_t& pc,
                   std::uint64_t* st, std::uint32_t& sp, std::uint64_t& fuel);

}  // namespace zelto::wasm
