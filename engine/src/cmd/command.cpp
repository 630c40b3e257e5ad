// The command area: batches run through the history's undo machinery (edit_history.cpp).
#include "command.hpp"
#include "edit_history.hpp"

namespace zelto {

// The command area's rows in catalogue order.
std::span<const CommandSpec> command_rows() {
    static const CommandSpec kRows[] = {
        {"command.batch", "Run several commands", "{label?, commands: [{command, params}]} (one undo step)", cmd_command_batch, false},
    };
    return kRows;
}

}  // namespace zelto
