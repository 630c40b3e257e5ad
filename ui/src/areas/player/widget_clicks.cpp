/*
 * Takes queued widget clicks one at a time and runs each on an engine built from the working
 * document. The queue, the active run and its tab id live in PresentState, so a run that outlasts
 * its slice is picked up by the next call before another click starts.
 */
#include "player/widget_clicks.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/plugin_run_slices.hpp"
#include "zelto/engine/widget_click.hpp"

namespace zelto::shell {

namespace {

// A click's run ended: its document replaces the working one, or its failure is kept.
void click_ended(PresentState& s, const CmdResult& result, std::optional<std::string>& failure) {
    // Taking the run out first clears it on every path, so the caller's loop can move on, while
    // the local pointer keeps the engine alive as its tab is read.
    std::shared_ptr<Engine> run = std::exchange(s.widget_run, nullptr);
    if (!result) {
        failure = cmd_error_fmt(result.error());
        return;
    }
    const DocTab* tab = run->tab_by_id(s.widget_run_tab);
    if (!tab || !tab->document) {
        failure = cmd_error_fmt(CmdError::no_document());
        return;
    }
    s.working_document = *tab->document;
    present_refresh(s);
}

}  // namespace

std::optional<PluginRunProgress> present_widget_progress(const PresentState& s) {
    if (!s.widget_run) return std::nullopt;
    return plugin_run_progress(*s.widget_run);
}

void present_cancel_widget_clicks(PresentState& s) {
    // The run works on an engine of its own: dropping it leaves nothing of what it did.
    if (s.widget_run) (void)plugin_run_cancel(*s.widget_run);
    s.widget_run.reset();
    s.widget_clicks.clear();
}

std::optional<std::string> present_run_widget_clicks(PresentState& s, const Engine& e, std::uint64_t fuel) {
    if (!s.working_document) {
        s.widget_clicks.clear();
        s.widget_run.reset();
        return std::nullopt;
    }
    std::optional<std::string> failure;
    // Counts the clicks started in this call. With three queued, if the first ends and the second
    // goes on, next is 2 and only the third stays queued.
    std::size_t next = 0;
    for (;;) {
        if (s.widget_run) {
            std::optional<CmdResult> ended = plugin_run_advance(*s.widget_run, fuel);
            if (!ended) break;  // a slice more next frame
            click_ended(s, *ended, failure);
            continue;
        }
        if (next == s.widget_clicks.size()) break;
        const WidgetClick& click = s.widget_clicks[next++];
        // Built from the current working document, so a click sees the changes of those that
        // succeeded before it.
        auto run = std::make_shared<Engine>(widget_click_engine(e, *s.working_document));
        s.widget_run = run;
        s.widget_run_tab = run->tabs().front().id;
        Json args = Json::object();
        args["id"] = static_cast<std::uint64_t>(click.widget);
        args["target"] = click.handler;
        CmdResult begun = plugin_run_begin_command(*run, s.widget_run_tab, "widget.click", args, fuel);
        if (begun && plugin_run_progress(*run)) break;  // goes on over frames
        click_ended(s, begun, failure);
    }
    // Erased only after the loop, which keeps the click reference above valid; an unfinished run
    // no longer needs its queue entry.
    s.widget_clicks.erase(s.widget_clicks.begin(), s.widget_clicks.begin() + static_cast<std::ptrdiff_t>(next));
    return failure;
}

}  // namespace zelto::shell
