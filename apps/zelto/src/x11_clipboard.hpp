#pragma once
// The desktop's clipboard owned by the program itself on X11, so one copy offers several types of its
// content at once (an SVG as image/svg+xml and as text), which the clipboard tools, one type a process,
// can't.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelto {

// (type, bytes): a MIME type or an X target name and what a paste of it gets.
using ClipboardOffer = std::vector<std::pair<std::string, std::string>>;

class X11Clipboard {
public:
    // A connection of its own to the display DISPLAY names and the thread that answers for it; none off
    // X11 or when the display can't be reached.
    static std::unique_ptr<X11Clipboard> open();
    virtual ~X11Clipboard() = default;
    // Takes the clipboard with these types, until another program takes it or the next offer; false
    // when the display gave it to no one.
    virtual bool offer(ClipboardOffer types) = 0;
};

}  // namespace zelto
