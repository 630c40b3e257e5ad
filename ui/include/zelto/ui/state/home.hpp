#pragma once
// What the home view keeps between frames, per window (held by `WindowUi`).
#include <cstdint>
#include <memory>
#include <string>

namespace zelto::shell {

enum class HomeSection : std::uint8_t { Recents = 0, Online = 1, Templates = 2 };

struct RecentsReader;

struct HomeUi {
    bool home = false;  // the window shows the home view, not its document
    HomeSection section = HomeSection::Recents;
    std::string template_search;             // the templates gallery's query
    std::uint8_t template_kind = 255;        // 255: every kind
    std::shared_ptr<RecentsReader> recents;  // the recent files, made on first use
};

}  // namespace zelto::shell
