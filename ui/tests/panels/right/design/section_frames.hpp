#pragma once
// Whole frames of the Design tab's lower sections with the accessibility tree on: widgets are found by
// what a screen reader knows of them, clicked and dragged through real pointer events, and the commands
// they sent are read from the engine's command log.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "fixtures/a11y_find.hpp"
#include "fixtures/frame_fixture.hpp"
#include "fixtures/ui_events.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/command_log.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/undo.hpp"
#include "zelto/engine/tab_reads.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell::test {

struct SectionFrames : FrameFixture {
    // Tall enough that the lowest sections of a selection are on screen.
    SectionFrames() {
        a11y = true;
        ImGui::GetIO().DisplaySize = ImVec2(1600, 2600);
    }
    Node& edit(NodeId id) { return **doc_node_mut(doc_mut(tab()), id); }
    const Node& node(NodeId id) { return *doc_node(*tab().document, id); }
    std::size_t depth() { return engine_undo_depths(ui_engine(ui), window_tab_id(ui, 0)).first; }
    const LogEntry& last() {
        EXPECT_FALSE(engine_command_log(ui_engine(ui)).empty());
        return engine_command_log(ui_engine(ui)).back();
    }
    // The arguments of the last command run.
    const Json& args() { return *last().args; }
    static UiVec2 mid(const UiRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }
    // The widget a reader knows by this label (or, for drop-downs, this value); the `nth` from the top.
    std::optional<UiRect> find(std::string_view text, std::size_t nth = 0) {
        const std::vector<UiRect> hits = a11y_bounds_of_controls_known_as(ctx, text, A11yMatch::label_or_value);
        if (nth >= hits.size()) return std::nullopt;
        return hits[nth];
    }
    UiVec2 at(std::string_view text, std::size_t nth = 0) {
        auto r = find(text, nth);
        if (!r) {
            ADD_FAILURE() << "nothing drawn is known as " << text;
            return {};
        }
        return mid(*r);
    }
    void press(std::string_view text, std::size_t nth = 0) {
        const UiVec2 p = at(text, nth);
        click_at(p);
    }
    // The lowest of the widgets known by this text (the sections below the fills come last).
    void press_last(std::string_view text) {
        std::size_t n = 0;
        while (find(text, n + 1)) ++n;
        press(text, n);
    }
    void click_at(UiVec2 p) {
        using zelto::test::button;
        using zelto::test::moved;
        frame(p, false, {moved(p)});
        frame(p, true, {button(UiButton::primary, true, p)});
        frame(p, false, {button(UiButton::primary, false, p)});
        frame();
    }
    // A press at `from`, moves in steps to `to` and a release there.
    void drag(UiVec2 from, UiVec2 to, int steps = 6) {
        using zelto::test::button;
        using zelto::test::moved;
        frame(from, false, {moved(from)});
        frame(from, true, {button(UiButton::primary, true, from)});
        for (int i = 1; i <= steps; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(steps);
            const UiVec2 p{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
            frame(p, true, {moved(p)});
        }
        frame(to, false, {button(UiButton::primary, false, to)});
        frame();
    }
    UiRect widget(UiId id) {
        auto w = ui_widget_info(ctx, id);
        EXPECT_TRUE(w.has_value()) << "no widget drawn under the id";
        return w ? w->rect : UiRect{};
    }
    // A click on an inline editor, the text typed and Enter.
    void edit_text(UiId field, std::string_view text) {
        click_at(mid(widget(ui_id_child(field, "click"))));
        type(text);
        enter();
    }
    // How many commands of this id ran from the log's entry `from` on.
    std::size_t commands_since(std::string_view id, std::size_t from) {
        std::size_t n = 0;
        const std::vector<LogEntry>& log = engine_command_log(ui_engine(ui));
        for (std::size_t i = from; i < log.size(); ++i) n += log[i].id == id;
        return n;
    }
    void type_into(UiId field, std::string_view text) {
        click_at(mid(widget(ui_id_child(field, "field"))));
        type(text);
        enter();
    }
};

}  // namespace zelto::shell::test
