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

#include "zelto/document/document.hpp"

namespace zelto {

// The base and number of a name made of a base, one space, an optional '+' and decimal digits;
// none for other names. The number is its digits without leading zeros ("" for zero), of any length.
std::optional<std::pair<std::string_view, std::string_view>> doc_name_number_split(std::string_view name);

// Decimal digits (no leading zeros, "" for zero) plus one.
std::string doc_decimal_increment(std::string_view digits);

class NameNumbers {
public:
    // The largest number used after `base` in the document, as digits ("" when none is).
    std::string largest(const Document& doc, std::string_view base);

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
    // Shorter digit strings are smaller numbers; equal lengths compare as text.
    struct DecimalLess {
        bool operator()(const std::string& a, const std::string& b) const {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };
    // Base -> number -> how many layers use it.
    std::unordered_map<std::string, std::map<std::string, std::uint32_t, DecimalLess>, Hash, std::equal_to<>> used_;
};

// The base, a space and one more than the largest number that any layer of the document (every
// page) carries after the base and a space; "base 1" when none does. With `numbers`, that cache
// (kept for this document's tab) answers instead of a pass over every record.
std::string doc_next_numbered_name(const Document& doc, std::string_view base, NameNumbers* numbers = nullptr);

}  // namespace zelto
