#pragma once
// The numbers used after each base of the layer names ("Frame 3", "Group +12"), so a new layer can
// be numbered past them without reading every record. Each tab keeps its own; it catches up with a
// document by looking only at the records whose names differ from the last document it saw.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zelto/doc/document.hpp"

namespace zelto {

class NameNumbers {
public:
    // Base, a space and one more than the largest number used after that base in the document
    // (saturating at the largest number).
    std::string next_name(const Document& doc, std::string_view base);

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

// The base and number of a name made of a base, a space, an optional '+' and digits; none for
// other names. Absurdly long digit runs saturate instead of wrapping.
std::optional<std::pair<std::string_view, std::uint64_t>> name_number_split(std::string_view name);

}  // namespace zelto
