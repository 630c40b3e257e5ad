/*
 * Works out answers for commands and leaves the writing to the caller: an index, a pointer, a key
 * change or an error. The three binding functions share one path: the key is parsed, a key of
 * another list is passed over, and the new key is put together by list_key. For them an empty
 * result means the key stays as it is, while a KeyChange without a new key means the binding is
 * dropped. The style lookups all end in style_library_guard, so a library copy is refused
 * whichever way it was named.
 */
#include "areas/variables/binding_routines.hpp"

#include <charconv>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/codec/json_write.hpp"
#include "zelto/engine/routines/map_filters.hpp"

namespace zelto {
namespace {

constexpr std::string_view kLibraryCopyReason =
    "library components, styles and variables can't be edited in this file: edit them in their library file and "
    "publish it";

// For example "fills", 1 and "color" give "fills/1/color".
std::string list_key(std::string_view list, std::uint64_t index, std::string_view field) {
    return fmt::format("{}/{}/{}", list, index, field);
}

// The stop index of a field "stops/{s}/color" (s decimal, an optional leading "+").
std::optional<std::uint64_t> stop_of_field(std::string_view field) {
    constexpr std::string_view kHead = "stops/";
    constexpr std::string_view kTail = "/color";
    // Requires at least one character between head and tail. In "stops/color" the two overlap on
    // one slash: it has 11 characters against 12 for both, so without this test the length below
    // would wrap around.
    if (field.size() <= kHead.size() + kTail.size() || !field.starts_with(kHead) || !field.ends_with(kTail))
        return std::nullopt;
    std::string_view s = field.substr(kHead.size(), field.size() - kHead.size() - kTail.size());
    // Just one sign is taken off: "+2" reads as 2, while "++2" fails the digit test and a lone "+"
    // is empty.
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t v = 0;
    // With digits alone left, this fails only for a number that does not fit in 64 bits.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::expected<const Collection*, CmdError> var_export_collection_ref(const Json& entry, const Document& doc) {
    if (entry.is_string()) {
        const std::string& text = entry.get_ref<const std::string&>();
        // Id and name are tested together for each collection, so an earlier collection's name
        // wins over a later one's id.
        for (const Collection& c : doc.variables->collections)
            if (c.id == text || c.name == text) return &c;
    }
    // An entry that is not a string ends here too, with its JSON text in the message.
    return std::unexpected(CmdError::invalid_params("variable.export", fmt::format("no collection {}", json_write(entry))));
}

CmdStatus style_library_guard(const Document& doc, std::string_view cmd, const Style& style) {
    if (doc_lib_imported_style(*doc.libraries, style.id))
        return std::unexpected(CmdError::unavailable(std::string(cmd), std::string(kLibraryCopyReason)));
    return {};
}

std::expected<std::size_t, CmdError> style_find_editable(const Document& doc, std::string_view command,
                                                         std::string_view reference) {
    const std::vector<Style>& styles = *doc.styles;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // The first match decides. If it is a library copy the call fails, even when a later local
        // style has the same name.
        if (styles[i].id != reference && styles[i].name != reference) continue;
        if (auto guard = style_library_guard(doc, command, styles[i]); !guard) return std::unexpected(guard.error());
        return i;
    }
    return std::unexpected(CmdError::invalid_params(std::string(command), fmt::format("no style `{}`", reference)));
}

std::expected<std::size_t, CmdError> style_move_resolve(std::string_view entry, const Document& doc,
                                                        std::string_view command) {
    // Same lookup and errors as for the other style commands; just the argument order differs.
    return style_find_editable(doc, command, entry);
}

std::optional<KeyChange> var_binding_after_remove(std::string_view key, std::string_view list, std::uint64_t removed) {
    auto b = var_parse_bound_field(key);
    if (!b || b->list != list) return std::nullopt;
    if (b->index == removed) return KeyChange{std::string(key), std::nullopt};
    // Entries after the removed one close the gap: with entry 1 removed, "fills/2/color" becomes
    // "fills/1/color". The index is above `removed` here, so subtracting 1 can't wrap.
    if (b->index > removed) return KeyChange{std::string(key), list_key(list, b->index - 1, b->field)};
    return std::nullopt;
}

std::optional<KeyChange> var_binding_after_move(std::string_view key, std::string_view list, std::uint64_t from,
                                                std::uint64_t to) {
    auto b = var_parse_bound_field(key);
    if (!b || b->list != list) return std::nullopt;
    const std::uint64_t i = b->index;
    std::uint64_t next = to;
    if (i != from) {
        // Takes the moved entry out first, then makes room for it at `to`. Moving 2 to 0, entry 1
        // stays 1 after the removal and becomes 2 after the insertion; moving 0 to 2, entry 1
        // becomes 0 and stays there.
        const std::uint64_t i1 = i > from ? i - 1 : i;
        next = i1 >= to ? i1 + 1 : i1;
    }
    // Covers a move onto its own place and entries outside the moved range.
    if (next == i) return std::nullopt;
    return KeyChange{std::string(key), list_key(list, next, b->field)};
}

std::optional<KeyChange> var_stop_binding_change(std::string_view key, std::string_view list, std::uint64_t entry,
                                                 std::optional<std::uint64_t> stop) {
    auto b = var_parse_bound_field(key);
    if (!b || b->list != list || b->index != entry) return std::nullopt;
    auto s = stop_of_field(b->field);
    if (!s) return std::nullopt;
    if (!stop || *s == *stop) return KeyChange{std::string(key), std::nullopt};
    if (*s < *stop) return std::nullopt;
    // The stop is above the removed one, so it is at least 1 before the subtraction. Writing the
    // number anew also drops a leading "+".
    return KeyChange{std::string(key), list_key(list, entry, fmt::format("stops/{}/color", *s - 1))};
}

std::expected<std::pair<std::string, BranchSide>, CmdError> branch_resolution_entry(std::string_view key,
                                                                                    const Json& value,
                                                                                    std::string_view command) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        if (s == "main") return std::pair{std::string(key), BranchSide::main};
        if (s == "branch") return std::pair{std::string(key), BranchSide::branch};
    }
    return std::unexpected(CmdError::invalid_params(
        std::string(command), fmt::format("the resolution of `{}` is \"branch\" or \"main\"", key)));
}

}  // namespace zelto
