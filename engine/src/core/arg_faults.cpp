#include "core/arg_faults.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zelto/base/json.hpp"

namespace zelto {

namespace {

// Each engine is owned by one thread, and so is the command it runs.
thread_local ArgFaultScope* g_arg_fault_scope = nullptr;

}  // namespace

ArgFaultScope::ArgFaultScope(const Json* args) : outer_(g_arg_fault_scope), args_(args) { g_arg_fault_scope = this; }

ArgFaultScope::~ArgFaultScope() { g_arg_fault_scope = outer_; }

bool ArgFaultScope::read(std::string_view key) const { return std::ranges::find(read_, key) != read_.end(); }

void cmd_arg_note_fault(std::string_view key, std::string_view what) {
    ArgFaultScope* scope = g_arg_fault_scope;
    if (scope && !scope->fault_) scope->fault_ = fmt::format("`{}` {}", key, what);
}

void cmd_arg_note_read(std::string_view key) {
    ArgFaultScope* scope = g_arg_fault_scope;
    // Only the command's own keys are kept: a handler reads many of other objects.
    if (!scope || !scope->args_ || !scope->args_->is_object() || scope->read(key)) return;
    if (scope->args_->find(key) != scope->args_->end()) scope->read_.emplace_back(key);
}

}  // namespace zelto
