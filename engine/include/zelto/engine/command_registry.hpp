#pragma once
// Where an engine may look its commands up instead of the catalogue: a test's wrapper that records
// or fails what a caller runs on a scratch engine.
#include <string_view>

namespace zelto {

struct CommandSpec;

class CommandRegistry {
public:
    virtual ~CommandRegistry() = default;
    virtual const CommandSpec* find(std::string_view id) const = 0;
};

}  // namespace zelto
