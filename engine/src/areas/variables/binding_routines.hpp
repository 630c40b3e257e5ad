#pragma once
// Shared steps of the style, variable, paint-list and branch commands: resolving style and
// collection references of the arguments, keeping variable bindings on the right list entry when a
// list changes, and reading a branch's conflict resolutions. None of them writes the document.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// A binding key that moves to a new key, or (no new key) is dropped.
struct KeyChange {
    std::string key;
    std::optional<std::string> new_key;
    friend bool operator==(const KeyChange&, const KeyChange&) = default;
};

// The first collection whose id or name equals the entry (a JSON string); "no collection {}"
// with the entry as compact JSON otherwise.
[[nodiscard]] std::expected<const Collection*, CmdError> var_export_collection_ref(const Json& entry, const Document& doc);

// The not-available refusal for a library copy; nothing for a local style.
[[nodiscard]] CmdStatus style_library_guard(const Document& doc, std::string_view cmd, const Style& style);
// The index of the first style whose id or name equals the reference; fails when there is none
// ("no style `{}`") or when it is a library copy.
[[nodiscard]] std::expected<std::size_t, CmdError> style_find_editable(const Document& doc, std::string_view command,
                                                         std::string_view reference);
[[nodiscard]] std::expected<std::size_t, CmdError> style_move_resolve(std::string_view entry, const Document& doc,
                                                        std::string_view command);

// Entry `removed` of `list` (fills, strokes, effects, layoutGrids) is gone.
std::optional<KeyChange> var_binding_after_remove(std::string_view key, std::string_view list, std::uint64_t removed);
// Entry `from` of `list` now sits at `to`.
std::optional<KeyChange> var_binding_after_move(std::string_view key, std::string_view list, std::uint64_t from,
                                                std::uint64_t to);
// Stop `stop` of entry `entry` of `list` is gone; no stop: every stop binding of the entry goes.
std::optional<KeyChange> var_stop_binding_change(std::string_view key, std::string_view list, std::uint64_t entry,
                                                 std::optional<std::uint64_t> stop);

enum class BranchSide : std::uint8_t { main, branch };
// One member of `resolutions`: "main" or "branch", exactly.
[[nodiscard]] std::expected<std::pair<std::string, BranchSide>, CmdError> branch_resolution_entry(std::string_view key,
                                                                                    const Json& value,
                                                                                    std::string_view command);

}  // namespace zelto
