/*
 * Gathers the command rows of the areas into one sorted table on first use and answers lookups,
 * listings and runs by id from it. The table is a function-local static that nothing changes
 * afterwards, so pointers and spans into it stay valid until static destruction. With no area
 * source in the build it is empty and every id is unknown.
 */
#include "zelto/engine/catalogue.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <unordered_map>

#include <spdlog/spdlog.h>

#include "command_modules.hpp"
#include "zelto/base/json.hpp"
#include "core/run_row.hpp"
#include "zelto/base/named_logger.hpp"
#include "zelto/engine/engine_build.hpp"

namespace zelto {

namespace {

struct CatalogueIndex {
    std::vector<CommandSpec> rows;
    // Maps an id to its position in `rows`, so it has to be filled after the sort has fixed the
    // order.
    std::unordered_map<std::string_view, std::size_t> index;
};

const CatalogueIndex& registry() {
    static const CatalogueIndex reg = [] {
        CatalogueIndex r;
        const auto areas = engine_build().command_areas;
        for (const CommandArea& area : areas ? areas() : std::span<const CommandArea>{}) {
            auto rows = area.rows();
            r.rows.insert(r.rows.end(), rows.begin(), rows.end());
        }
        // A group's place in the catalogue order, by its number.
        std::array<std::uint32_t, std::size(kCatalogueOrder) + 1> place{};
        for (std::uint32_t i = 0; i < std::size(kCatalogueOrder); ++i)
            place[static_cast<std::uint32_t>(kCatalogueOrder[i])] = i;
        // Rank 28005 belongs to group 28, library, whose place is 16, so it sorts before rank
        // 17000 of group 17, proto, at place 17. A group number past 28 makes `at` throw.
        std::ranges::stable_sort(r.rows, {}, [&](const CommandSpec& row) {
            return std::pair{place.at(row.rank / 1000), row.rank};
        });
        r.index.reserve(r.rows.size());
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            auto [it, fresh] = r.index.try_emplace(r.rows[i].id, i);
            if (!fresh) {
                // The later row in catalogue order wins the lookup, though both stay listed.
                it->second = i;
                named_logger("zelto_engine::cmd")->warn("duplicate command id {}", r.rows[i].id);
            }
        }
        return r;
    }();
    return reg;
}

}  // namespace

const CommandSpec* engine_command_lookup(std::string_view id) {
    const auto& reg = registry();
    auto it = reg.index.find(id);
    return it == reg.index.end() ? nullptr : &reg.rows[it->second];
}

std::span<const CommandSpec> engine_commands() { return registry().rows; }

CmdResult engine_run_row(const CmdCtx& ctx, std::string_view id, const Json& args) {
    const CommandSpec* row = engine_command_lookup(id);
    if (!row) return std::unexpected(CmdError::unknown_command(std::string(id)));
    return row->run(ctx, args);
}

std::vector<CommandSpec> catalogue_group_rows(CatalogueGroup group) {
    std::vector<CommandSpec> out;
    for (const CommandSpec& row : registry().rows)
        if (row.rank / 1000 == static_cast<std::uint32_t>(group)) out.push_back(row);
    return out;
}

}  // namespace zelto
