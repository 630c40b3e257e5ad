#pragma once
// The batch-rename planner shared by `object.batchRename` and the rename dialog's live preview, so
// the preview always shows what the command will do.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/engine/routines/rename_pattern.hpp"

namespace zelto {

struct BatchRenamePlan {
    std::optional<RenameFinder> finder;  // none: the whole name is the match
    std::string replace;                 // for each match
    std::optional<std::string> name;     // pattern of the whole new name
    std::uint64_t start = 1;             // where $n starts and $N stops
};

// An empty find means no finder; a refused match text or expression gives its message.
[[nodiscard]] std::expected<BatchRenamePlan, std::string> batch_rename_plan(std::string_view find, bool regex,
                                                                            std::string replace,
                                                                            std::optional<std::string> name,
                                                                            std::uint64_t start);
// The new name of the layer at `index` of `count` layers (tree order); fails when the expression
// needs too much work on this name.
[[nodiscard]] std::expected<std::string, std::string> batch_rename_new_name(const BatchRenamePlan& plan,
                                                                            std::string_view current,
                                                                            std::uint64_t index, std::uint64_t count);

}  // namespace zelto
