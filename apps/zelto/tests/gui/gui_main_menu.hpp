#pragma once
// Choosing an entry of a main-menu submenu by real pointer input, as a user does.
#include <string>
#include <vector>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {

class MainMenuWindow : public Window {
protected:
    // Opens the main menu, hovers each submenu of `path` open in turn and clicks its last entry.
    void choose_in_main_menu(const std::vector<std::string>& path) {
        const Box button = widget(Role::PushButton, "Main menu");
        click_at(button.cx(), button.cy());
        inspect_until([](const Json& j) { return j["mainMenu"] == true; });
        Box row = widget(Role::MenuItem, path.at(0));
        pointer_to(row.x0 + 52, row.cy());
        for (std::size_t i = 1; i < path.size(); ++i) {
            const Box next = widget(Role::MenuItem, path[i]);
            // Along the row into the submenu, so the pointer never crosses a neighbour that would take over.
            pointer_to(next.x0 + 30, row.cy());
            if (i + 1 < path.size()) pointer_to(next.x0 + 30, next.cy());
            else click_at(next.x0 + 30, next.cy());
            row = next;
        }
    }
};

}  // namespace zelto::gui_test
