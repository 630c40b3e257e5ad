#pragma once
// What a screen reader hears: a listener on the private accessibility bus for the events readers follow
// (focus, names and descriptions, text, children of popups and dialogs, window activation and the
// program's announcements), kept in order until the test takes them.
#include <atspi/atspi.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "a11y_reader.hpp"

namespace zelto::gui_test {

// One event as the reader heard it: its type, its numbers, its source's name and role, and its data
// (a text, or the name of the node it names).
struct Heard {
    std::string type;
    int detail1 = 0, detail2 = 0;
    std::string source, data;
    AtspiRole role = ATSPI_ROLE_INVALID;
    // For a child added: where it is in its window, asked as the event is heard (the frame that told it, unless
    // a later frame has come by then).
    std::optional<WindowRect> added_at;
};

class Listener {
public:
    Listener();
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // The events heard since the last call; the bus is read until `want` holds for one (or ten seconds).
    std::vector<Heard> until(const std::function<bool(const Heard&)>& want);
    // The same, but only up to the first event `want` holds for: later ones stay for the next call.
    std::vector<Heard> through(const std::function<bool(const Heard&)>& want);
    // Every event the program published before this call, once it has arrived, and the others heard.
    std::vector<Heard> arrived();
    // Drops every event the program published before this call, once it has arrived.
    void forget() { (void)arrived(); }

private:
    static void on_event(AtspiEvent* e, void* self);
    AtspiEventListener* listener_ = nullptr;
    std::vector<Heard> heard_;
    Found app_;
};

// The events one a line, for a failure's message.
std::string listing(const std::vector<Heard>& heard);
bool gained_focus(const Heard& h);
// The focus landed on a node of this name.
bool focused_on(const std::vector<Heard>& heard, const std::string& name);

}  // namespace zelto::gui_test
