#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "wire/wire_fields.hpp"
#include "zelto/collab_net/wire/wire_codec.hpp"
#include "zelto/collab_net/wire/wire_debug.hpp"
#include "zelto/collab_net/wire/wire_text.hpp"
#include "zelto/testkit/written_output.hpp"
#include "zelto_test_paths.hpp"

using namespace zelto;

namespace {

// Every field of a record given a value of its own, through the wire's own field lists: a field dropped,
// moved or read as another type changes the bytes.
struct RowFill {
    std::uint32_t n = 0;

    template <class... T>
    void operator()(T&&... f) {
        (one(f), ...);
    }
    void operator()() {}

    template <class T>
    void one(T& v) {
        using namespace wire_detail;
        ++n;
        if constexpr (IsNodeIdRef<T>::value || IsTrailing<T>::value) {
            one(v.v);
        } else if constexpr (std::is_same_v<T, bool>) {
            v = true;
        } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>) {
            v = 100 + n;
        } else if constexpr (std::is_same_v<T, std::string>) {
            v = "s" + std::to_string(n);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            v = {static_cast<std::uint8_t>(n), 0xFF};
        } else if constexpr (std::is_same_v<T, ChangeOp>) {
            v = ChangeDelete{n};
        } else if constexpr (std::is_same_v<T, Access>) {
            v = Access::view;
        } else if constexpr (IsOptional<T>::value) {
            one(v.emplace());
        } else if constexpr (IsVector<T>::value) {
            one(v.emplace_back());
        } else if constexpr (IsPair<T>::value) {
            one(v.first);
            one(v.second);
        } else {
            wire_fields(*this, v);
        }
    }
};

std::string rows_hex(const WireBytes& b) { return wire_hex_lower(b); }

// Each alternative of `Family`, as made by default and with every field filled, inside the message that
// carries it: one line each of its family, its place, its bytes and its text.
template <class Family, class Carry>
void rows_write_family(std::string& out, std::string_view family, Carry carry) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                for (const bool filled : {false, true}) {
                    Family v{std::in_place_index<I>};
                    if (filled) RowFill{}.one(std::get<I>(v));
                    const auto message = carry(std::move(v));
                    auto bytes = [&] {
                        if constexpr (std::is_constructible_v<ClientMessage, decltype(message)>)
                            return wire_encode_client_msg(message);
                        else
                            return wire_encode_server_msg(message);
                    }();
                    ASSERT_TRUE(bytes) << family << " " << I;
                    out += std::string(family) + " " + std::to_string(I) + (filled ? " filled\t" : " empty\t") +
                           rows_hex(*bytes) + "\t" + wire_debug_text(message) + "\n";
                    // Read back, the same bytes and text.
                    if constexpr (std::is_constructible_v<ClientMessage, decltype(message)>) {
                        auto back = wire_decode(*bytes, 1 << 20);
                        ASSERT_TRUE(back) << family << " " << I << ": " << collab_error_text(back.error());
                        EXPECT_EQ(*wire_encode_client_msg(*back), *bytes) << family << " " << I;
                        EXPECT_EQ(wire_debug_text(*back), wire_debug_text(message)) << family << " " << I;
                    } else {
                        auto back = wire_decode_server_msg(*bytes, 1 << 20);
                        ASSERT_TRUE(back) << family << " " << I << ": " << collab_error_text(back.error());
                        EXPECT_EQ(*wire_encode_server_msg(*back), *bytes) << family << " " << I;
                        EXPECT_EQ(wire_debug_text(*back), wire_debug_text(message)) << family << " " << I;
                    }
                }
            }(),
            ...);
    }(std::make_index_sequence<std::variant_size_v<Family>>{});
}

}  // namespace

// The bytes and the text of every management request and answer, as written in the data file: peers of
// other versions and the stored files read these bytes, so the tables they are made from may change how
// they are written down, never what they make. --update rewrites the file, for review.
TEST(WireManageRows, EveryAlternativeKeepsItsBytesAndText) {
    std::string out;
    rows_write_family<manage::AdminRequest>(out, "admin", [](manage::AdminRequest r) { return AdminCall{std::move(r)}; });
    rows_write_family<manage::ServerAnswer>(out, "answer", [](manage::ServerAnswer a) { return AdminAnswer{std::move(a)}; });
    rows_write_family<manage::LibraryRequest>(out, "library", [](manage::LibraryRequest r) { return LibraryCall{std::move(r)}; });
    rows_write_family<manage::LibraryAnswer>(out, "library-answer",
                                        [](manage::LibraryAnswer a) { return LibraryReply{std::move(a)}; });
    rows_write_family<manage::PluginRequest>(out, "plugins", [](manage::PluginRequest r) { return PluginsCall{std::move(r)}; });
    rows_write_family<manage::PluginAnswer>(out, "plugins-answer",
                                       [](manage::PluginAnswer a) { return PluginsReply{std::move(a)}; });
    EXPECT_TRUE(test::matches_written(std::string(ZELTO_TEST_DATA_DIR) + "/manage_wire_rows.txt", out));
}
