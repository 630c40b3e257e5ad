#pragma once
// Keeps a file chooser over the window it was asked from, whichever chooser runs: one that takes no parent
// (zenity's file chooser ignores --attach) is a window of its own to the window manager, and a click on
// the program's window raises that window over it.
#include <sys/types.h>

#include <cstdint>
#include <memory>

namespace zelto {

class DialogOver {
public:
    // Watches the display DISPLAY names for the top-level windows of process `pid` and makes each one that
    // is transient for nothing transient for `parent`, until this goes. None off X11, when the display
    // can't be reached or no thread starts.
    static std::unique_ptr<DialogOver> watch(std::uint64_t parent, pid_t pid);
    virtual ~DialogOver() = default;
};

}  // namespace zelto
