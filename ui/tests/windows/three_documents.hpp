/*
 * Runs on top of the base fixture: SetUp puts a fake window platform in place, adds two tabs to
 * the one already there and keeps the ids of all three. Tests then open a tab by its position,
 * while the stored ids let them find it again after positions have shifted.
 */
#pragma once
// Three documents ("Menu", "Second", "Third") over a platform of real windows, for the tests of
// opening documents in windows and of drawing those windows' frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "fixtures/frame_fixture.hpp"
#include "fixtures/window_platform_fake.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/new_document.hpp"
#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto::shell::test {

struct Windows : FrameFixture {
    std::shared_ptr<FakeWindows> platform = std::make_shared<FakeWindows>();
    std::uint64_t first = 0, second = 0, third = 0;
    void SetUp() override {
        FrameFixture::SetUp();
        ui.windows_platform = platform;
        first = tab().id;
        second = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Second"), std::nullopt, *ui.engine.context().services())).id;
        third = engine_add_tab(ui.engine, engine_tab_new(new_empty_document("Third"), std::nullopt, *ui.engine.context().services())).id;
        // Adding tabs may leave another one shown, so each test starts by asking for position 0.
        engine_show_tab(ui.engine, 0);
    }
    // Moved from window `from` (0: the main one) into a new window.
    std::uint64_t open_index(std::size_t i, std::optional<UiVec2> at = std::nullopt, std::uint64_t from = 0) {
        SecondaryWindow* rec = from ? find_secondary_window(ui, from) : nullptr;
        // Without this check an unknown id would leave `rec` null, and the call below would
        // quietly open from the main window.
        if (from && !rec) throw std::runtime_error("no window " + std::to_string(from));
        auto r = shell_open_in_window(rec ? secondary_window_frame(ui, *rec) : main_window_frame(ui), ctx, OpenIndex{i}, at);
        // The result holds either a message or the new window's id. Throwing on a message lets
        // callers use the id unchecked.
        if (auto* m = std::get_if<std::string>(&r)) throw std::runtime_error(*m);
        return std::get<std::uint64_t>(r);
    }
    std::optional<std::size_t> index(std::uint64_t tab_id) {
        for (std::size_t i = 0; i < ui.engine.tabs().size(); ++i)
            if (ui.engine.tabs()[i].id == tab_id) return i;
        return std::nullopt;
    }
    // Empty when `r` holds an id, so a test can compare the refusal text directly.
    std::string message_of(const std::variant<std::uint64_t, std::string>& r) {
        auto* m = std::get_if<std::string>(&r);
        return m ? *m : std::string();
    }
};

}  // namespace zelto::shell::test
