#pragma once
// Engine entries that answer for the engine's current tab, run for the document of the window being
// drawn or handled instead: that tab current for the call's length, the one before put back after.
#include <cstddef>
#include <optional>

#include "zelto/engine/on_tab.hpp"
#include "zelto/engine/scoped_target.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

// `body()` on the window's document; where the engine stands when the window shows none of its own.
// The engine is only pointed elsewhere for the call, so a reader holding the state const may use it.
template <class Body>
decltype(auto) window_read(const UiState& ui, Body&& body) {
    const std::optional<std::size_t> index = engine_tab_index(ui.engine, window_tab_id(ui));
    std::optional<ScopedTarget> target;
    if (index) target.emplace(const_cast<Engine&>(ui.engine), *index);
    return body();
}

}  // namespace zelto::shell
