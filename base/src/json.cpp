#include "zelto/base/json.hpp"

namespace zelto {

Json json_normalize(Json v) {
    switch (v.type()) {
    case Json::value_t::number_integer: {
        auto i = v.get<std::int64_t>();
        return json_int(i);
    }
    case Json::value_t::array:
        for (auto& e : v) e = json_normalize(std::move(e));
        return v;
    case Json::value_t::object:
        for (auto& [k, e] : v.items()) e = json_normalize(std::move(e));
        return v;
    default:
        return v;
    }
}

namespace {
bool is_int(const Json& v) { return v.is_number_integer(); }
}  // namespace

bool json_strict_eq(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        if (is_int(a) != is_int(b)) return false;
        if (a.is_number_float()) return a.get<double>() == b.get<double>();
        // Compare integers across signed/unsigned storage by value.
        bool an = a.is_number_integer() && !a.is_number_unsigned() && a.get<std::int64_t>() < 0;
        bool bn = b.is_number_integer() && !b.is_number_unsigned() && b.get<std::int64_t>() < 0;
        if (an != bn) return false;
        if (an) return a.get<std::int64_t>() == b.get<std::int64_t>();
        return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Json::value_t::array: {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!json_strict_eq(a[i], b[i])) return false;
        return true;
    }
    case Json::value_t::object: {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto jt = b.find(it.key());
            if (jt == b.end() || !json_strict_eq(*it, *jt)) return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

}  // namespace zelto
