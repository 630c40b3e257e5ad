/*
 * Converts between Json trees and Content, a buffered value whose kind says which of its members
 * is in use, and describes a Content value as a FoundValue. Both conversions call themselves for
 * nested arrays and objects, so their stack use grows with the nesting depth. Object entries sit
 * in a list, which keeps their order and can hold a key twice.
 */
#include "zelto/codec/content.hpp"

#include <algorithm>

#include "zelto/base/json.hpp"


namespace zelto {

FoundValue codec_found(const Content& c) {
    FoundValue f;
    using K = FoundValue::Kind;
    switch (c.kind) {
        // Null changes nothing, so the result keeps the kind that a new FoundValue starts with.
        case Content::Kind::null: break;
        case Content::Kind::boolean: f.kind = K::boolean, f.b = c.b; break;
        case Content::Kind::u64: f.kind = K::u64, f.u = c.u; break;
        case Content::Kind::i64: f.kind = K::i64, f.i = c.i; break;
        case Content::Kind::f64: f.kind = K::f64, f.f = c.f; break;
        case Content::Kind::string: f.kind = K::string, f.s = c.s; break;
        // For arrays and objects only the kind is reported, not their elements.
        case Content::Kind::array: f.kind = K::sequence; break;
        case Content::Kind::object: f.kind = K::map; break;
    }
    return f;
}

Json content_to_json(const Content& c) {
    switch (c.kind) {
        case Content::Kind::null: return Json(nullptr);
        case Content::Kind::boolean: return Json(c.b);
        case Content::Kind::u64: return Json(c.u);
        case Content::Kind::i64: return Json(c.i);
        case Content::Kind::f64: return Json(c.f);
        case Content::Kind::string: return Json(c.s);
        case Content::Kind::array: {
            Json a = Json::array();
            a.get_ref<Json::array_t&>().reserve(c.items.size());
            for (const auto& e : c.items) a.push_back(content_to_json(e));
            return a;
        }
        case Content::Kind::object: {
            Json o = Json::object();
            // Assigning by key means the last of several equal keys wins: entries a=1 and a=2 give
            // an object with a=2.
            for (const auto& [k, e] : c.entries) o[k] = content_to_json(e);
            return o;
        }
    }
    // Reached only if kind holds none of the listed values; the result is then null.
    return Json();
}

Content content_from_json(const Json& v) {
    Content c;
    switch (v.type()) {
        case Json::value_t::boolean: c.kind = Content::Kind::boolean, c.b = v.get<bool>(); break;
        case Json::value_t::number_unsigned: c.kind = Content::Kind::u64, c.u = v.get<std::uint64_t>(); break;
        case Json::value_t::number_integer: {
            auto i = v.get<std::int64_t>();
            // A non-negative number becomes u64 even when the tree stores it as signed, so equal
            // numbers get one kind: a signed 5 turns into u64 5, while -3 stays i64.
            if (i >= 0)
                c.kind = Content::Kind::u64, c.u = static_cast<std::uint64_t>(i);
            else
                c.kind = Content::Kind::i64, c.i = i;
            break;
        }
        case Json::value_t::number_float: c.kind = Content::Kind::f64, c.f = v.get<double>(); break;
        case Json::value_t::string: c.kind = Content::Kind::string, c.s = v.get<std::string>(); break;
        case Json::value_t::array:
            c.kind = Content::Kind::array;
            // Room for the source's elements, but never reserved beyond 32768 up front.
            c.items.reserve(std::min<std::size_t>(v.size(), 32768));
            for (const auto& e : v) c.items.push_back(content_from_json(e));
            break;
        case Json::value_t::object:
            c.kind = Content::Kind::object;
            // This is a cap on the first allocation, not on the object: 20000 entries reserve
            // 16384 places and the vector grows for the rest.
            c.entries.reserve(std::min<std::size_t>(v.size(), 16384));
            for (auto it = v.begin(); it != v.end(); ++it) c.entries.push_back(ContentEntry{it.key(), content_from_json(it.value())});
            break;
        // Null ends up here, and so does any type without a Content kind; c stays as it was
        // constructed.
        default: break;
    }
    return c;
}

}  // namespace zelto
