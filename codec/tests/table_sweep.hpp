#pragma once
// A record with a field table reads the same value from its text as from its value form, and fails
// with the same message (the text's adding a place). Shared by the sweeps, one file per group of
// records: every record's readers in one file made it the slowest to compile.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/source_read.hpp"

#include "source_forms.hpp"

namespace zelto::test {

// Every number and flag of a written record changed, so no field reads as its default.
inline Json shifted(const Json& v) {
    switch (v.type()) {
        case Json::value_t::number_unsigned: return Json(v.get<std::uint64_t>() + 3);
        case Json::value_t::number_integer: return Json(v.get<std::int64_t>() - 3);
        case Json::value_t::number_float: return Json(v.get<double>() * 0.5 + 0.25);
        case Json::value_t::boolean: return Json(!v.get<bool>());
        case Json::value_t::array: {
            Json a = Json::array();
            for (const auto& e : v) a.push_back(shifted(e));
            return a;
        }
        case Json::value_t::object: {
            Json o = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it) o[it.key()] = shifted(it.value());
            return o;
        }
        default: return v;
    }
}

template <class T>
void sweep_table(const char* name) {
    SCOPED_TRACE(name);
    const auto& d = RecordTraits<T>::def();
    const Json forms[] = {codec_write_record(d, T{}), shifted(codec_write_record(d, T{})), Json::object(),
                          Json::array(), Json(3)};
    for (const Json& form : forms) {
        const std::string text = form.dump();
        auto from_tree = codec_read_record(d, form, ReadCtx{});
        auto from_text = codec_read_text<T>(text);
        JsonReader r(text);
        auto content = r.buffer();
        ASSERT_TRUE(content);
        auto from_content = codec_read_record_content(d, *content, ReadCtx{});
        ASSERT_EQ(from_tree.has_value(), from_text.has_value()) << text << " " << (from_text ? "" : from_text.error());
        ASSERT_EQ(from_tree.has_value(), from_content.has_value()) << text;
        if (from_tree) {
            EXPECT_TRUE(*from_tree == *from_text) << text;
            EXPECT_TRUE(*from_tree == *from_content) << text;
            // And the value written again reads back the same from its text.
            EXPECT_TRUE(*codec_read_text<T>(codec_write_record(d, *from_text).dump()) == *from_text) << text;
        } else {
            EXPECT_EQ(without_place(from_text.error().text), from_tree.error().text) << text;
            EXPECT_EQ(from_content.error(), from_tree.error()) << text;
        }
    }
}

}  // namespace zelto::test
