/*
 * Holds a JSON value as a parsed tree or as text, owned or borrowed, and parses the text only when
 * a caller needs a tree. The readers and both comparisons try the tree first and fall back to
 * parsing. No parsed tree is stored back, so each such read of a text value parses it again.
 */
#include "zelto/codec/compact_json.hpp"

#include "zelto/codec/json_text.hpp"

namespace zelto {

namespace {

// The text was checked when it arrived, so reading it again cannot fail.
Json read_text(std::string_view text) {
    auto v = codec_parse_json(text);
    return v ? std::move(*v) : Json();
}

}  // namespace

// Alternatives 2 and 3 borrow, so the viewed text or the pointed-to tree is copied and the result
// no longer depends on the source's lifetime.
CompactJson::Value CompactJson::owned(const Value& v) {
    if (const auto* s = std::get_if<2>(&v)) return Value(std::in_place_index<1>, *s);
    if (const auto* t = std::get_if<3>(&v)) return Value(std::in_place_index<0>, **t);
    return v;
}

Json CompactJson::json() const {
    if (const Json* t = tree()) return *t;
    return read_text(text());
}

// Only a tree held in place is moved out; a borrowed tree belongs to someone else, so json()
// copies it.
Json CompactJson::take_json() && {
    if (Json* t = std::get_if<0>(&v_)) return std::move(*t);
    return json();
}

// The returned reference points either at the held tree or at scratch, so both must outlive its
// use.
const Json& CompactJson::view(Json& scratch) const {
    if (const Json* t = tree()) return *t;
    scratch = read_text(text());
    return scratch;
}

bool operator==(const CompactJson& a, const CompactJson& b) {
    // Equal texts are equal values; anything else is compared as trees.
    if (a.is_text() && b.is_text() && a.text() == b.text()) return true;
    // Each side needs its own scratch: with a shared one, the second view() would overwrite the
    // tree the first one returned.
    Json sa;
    Json sb;
    return a.view(sa) == b.view(sb);
}

bool compact_json_strict_eq(const CompactJson& a, const CompactJson& b) {
    if (a.is_text() && b.is_text() && a.text() == b.text()) return true;
    Json sa;
    Json sb;
    return json_strict_eq(a.view(sa), b.view(sb));
}

bool operator==(const CompactJson& a, const Json& b) {
    Json s;
    return a.view(s) == b;
}

}  // namespace zelto
