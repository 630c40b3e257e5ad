/*
 * Makes ids for new branches out of the clock: the time in milliseconds, written as text, is
 * checked against the ids in the tab's branch records and counted up until none has it.
 */
#include "areas/versions/branch_routines.hpp"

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

std::string branch_new_id_at(const DocTab& tab, std::uint64_t now_ms) {
    std::uint64_t id = now_ms;
    auto taken = [&](const std::string& s) {
        return std::any_of(tab.branches.begin(), tab.branches.end(), [&](const BranchRecord& b) { return b.id == s; });
    };
    // Lower-case hexadecimal without a prefix; the ids already stored in decimal stay valid text ids.
    std::string text = fmt::format("{:x}", id);
    while (taken(text)) text = fmt::format("{:x}", ++id);
    return text;
}

std::string branch_new_id(const DocTab& tab) {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return branch_new_id_at(tab, ms > 0 ? static_cast<std::uint64_t>(ms) : 0);
}

}  // namespace zelto
