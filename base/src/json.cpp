/*
 * Helpers around the JSON library: bringing integers to one form, comparing values strictly,
 * parsing, and printing for tests. Normalizing and comparing walk the tree through an explicit
 * list of pending nodes, whose order doesn't matter because each node is handled independently.
 */
#include "zelto/base/json.hpp"

#include <ostream>
#include <utility>
#include <vector>

namespace zelto {

// Both walks keep their own stack: a value nested a hundred thousand deep must not overflow the
// thread's.

Json json_normalize(Json v) {
    // The pointers stay valid because only leaves are overwritten; no array or object changes its
    // size during the walk.
    std::vector<Json*> todo{&v};
    while (!todo.empty()) {
        Json* j = todo.back();
        todo.pop_back();
        switch (j->type()) {
        // Matches signed storage only; integers held as unsigned have their own type and fall to
        // the default.
        case Json::value_t::number_integer:
            *j = json_int(j->get<std::int64_t>());
            break;
        case Json::value_t::array:
            for (auto& e : *j) todo.push_back(&e);
            break;
        case Json::value_t::object:
            for (auto& e : j->items()) todo.push_back(&e.value());
            break;
        default:
            break;
        }
    }
    return v;
}

namespace {

// True for signed and unsigned storage alike.
bool is_int(const Json& v) { return v.is_number_integer(); }

// Equality of two numbers, or of two values that are not containers.
bool leaf_eq(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        // An integer never equals a float here, so 1 and 1.0 differ.
        if (is_int(a) != is_int(b)) return false;
        if (a.is_number_float()) return a.get<double>() == b.get<double>();
        // Compare integers across signed/unsigned storage by value.
        bool an = a.is_number_integer() && !a.is_number_unsigned() && a.get<std::int64_t>() < 0;
        bool bn = b.is_number_integer() && !b.is_number_unsigned() && b.get<std::int64_t>() < 0;
        // Without this sign check, -1 read as unsigned would equal 18446744073709551615.
        if (an != bn) return false;
        if (an) return a.get<std::int64_t>() == b.get<std::int64_t>();
        return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    }
    return a.type() == b.type() && a == b;
}

}  // namespace

bool json_strict_eq(const Json& a, const Json& b) {
    std::vector<std::pair<const Json*, const Json*>> todo{{&a, &b}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        // Looking at x alone is enough: if only y is a container, leaf_eq finds the types
        // different.
        const bool container = x->is_array() || x->is_object();
        if (!container) {
            if (!leaf_eq(*x, *y)) return false;
            continue;
        }
        // Equal sizes also keep the index into y within range below.
        if (x->type() != y->type() || x->size() != y->size()) return false;
        if (x->is_array()) {
            for (std::size_t i = 0; i < x->size(); ++i) todo.emplace_back(&(*x)[i], &(*y)[i]);
            continue;
        }
        // With equal sizes and unique keys, finding each key of x in y proves the key sets are the
        // same, so y needs no walk of its own.
        for (auto it = x->begin(); it != x->end(); ++it) {
            auto jt = y->find(it.key());
            if (jt == y->end()) return false;
            todo.emplace_back(&*it, &*jt);
        }
    }
    return true;
}

// Throws on malformed text.
Json json_parse(std::string_view text) { return Json::parse(text); }

// Malformed text gives a discarded value instead of an exception; callers must test is_discarded
// before using the result.
Json json_parse_or_discarded(std::string_view text) { return Json::parse(text, nullptr, false); }

}  // namespace zelto

namespace zelto::json_literals {

Json operator""_json(const char* text, std::size_t size) { return Json::parse(std::string_view(text, size)); }

}  // namespace zelto::json_literals

NLOHMANN_JSON_NAMESPACE_BEGIN

void PrintTo(const json& value, std::ostream* os) {
    // Never throws: a string that is not UTF-8 prints with replacement characters.
    *os << value.dump(-1, ' ', false, json::error_handler_t::replace);
}

NLOHMANN_JSON_NAMESPACE_END
