#pragma once
// A platform of native windows that records what the shell asked of it and answers from fields the
// test sets.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "zelto/ui/shell_state.hpp"
#include "zelto/ui/window_platform.hpp"

namespace zelto::shell::test {

struct FakeWindows final : WindowPlatform {
    bool single = false;
    bool reader = false;
    std::map<std::uint64_t, NativeWindowDesc> declared;  // this frame's declarations
    std::vector<std::uint64_t> repaints;
    std::vector<std::uint64_t> focused;
    std::set<std::uint64_t> has_focus_of;
    std::map<std::uint64_t, UiRect> outer, inner;
    std::set<std::uint64_t> closing;  // close requested
    std::vector<std::uint64_t> cancelled;
    std::set<std::uint64_t> full;
    std::vector<std::pair<std::uint64_t, bool>> fullscreen_set;
    bool root_closed = false;
    std::optional<UiVec2> root_moved, root_sized;
    std::vector<std::string> panics;

    bool single_native_window() const override { return single; }
    bool screen_reader_active() const override { return reader; }
    void declare(std::uint64_t id, const NativeWindowDesc& d) override { declared[id] = d; }
    void repaint(std::uint64_t id) override { repaints.push_back(id); }
    void focus(std::uint64_t id) override { focused.push_back(id); }
    bool has_focus(std::uint64_t id) const override { return has_focus_of.contains(id); }
    std::optional<UiRect> outer_rect(std::uint64_t id) const override {
        auto it = outer.find(id);
        return it == outer.end() ? std::nullopt : std::optional<UiRect>(it->second);
    }
    std::optional<UiRect> inner_rect(std::uint64_t id) const override {
        auto it = inner.find(id);
        return it == inner.end() ? std::nullopt : std::optional<UiRect>(it->second);
    }
    bool close_requested(std::uint64_t id) const override { return closing.contains(id); }
    void cancel_close(std::uint64_t id) override {
        cancelled.push_back(id);
        closing.erase(id);
    }
    bool maximized(std::uint64_t) const override { return false; }
    bool fullscreen(std::uint64_t id) const override { return full.contains(id); }
    void set_fullscreen(std::uint64_t id, bool on) override {
        fullscreen_set.emplace_back(id, on);
        if (on) full.insert(id);
        else full.erase(id);
    }
    void close_root() override { root_closed = true; }
    void move_root(UiVec2 p) override { root_moved = p; }
    void resize_root(UiVec2 s) override { root_sized = s; }
    void panic_reported(UiState&, std::string_view message) override { panics.emplace_back(message); }
};

}  // namespace zelto::shell::test
