#pragma once
// Numbered layer names ("Frame 3", "Group +12"): the next free number after a base word. A cache
// keeps the numbers in use per base so a new layer can be numbered without reading every record;
// it catches up with a document by looking only at the records whose names differ from the last
// document it saw.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zelto/doc/document.hpp"

namespace zelto {

// The base and number of a name made of a base, one space, an optional '+' and decimal digits;
// none for other names, and none when the number does not fit in 64 bits (such a name counts as
// unnumbered rather than as the largest number).
std::optional<std::pair<std::string_view, std::uint64_t>> doc_name_number_split(std::string_view name);

class NameNumbers {
public:
    // The largest number used after `base` in the document (0 when none is).
    std::uint64_t largest(const Document& doc, std::string_view base);

private:
    void catch_up(const Document& doc);
    void rebuild(const Document& doc);
    void count(const Node& n, int delta);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // The node map last seen; shares its chunks and records with the document, so holding it is cheap.
    std::optional<NodeMap> seen_;
    // Base -> number -> how many layers use it.
    std::unordered_map<std::string, std::map<std::uint64_t, std::uint32_t>, Hash, std::equal_to<>> used_;
};

// The base, a space and one more than the largest number that any layer of the document (every
// page) carries after the base and a space; "base 1" when none does. With `numbers`, that cache
// (kept for this document's tab) answers instead of a pass over every record.
std::string doc_next_numbered_name(const Document& doc, std::string_view base, NameNumbers* numbers = nullptr);

}  // namespace zelto
