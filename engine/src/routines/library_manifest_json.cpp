// The package manifest: strict JSON (no duplicate keys, nothing but whitespace after the object)
// read into a LibraryManifest, with positions in the messages.
#include <cstddef>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/engine/routines/library_package.hpp"

namespace zelto {
namespace {

// Limit on objects and arrays open at once: 256 are accepted and the next one fails. It bounds how
// far stack_ can grow.
constexpr std::size_t kMaxDepth = 256;

// Reports how far the JSON lexer has read, so duplicate keys can be placed.
struct CountingIter {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* p = nullptr;
    // The parser works on its own copies of the iterator, so the position is written through a
    // shared pointer. The char pointer it points to must outlive the parse.
    const char** last = nullptr;
    reference operator*() const { return *p; }
    CountingIter& operator++() {
        ++p;
        *last = p;
        return *this;
    }
    CountingIter operator++(int) {
        CountingIter t = *this;
        ++*this;
        return t;
    }
    friend bool operator==(const CountingIter& a, const CountingIter& b) { return a.p == b.p; }
};

std::string line_col(std::string_view text, std::size_t pos) {
    std::size_t line = 1, col = 0;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 0;
        } else {
            ++col;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(col);
}

// Receives the parser's events and builds the Json tree from them, which lets it refuse duplicate
// keys that a plain parse would silently merge. Returning false from an event stops the parse, and
// the reason is then in error. One object serves one parse, since result, error and the stacks are
// not reset.
class ManifestSax {
public:
    ManifestSax(std::string_view text, const char** read_to) : text_(text), read_to_(read_to) {}

    Json result;
    std::string error;

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(std::int64_t v) { return put(Json(v)); }
    bool number_unsigned(std::uint64_t v) { return put(Json(v)); }
    bool number_float(double v, const std::string&) { return put(Json(v)); }
    bool string(std::string& v) { return put(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return fail("unexpected binary value"); }
    bool start_object(std::size_t) {
        // The key set is added only after open succeeds, so keys_ holds one set for each open
        // object. Arrays add none.
        if (!open(Json::object())) return false;
        keys_.emplace_back();
        return true;
    }
    bool key(std::string& k) {
        // The set belongs to the innermost open object, so the same key may appear again in a
        // nested or neighbouring object.
        if (!keys_.back().insert(k).second) {
            std::size_t pos = static_cast<std::size_t>(*read_to_ - text_.data());
            return fail("duplicate field `" + k + "`" + line_col(text_, pos));
        }
        key_ = k;
        return true;
    }
    bool end_object() {
        keys_.pop_back();
        return close();
    }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        std::string what = ex.what();
        // Drop the library's own prefix and position; ours follows the message.
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        // The parser's position counts the bytes read, so the last one read lies at position - 1.
        // Zero must stay zero, as the subtraction would wrap.
        std::size_t pos = position > 0 ? position - 1 : 0;
        return fail(what + line_col(text_, pos));
    }

private:
    bool fail(std::string msg) {
        // The first message wins; a later failure can't replace the more precise cause.
        if (error.empty()) error = std::move(msg);
        return false;
    }
    // Puts a value at the root, at the end of the open array or under the last key, and returns
    // its address in the tree. The addresses in stack_ stay valid because only the innermost
    // container grows while its parents are open.
    Json* place(Json v) {
        if (stack_.empty()) {
            result = std::move(v);
            return &result;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        // key_ is read at once, before nested keys overwrite it. Later values go into the nested
        // container through its pointer, so the outer key isn't needed again.
        Json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool put(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json v) {
        if (stack_.size() >= kMaxDepth) return fail("nesting too deep");
        stack_.push_back(place(std::move(v)));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::string_view text_;
    const char** read_to_;
    std::vector<Json*> stack_;
    std::vector<std::set<std::string>> keys_;
    std::string key_;
};

// A missing key and an explicit null both read as an empty text; any other type is an error. The
// number, flag and list readers treat absence the same way, with 0, false and an empty list.
[[nodiscard]] std::expected<std::string, std::string> get_text(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return std::string();
    if (!it->is_string()) return std::unexpected(std::string("`") + key + "` must be a text");
    return it->get<std::string>();
}

[[nodiscard]] std::expected<std::uint64_t, std::string> get_u64(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return 0;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    // The parser stores plain non-negative numbers as unsigned, so this branch takes the signed
    // ones, such as -0, which reads as 0. A number written as 5.0 arrives as a float and is
    // refused.
    if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(it->get<std::int64_t>());
    return std::unexpected(std::string("`") + key + "` must be a whole number, not negative");
}

[[nodiscard]] std::expected<bool, std::string> get_bool(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return false;
    if (!it->is_boolean()) return std::unexpected(std::string("`") + key + "` must be true or false");
    return it->get<bool>();
}

// Node ids travel as numbers; texts of digits are taken too.
[[nodiscard]] std::expected<NodeId, std::string> get_node_id(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        NodeId v = 0;
        // At most 19 digits are taken, because the largest such number, 9999999999999999999, still
        // fits in 64 unsigned bits while 20 digits may not.
        if (s.empty() || s.size() > 19) return std::unexpected(std::string("`") + key + "` must be a node id");
        for (char c : s) {
            if (c < '0' || c > '9') return std::unexpected(std::string("`") + key + "` must be a node id");
            v = v * 10 + static_cast<NodeId>(c - '0');
        }
        return v;
    }
    // Anything but a text goes through get_u64, so a missing or null id becomes 0. Its error is
    // replaced by one that speaks of a node id.
    auto v = get_u64(obj, key);
    if (!v) return std::unexpected(std::string("`") + key + "` must be a node id");
    return static_cast<NodeId>(*v);
}

// Reads each entry with `read`, keeping the order of the list. One bad entry fails the whole list,
// and its error is passed on unchanged.
template <class T, class F>
[[nodiscard]] std::expected<std::vector<T>, std::string> get_list(const Json& obj, const char* key, F&& read) {
    std::vector<T> out;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return out;
    if (!it->is_array()) return std::unexpected(std::string("`") + key + "` must be a list");
    for (const Json& e : *it) {
        if (!e.is_object()) return std::unexpected(std::string("entries of `") + key + "` must be objects");
        auto v = read(e);
        if (!v) return std::unexpected(v.error());
        out.push_back(std::move(*v));
    }
    return out;
}

// Evaluates expr once, returns its error from the enclosing function or declares var with the
// value. It expands to several statements, so it needs a braced block and can't be the sole body
// of an if. The helper variable var_r takes up a name in the same scope.
#define ZELTO_TRY(var, expr)                                          \
    auto var##_r = (expr);                                            \
    if (!var##_r) return std::unexpected(std::move(var##_r.error())); \
    auto var = std::move(*var##_r)

// The field order in the returned braces must follow the struct's declaration, here and in the
// readers below. Several fields share a type, so a swap could compile unnoticed.
[[nodiscard]] std::expected<LibraryAsset, std::string> read_asset(const Json& e) {
    ZELTO_TRY(id, get_node_id(e, "id"));
    ZELTO_TRY(name, get_text(e, "name"));
    ZELTO_TRY(set, get_bool(e, "set"));
    ZELTO_TRY(version, get_u64(e, "version"));
    ZELTO_TRY(published, get_bool(e, "published"));
    return LibraryAsset{id, std::move(name), set, version, published};
}

[[nodiscard]] std::expected<LibraryStyle, std::string> read_style(const Json& e) {
    ZELTO_TRY(id, get_text(e, "id"));
    ZELTO_TRY(name, get_text(e, "name"));
    ZELTO_TRY(type, get_text(e, "type"));
    ZELTO_TRY(version, get_u64(e, "version"));
    ZELTO_TRY(published, get_bool(e, "published"));
    return LibraryStyle{std::move(id), std::move(name), std::move(type), version, published};
}

[[nodiscard]] std::expected<LibraryCollection, std::string> read_collection(const Json& e) {
    ZELTO_TRY(id, get_text(e, "id"));
    ZELTO_TRY(name, get_text(e, "name"));
    ZELTO_TRY(version, get_u64(e, "version"));
    ZELTO_TRY(published, get_bool(e, "published"));
    return LibraryCollection{std::move(id), std::move(name), version, published};
}

[[nodiscard]] std::expected<LibraryVariable, std::string> read_variable(const Json& e) {
    ZELTO_TRY(id, get_text(e, "id"));
    ZELTO_TRY(name, get_text(e, "name"));
    ZELTO_TRY(collection, get_text(e, "collection"));
    ZELTO_TRY(type, get_text(e, "type"));
    ZELTO_TRY(version, get_u64(e, "version"));
    ZELTO_TRY(published, get_bool(e, "published"));
    return LibraryVariable{std::move(id), std::move(name), std::move(collection), std::move(type), version, published};
}

}  // namespace

// Parses the text, then picks out the known fields; other keys are ignored. Only the id is
// required. Whether its form is acceptable is left to the caller, and even an empty text passes
// here.
std::expected<LibraryManifest, std::string> library_manifest_from_json_text(std::string_view text) {
    const char* read_to = text.data();
    ManifestSax sax(text, &read_to);
    CountingIter first{text.data(), &read_to};
    CountingIter last{text.data() + text.size(), &read_to};
    // The final true makes the parser refuse anything but whitespace after the first value.
    bool ok = Json::sax_parse(first, last, &sax, nlohmann::detail::input_format_t::json, true);
    if (!ok || !sax.error.empty()) return std::unexpected(sax.error.empty() ? std::string("invalid JSON") : sax.error);
    const Json& obj = sax.result;
    // Strict JSON also allows a bare number or list at the top, so the root type needs its own
    // check.
    if (!obj.is_object()) return std::unexpected(std::string("the manifest must be a JSON object"));

    LibraryManifest m;
    {
        auto it = obj.find("id");
        if (it == obj.end() || !it->is_string()) return std::unexpected(std::string("the library has an invalid id"));
        m.id = it->get<std::string>();
    }
    ZELTO_TRY(name, get_text(obj, "name"));
    ZELTO_TRY(version, get_u64(obj, "version"));
    ZELTO_TRY(description, get_text(obj, "description"));
    ZELTO_TRY(time, get_u64(obj, "time"));
    ZELTO_TRY(components, get_list<LibraryAsset>(obj, "components", read_asset));
    ZELTO_TRY(styles, get_list<LibraryStyle>(obj, "styles", read_style));
    ZELTO_TRY(collections, get_list<LibraryCollection>(obj, "collections", read_collection));
    ZELTO_TRY(variables, get_list<LibraryVariable>(obj, "variables", read_variable));
    m.name = std::move(name);
    m.version = version;
    m.description = std::move(description);
    m.time = time;
    m.components = std::move(components);
    m.styles = std::move(styles);
    m.collections = std::move(collections);
    m.variables = std::move(variables);
    return m;
}

#undef ZELTO_TRY

}  // namespace zelto
