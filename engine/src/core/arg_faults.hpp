#pragma once
// What the argument readers saw while one command ran: the first value they could not read as the
// kind asked for, and which of the command's keys they looked up. A reader that answers "none" for
// a wrong value would let the handler run on its default, and a key nobody looks up is passed over
// while the rest runs; the executor refuses the command for either, whatever the handler answered.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

// Open while one command runs on this thread; a command run inside it has a scope of its own.
class ArgFaultScope {
public:
    // `args`: the command's arguments, whose keys the readers' look-ups are counted for.
    explicit ArgFaultScope(const Json* args = nullptr);
    ~ArgFaultScope();
    ArgFaultScope(const ArgFaultScope&) = delete;
    ArgFaultScope& operator=(const ArgFaultScope&) = delete;

    // The first fault noted while the scope was the innermost, as "`key` must be …".
    const std::optional<std::string>& fault() const { return fault_; }
    // Whether a reader looked up `key` (by name, in these arguments or a copy handed on).
    bool read(std::string_view key) const;

private:
    friend void cmd_arg_note_fault(std::string_view key, std::string_view what);
    friend void cmd_arg_note_read(std::string_view key);
    ArgFaultScope* outer_;
    const Json* args_;
    std::vector<std::string> read_;
    std::optional<std::string> fault_;
};

// Notes "`key` <what>" in the innermost scope (nothing when none is open: a reader used outside a
// command answers none as before).
void cmd_arg_note_fault(std::string_view key, std::string_view what);
// Notes that a reader looked `key` up.
void cmd_arg_note_read(std::string_view key);

}  // namespace zelto
