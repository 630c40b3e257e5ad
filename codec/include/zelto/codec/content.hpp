#pragma once
// A JSON value read whole and kept before it is decoded: object entries in document order with
// repeated keys kept, and integers kept apart from floats by sign class.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zelto/codec/codec_error.hpp"

namespace zelto {

struct ContentEntry;

struct Content {
    enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, array, object };
    Kind kind = Kind::null;
    bool b = false;
    std::uint64_t u = 0;
    std::int64_t i = 0;  // negative integers only; 0 and up are `u64`
    double f = 0;
    std::string s;
    std::vector<Content> items;
    std::vector<ContentEntry> entries;

    bool is_null() const { return kind == Kind::null; }
    bool is_array() const { return kind == Kind::array; }
    bool is_object() const { return kind == Kind::object; }
};

// One entry of a buffered object.
struct ContentEntry {
    std::string first;
    Content second;
};

// The value as the messages describe it.
FoundValue codec_found(const Content& c);
inline std::string codec_describe(const Content& c) { return codec_describe(codec_found(c)); }

// As a JSON value tree: a repeated key keeps its last value.
Json content_to_json(const Content& c);
// The buffered form of a value tree (keys in the tree's order).
Content content_from_json(const Json& v);

}  // namespace zelto
