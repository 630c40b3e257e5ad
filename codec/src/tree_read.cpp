/*
 * Reduces a parsed JSON value to the FoundValue that scalar reads and error texts work on, and
 * checks that a value's nesting fits the depth the reader has left.
 */
#include "zelto/codec/tree_read.hpp"

namespace zelto {

FoundValue codec_tree_found(const Json& v) {
    FoundValue f;
    using K = FoundValue::Kind;
    switch (v.type()) {
        case Json::value_t::boolean: f.kind = K::boolean, f.b = v.get<bool>(); break;
        case Json::value_t::number_unsigned: f.kind = K::u64, f.u = v.get<std::uint64_t>(); break;
        // Zero and above are filed as u64, so a signed 5 and an unsigned 5 look alike to later
        // reads, and i64 from here means below zero.
        case Json::value_t::number_integer: {
            const auto i = v.get<std::int64_t>();
            if (i >= 0)
                f.kind = K::u64, f.u = static_cast<std::uint64_t>(i);
            else
                f.kind = K::i64, f.i = i;
            break;
        }
        case Json::value_t::number_float: f.kind = K::f64, f.f = v.get<double>(); break;
        case Json::value_t::string: f.kind = K::string, f.s = v.get_ref<const std::string&>(); break;
        case Json::value_t::array: f.kind = K::sequence; break;
        case Json::value_t::object: f.kind = K::map; break;
        default: break;
    }
    return f;
}

namespace {

// Recursion held to `left` levels.
bool within(const Json& v, int level, int left) {
    if (!v.is_array() && !v.is_object()) return true;
    // With left at 2, [[1]] passes, while [[[1]]] fails at its third array, which stands at level
    // 2.
    if (level >= left) return false;
    for (const auto& e : v)
        if (e.is_structured() && !within(e, level + 1, left)) return false;
    return true;
}

}  // namespace

bool codec_tree_within(const Json& v, const ReadCtx& ctx) { return within(v, 0, kJsonMaxDepth - ctx.depth); }

}  // namespace zelto
