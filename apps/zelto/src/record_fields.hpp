#pragma once
// Stored records in state.json from one field table that reads and writes them: read from an object by
// member names or an array by field order (unknown members skipped, the first bad value rejects the
// record, required fields must appear), written as an object of the fields that give a value.
#include <cstdint>
#include <cstring>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "zelto/base/json.hpp"

namespace zelto::records {

using Err = std::string;

[[nodiscard]] inline std::expected<double, Err> rd_f64(const Json& v) {
    if (!v.is_number()) return std::unexpected("number expected");
    return v.get<double>();
}
[[nodiscard]] inline std::expected<bool, Err> rd_bool(const Json& v) {
    if (!v.is_boolean()) return std::unexpected("bool expected");
    return v.get<bool>();
}
[[nodiscard]] inline std::expected<std::string, Err> rd_str(const Json& v) {
    if (!v.is_string()) return std::unexpected("string expected");
    return v.get<std::string>();
}
// Integers only: a negative value, a fraction or an exponent is refused (values are normalised first).
[[nodiscard]] inline std::expected<std::uint64_t, Err> rd_u64(const Json& v) {
    if (!v.is_number_unsigned()) return std::unexpected("unsigned integer expected");
    return v.get<std::uint64_t>();
}
[[nodiscard]] inline std::expected<std::uint32_t, Err> rd_u32(const Json& v) {
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xFFFFFFFFull)
        return std::unexpected("32-bit unsigned integer expected");
    return static_cast<std::uint32_t>(v.get<std::uint64_t>());
}
[[nodiscard]] inline std::expected<std::vector<std::string>, Err> rd_strings(const Json& v) {
    if (!v.is_array()) return std::unexpected("array expected");
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& e : v) {
        if (!e.is_string()) return std::unexpected("string expected");
        out.push_back(e.get<std::string>());
    }
    return out;
}

// Null leaves an optional field unset.
template <class F>
auto rd_opt(F f) {
    return [f](const Json& v) -> std::expected<std::optional<typename decltype(f(v))::value_type>, Err> {
        using T = typename decltype(f(v))::value_type;
        if (v.is_null()) return std::optional<T>{};
        auto r = f(v);
        if (!r) return std::unexpected(r.error());
        return std::optional<T>(std::move(*r));
    };
}

// A list whose elements all read.
template <class F>
auto rd_list(F f) {
    return [f](const Json& v) -> std::expected<std::vector<typename decltype(f(v))::value_type>, Err> {
        using T = typename decltype(f(v))::value_type;
        if (!v.is_array()) return std::unexpected("array expected");
        std::vector<T> out;
        out.reserve(v.size());
        for (const auto& e : v) {
            auto r = f(e);
            if (!r) return std::unexpected(r.error());
            out.push_back(std::move(*r));
        }
        return out;
    };
}

template <class Rec>
using FieldReader = std::function<std::expected<void, Err>(Rec&, const Json&)>;

// A field's written value; none leaves the member out.
template <class Rec>
using FieldWriter = std::function<std::optional<Json>(const Rec&)>;

template <class Rec>
struct Field {
    Field(const char* k, FieldReader<Rec> r, bool req = false, const char* al = nullptr)
        : key(k), read(std::move(r)), required(req), alias(al) {}
    const char* key;
    FieldReader<Rec> read;
    bool required = false;
    const char* alias = nullptr;  // a second member name for the same field
    FieldWriter<Rec> write;       // none: the field is read only
};

// The fields in declaration order, which is also the order of the array form.
template <class Rec>
struct Fields {
    std::vector<Field<Rec>> list;

    [[nodiscard]] std::expected<Rec, Err> read(const Json& v, Rec rec = Rec{}) const {
        std::vector<bool> seen(list.size(), false);
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it)
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const Field<Rec>& f = list[i];
                    if (it.key() != f.key && !(f.alias && it.key() == f.alias)) continue;
                    if (seen[i]) return std::unexpected(fmt::format("`{}` given twice", f.key));
                    if (auto r = f.read(rec, it.value()); !r) return std::unexpected(r.error());
                    seen[i] = true;
                }
        } else if (v.is_array()) {
            if (v.size() > list.size()) return std::unexpected("too many elements");
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (auto r = list[i].read(rec, v[i]); !r) return std::unexpected(r.error());
                seen[i] = true;
            }
        } else {
            return std::unexpected("object expected");
        }
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].required && !seen[i]) return std::unexpected(fmt::format("`{}` required", list[i].key));
        return rec;
    }

    // The object of every field that writes a value, under its first name.
    [[nodiscard]] Json write(const Rec& rec) const {
        Json o = Json::object();
        for (const Field<Rec>& f : list)
            if (f.write)
                if (auto v = f.write(rec)) o[f.key] = std::move(*v);
        return o;
    }
};

// A field stored in member `m`, read by `f`.
template <class Rec, class T, class F>
FieldReader<Rec> member(T Rec::*m, F f) {
    return [m, f](Rec& r, const Json& v) -> std::expected<void, Err> {
        auto x = f(v);
        if (!x) return std::unexpected(x.error());
        r.*m = std::move(*x);
        return {};
    };
}

// A field stored in member `m`, read by `rd` and written by `wr`, which maps the member's value to
// its JSON value or to none (the member left out).
template <class Rec, class T, class R, class W>
Field<Rec> rw(const char* key, T Rec::*m, R rd, W wr) {
    Field<Rec> f{key, member(m, rd)};
    f.write = [m, wr](const Rec& r) -> std::optional<Json> { return wr(r.*m); };
    return f;
}

// The member's value as it stands.
inline constexpr auto wr_plain = [](const auto& v) -> std::optional<Json> { return Json(v); };
// An unset optional as null.
inline constexpr auto wr_opt = [](const auto& v) -> std::optional<Json> { return v ? Json(*v) : Json(nullptr); };
// An unset optional left out.
inline constexpr auto wr_set = [](const auto& v) -> std::optional<Json> {
    if (!v) return std::nullopt;
    return Json(*v);
};

}  // namespace zelto::records
