#pragma once
// The value tree that a sink's text reads back as, built from the writers' calls with no text in
// between: numbers keep their kind (whole numbers unsigned unless negative), a 32-bit float is the
// double of its shortest text, objects keep their members in byte order of keys and the later of two
// equal keys. What the text reader would refuse (a string that isn't UTF-8, nesting past its limit)
// is only noted; the caller then reads the text itself for the reader's own error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelto/base/json.hpp"

namespace zelto {

class JsonTreeBuilder {
public:
    void open(bool object);
    void close();
    // The key of the next member of the open object.
    void key(std::string_view k);
    void value(Json&& v);
    void string(std::string_view s);
    // The tree stands inside `levels` open containers of an outer text, which count toward the
    // reader's depth limit; until `clear`.
    void nest(std::size_t levels) { outer_ = levels; }
    // Marks the tree as one the text reader would not give back.
    void refuse() { refused_ = true; }

    bool refused() const { return refused_; }
    // The value written, unless refused or left open.
    [[nodiscard]] std::optional<Json> take();
    // Ready for the next tree, keeping the room of this one's lists unless it was very large.
    void clear();

private:
    struct Open {
        std::size_t first_value;
        std::size_t first_key;
        bool object;
    };
    void put(Json&& v);
    // Whether a value may come: in an array always, in an object after its key.
    bool ready() const;
    void close_object(const Open& o);

    // Members and elements of the open containers, innermost last; keys as spans of `arena_`.
    std::vector<Open> open_;
    std::vector<Json> values_;
    struct Key {
        std::size_t at;
        std::size_t len;
        std::uint64_t prefix;
    };
    std::vector<Key> keys_;
    std::string arena_;
    std::vector<std::size_t> order_;
    std::optional<Json> root_;
    std::size_t outer_ = 0;
    bool refused_ = false;
};

// A builder for one tree: the thread's own, its room reused from tree to tree, unless that one is
// already in use.
class JsonTreeLease {
public:
    JsonTreeLease();
    ~JsonTreeLease();
    JsonTreeLease(const JsonTreeLease&) = delete;
    JsonTreeLease& operator=(const JsonTreeLease&) = delete;
    JsonTreeBuilder& get() { return *b_; }

private:
    JsonTreeBuilder* b_;
    std::unique_ptr<JsonTreeBuilder> own_;
};

}  // namespace zelto
