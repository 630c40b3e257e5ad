#pragma once
// A command registry for template tests: the catalogue's commands, except that the n-th command run
// (counted apart from the file commands that start a build) fails.
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/command_registry.hpp"

namespace zelto::test {

class FailingRegistry : public CommandRegistry {
public:
    explicit FailingRegistry(int fail_at) : fail_at_(fail_at) {}
    const CommandSpec* find(std::string_view id) const override {
        const CommandSpec* real = engine_command_lookup(id);
        if (!real || id.starts_with("file.")) return real;
        return ++seen_ == fail_at_ ? &failing_ : real;
    }
    int seen() const { return seen_; }

private:
    int fail_at_;
    mutable int seen_ = 0;
    CommandSpec failing_{"test.injected", "Injected", "{}",
                         [](Engine&, const Json&) -> CmdResult {
                             return std::unexpected(CmdError::invalid_params("test.injected", "injected failure"));
                         },
                         true, {.needs_document = false}};
};

}  // namespace zelto::test
