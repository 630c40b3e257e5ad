/*
 * Moves the queued clicks into a local list and runs them one by one, each starting from the
 * document the last success left. The queue is emptied before the check, so without a working
 * document the clicks are dropped.
 */
#include "player/widget_clicks.hpp"

#include <utility>
#include <vector>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/widget_click.hpp"

namespace zelto::shell {

std::optional<std::string> present_run_widget_clicks(PresentState& s, const Engine& e) {
    const std::vector<WidgetClick> clicks = std::exchange(s.widget_clicks, {});
    if (!s.working_document) return std::nullopt;
    std::optional<std::string> failure;
    for (const WidgetClick& click : clicks) {
        auto clicked = widget_click_in_document(e, *s.working_document, click.widget, click.handler);
        if (!clicked) {
            failure = cmd_error_fmt(clicked.error());
            continue;
        }
        s.working_document = *clicked->first;
        present_refresh(s);
    }
    return failure;
}

}  // namespace zelto::shell
