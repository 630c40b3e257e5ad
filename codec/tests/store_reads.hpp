#pragma once
// Values read the way the collaborative store reads them: straight from a JSON value (its entries
// and change values) and from the buffered copy of one (inside tagged and flattened records). A case
// gives the input, then "=" and the written form of what it reads, "~" and another input it reads
// the same as, or the error's text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/codec/union_read.hpp"

namespace zelto::test {

inline constexpr unsigned kDirect = 1;
inline constexpr unsigned kBuffered = 2;
inline constexpr unsigned kBoth = kDirect | kBuffered;

inline Json store_json(std::string_view text) {
    auto v = codec_parse_json(text);
    EXPECT_TRUE(v) << text << ": " << (v ? "" : v.error());
    return v ? *v : Json();
}

template <class T, class Codec = ValueCodec<T>>
CodecResult<T> store_read(const Json& v, unsigned how) {
    if (how == kDirect) return Codec::read(v, kStoreRead);
    auto c = codec_tree_content(v, kStoreRead);
    if (!c) return std::unexpected(std::move(c.error()));
    return codec_content_read<Codec>(*c, kStoreRead);
}

struct StoreCase {
    const char* input;
    const char* result;  // "=" and the written JSON, "~" and an input read alike, or the error
    unsigned which = kBoth;
};

// Each case read in each of its settings gives its written form or its error.
template <class T, class Codec = ValueCodec<T>>
void store_cases(std::initializer_list<StoreCase> cases) {
    for (const auto& c : cases) {
        const Json in = store_json(c.input);
        const std::string_view want = c.result;
        for (unsigned how : {kDirect, kBuffered}) {
            if (!(c.which & how)) continue;
            SCOPED_TRACE(std::string(c.input) + (how == kDirect ? " (direct)" : " (buffered)"));
            auto r = store_read<T, Codec>(in, how);
            if (want.starts_with('=')) {
                ASSERT_TRUE(r) << r.error();
                const Json written = Codec::write(*r);
                EXPECT_TRUE(json_strict_eq(written, store_json(want.substr(1)))) << written.dump();
            } else if (want.starts_with('~')) {
                ASSERT_TRUE(r) << r.error();
                auto same = store_read<T, Codec>(store_json(want.substr(1)), kDirect);
                ASSERT_TRUE(same) << "reference: " << same.error();
                EXPECT_TRUE(json_strict_eq(Codec::write(*r), Codec::write(*same))) << Codec::write(*r).dump();
            } else {
                ASSERT_FALSE(r) << Codec::write(*r).dump();
                EXPECT_EQ(r.error().text, want);
            }
        }
    }
}

}  // namespace zelto::test
