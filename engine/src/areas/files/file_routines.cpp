/*
 * Tells whether a directory entry is itself a regular file, judging a link as the link and not by
 * its target.
 */
#include "areas/files/file_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

bool path_is_regular_file(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    // A link to a regular file gives false here, and so does a status that can't be read.
    auto st = entry.symlink_status(ec);
    if (ec) return false;
    return st.type() == std::filesystem::file_type::regular;
}

}  // namespace zelto
