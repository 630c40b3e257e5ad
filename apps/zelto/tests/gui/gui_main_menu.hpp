#pragma once
// Choosing an entry of a main-menu submenu by real pointer input, as a user does.
#include <string>
#include <vector>

#include "gui_window_fixture.hpp"

namespace zelto::gui_test {

// Over any window fixture: `MainMenuWindow` over the plain one, `MainMenuOf<PanelWindow>` over the panels'.
template <class Base>
class MainMenuOf : public Base {
protected:
    // Opens the main menu, hovers each submenu of `path` open in turn and clicks its last entry; an entry
    // below the window's bottom is scrolled into sight with the wheel over its menu first.
    void choose_in_main_menu(const std::vector<std::string>& path) {
        const Box button = this->widget(Role::PushButton, "Main menu");
        this->click_at(button.cx(), button.cy());
        this->inspect_until([](const Json& j) { return j["mainMenu"] == true; });
        Box row = this->widget(Role::MenuItem, path.at(0));
        this->pointer_to(row.x0 + 52, row.cy());
        for (std::size_t i = 1; i < path.size(); ++i) {
            Box next = this->widget(Role::MenuItem, path[i]);
            // Along the row into the submenu, so the pointer never crosses a neighbour that would take over.
            this->pointer_to(next.x0 + 30, row.cy());
            if (i + 1 < path.size()) {
                this->pointer_to(next.x0 + 30, next.cy());
            } else {
                for (int turn = 0; turn < 40 && next.y1 > window_height() - 20; ++turn) {
                    this->input_->click(5);
                    this->settle();
                    next = this->widget(Role::MenuItem, path[i]);
                }
                this->click_at(next.x0 + 30, next.cy());
            }
            row = next;
        }
    }
    // The window's height in its own points, from a screenshot of it.
    double window_height() {
        if (window_height_ <= 0) window_height_ = this->app().screenshot("main_menu_window")->height;
        return window_height_;
    }

private:
    double window_height_ = 0;
};

using MainMenuWindow = MainMenuOf<Window>;

}  // namespace zelto::gui_test
