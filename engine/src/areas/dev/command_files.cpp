#include "areas/dev/command_files.hpp"

#include <algorithm>
#include <array>

namespace zelto {

bool engine_command_touches_files(std::string_view id) {
    // The preview's `path`, and the connect file read or written by the two code commands.
    static constexpr std::array<std::string_view, 3> kIds = {"codeConnect.export", "codeConnect.import",
                                                             "component.playground"};
    return std::ranges::find(kIds, id) != kIds.end();
}

}  // namespace zelto
