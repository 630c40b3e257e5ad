#include "zelto/engine/catalogue.hpp"

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine_log.hpp"

namespace zelto {

namespace {

struct CommandRegistry {
    std::vector<CommandSpec> rows;
    std::unordered_map<std::string_view, std::size_t> index;
};

const CommandRegistry& registry() {
    static const CommandRegistry reg = [] {
        CommandRegistry r;
        for (const CommandSource& src : engine_command_sources()) {
            auto rows = src.list();
            r.rows.insert(r.rows.end(), rows.begin(), rows.end());
        }
        r.index.reserve(r.rows.size());
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            auto [it, fresh] = r.index.try_emplace(r.rows[i].id, i);
            if (!fresh) {
                it->second = i;
                engine_logger("zelto_engine::cmd")->warn("duplicate command id {}", r.rows[i].id);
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

}  // namespace zelto
