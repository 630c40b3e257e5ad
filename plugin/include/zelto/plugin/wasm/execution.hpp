#pragma once
// One call into an instance, run under a fuel budget by an interpreter whose value, label and frame stacks live
// on the heap. A call of an imported function suspends the execution with the call's arguments; the host does
// the work outside the interpreter and resumes it with the results.
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "zelto/plugin/wasm/instance.hpp"

namespace zelto {

struct WasmFinished {
    std::vector<WasmValue> values;
};

// The module called imported function `import` (its function index) with these arguments.
struct WasmHostCall {
    std::uint32_t import = 0;
    std::vector<WasmValue> args;
};

struct WasmOutOfFuel {};

using WasmOutcome = std::variant<WasmFinished, WasmHostCall, WasmOutOfFuel, WasmError>;

class WasmExecution {
public:
    // A call of function `func` with `args`, which must match its parameters.
    WasmExecution(WasmInstance& instance, std::uint32_t func, std::span<const WasmValue> args);

    // Runs until the call finishes, suspends on a host call, runs out of `fuel` or traps. One fuel per
    // instruction, and one per byte or element that a bulk operation or a memory growth touches, charged
    // before the work. After a host call, `resume` first; after running out of fuel, `run` again with more.
    WasmOutcome run(std::uint64_t& fuel);

    // The results of the host call the execution is suspended on; false (and nothing changes) when they do
    // not match the imported function's result types or the execution is not suspended.
    bool resume(std::span<const WasmValue> results);

    WasmInstance& instance() { return instance_; }

private:
    struct Label {
        std::uint32_t cont = 0;    // where a branch goes
        std::uint32_t height = 0;  // the value stack's height below the block's operands
        std::uint32_t arity = 0;   // values a branch carries
    };
    struct Frame {
        std::uint32_t func = 0;
        std::uint32_t return_pc = 0;
        std::uint32_t locals = 0;      // the first local's slot
        std::uint32_t label_base = 0;  // the labels below this call's
    };
    enum class State : std::uint8_t { ready, suspended, done };

    WasmOutcome enter(std::uint32_t func, std::uint32_t& pc);
    WasmOutcome trap(WasmTrapCode code);
    WasmOutcome finish();

    WasmInstance& instance_;
    std::vector<std::uint64_t> stack_;
    std::uint32_t sp_ = 0;
    std::vector<Label> labels_;
    std::vector<Frame> frames_;
    std::uint32_t pc_ = 0;
    std::uint32_t pending_import_ = 0;
    std::uint32_t entry_ = 0;
    State state_ = State::ready;
    bool started_ = false;
};

}  // namespace zelto
