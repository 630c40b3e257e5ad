#pragma once
// The parser's table of variable names and ids, matched at a text position longest first.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr_keys.hpp"
#include "zelto/document/variables.hpp"

namespace zelto::detail {

class ExprNameTable {
public:
    // Holds its own copy of the names and ids, so it outlives the store it was made from.
    explicit ExprNameTable(const Variables& variables);
    ExprNameTable(const ExprNameTable&) = delete;
    ExprNameTable& operator=(const ExprNameTable&) = delete;

    const VariableKeys& keys() const { return keys_; }

    struct Match {
        const std::string* id;  // the variable's id (the table's copy)
        size_t length;          // characters matched
    };

    // The first entry, in table order (longest first, then store order, a name before its id), whose
    // characters equal the text at `pos`; an entry ending in a word character also needs a non-word
    // character (or the end) after it.
    std::optional<Match> match(std::u32string_view text, size_t pos) const;

private:
    // ASCII names are read from the copied bytes; others are decoded into the pool.
    struct Entry {
        const char* ascii;  // null when decoded
        std::uint32_t offset;
        std::uint32_t length;
        const std::string* id;
        std::uint64_t hash;
    };
    VariableKeys keys_;  // first: the entries point into it
    std::u32string pool_;
    std::vector<Entry> entries_;          // table order
    std::vector<std::uint32_t> lengths_;  // distinct entry lengths, longest first
    // Open addressing over (length, characters): the first entry in table order with that content.
    std::vector<std::int32_t> slots_;
    size_t mask_ = 0;
    // ASCII first characters present, and whether any entry starts outside ASCII.
    std::uint64_t first_lo_ = 0, first_hi_ = 0;
    bool first_other_ = false;

    char32_t char_at(const Entry& e, size_t i) const {
        return e.ascii ? static_cast<unsigned char>(e.ascii[i]) : pool_[e.offset + i];
    }
    bool equals(const Entry& e, std::u32string_view s) const;
    bool equals(const Entry& a, const Entry& b) const;
};

}  // namespace zelto::detail
