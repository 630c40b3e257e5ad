#pragma once
// What changed between two frames' published trees of a window, as the signals screen readers follow:
// focus moves, window activation, the focused node's name, value, text and states, dialogs and popups
// that open or close, the active descendant, and announcements. Pure; the bridge sends them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zelto/ui/a11y/publish.hpp"

namespace zelto {

enum class A11yEventType : std::uint8_t {
    Focus,
    StateChanged,
    WindowActivate,
    WindowDeactivate,
    PropertyChange,
    TextChanged,
    ChildrenChanged,
    ActiveDescendantChanged,
    Announcement,
};

struct A11yEvent {
    A11yEventType type = A11yEventType::Focus;
    UiId source = 0;     // the widget whose node sends it; 0 for the window's node
    std::string detail;  // "focused", "accessible-name", "insert", "add", ...
    std::int32_t detail1 = 0, detail2 = 0;
    // The signal's data: a node, else a number, else the text (an empty text where the signal carries none).
    std::optional<UiId> node;
    std::optional<double> number;
    std::string text;

    friend bool operator==(const A11yEvent&, const A11yEvent&) = default;
};

// The politeness of an announcement: it waits for what the reader is saying.
inline constexpr std::int32_t kA11yPolite = 1;

// The events that lead from `before` (null: the window's first tree) to `after`; none when nothing a
// reader follows changed. `after.announcements` are announced from the window's node.
std::vector<A11yEvent> a11y_events(const A11yPublished* before, const A11yPublished& after);

}  // namespace zelto
