#pragma once
// The argument keys a command declares, read from its row's help, and the refusal of a key it
// doesn't: a misspelt key would otherwise be passed over while the rest ran.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

class ArgFaultScope;
struct CommandSpec;

// The words at the first level of the help's "{…}" groups before its answer ("→", "Returns") that are
// followed (after spaces) by one of `? : , } | ( [ {`: "{ids?, dx, dy}  (page units)" declares ids, dx
// and dy. None when the help doesn't start with "{".
std::optional<std::vector<std::string_view>> cmd_declared_keys(std::string_view help);

// Before the run: "unknown key `dX` (did you mean `dx`?)" for the first key of an object `args` that
// `row` doesn't declare but that is a slip from one it does (another letter case, a space, one letter
// off). None when there is no such key.
std::optional<std::string> cmd_misspelt_key(const CommandSpec& row, const Json& args);

// Before the run: "unknown key `zz`" for the first key of an object `args` that `row` doesn't declare
// (`id` passes beside a declared `ids`, and `ids` beside `id`, when the declared one isn't given: the
// target reader takes either). Every key a handler reads is declared in its help, so nothing runs, nor
// writes a file, with a key that would be passed over.
std::optional<std::string> cmd_undeclared_key(const CommandSpec& row, const Json& args);

// After a successful run: "unknown key `zz`" for the first key the row doesn't declare and no reader
// looked up while it ran: for a row whose help declares no keys (a list of properties the handler
// takes one by one), and a companion `id` or `ids` the handler didn't read.
std::optional<std::string> cmd_unread_key(const CommandSpec& row, const Json& args, const ArgFaultScope& reads);

}  // namespace zelto
