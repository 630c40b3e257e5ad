// The document text's UTF-8 check on the pool names the fault the one-pass check names.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <string>
#include <vector>

#include "utf8_parallel_check.hpp"
#include "zelto/base/utf8.hpp"

namespace zelto {
namespace {

TEST(Utf8ParallelCheck, NamesTheOnePassFaultOnEveryPoolSize) {
    EXPECT_EQ(kUtf8PieceBytes, std::size_t{8} << 20);
    // 40 KiB of mixed one- to four-byte characters in pieces of 8 KiB: cut as 40 MiB is by default.
    std::string text;
    while (text.size() < (std::size_t{40} << 10)) text += "abc \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 xyz\n";
    const std::size_t piece = std::size_t{8} << 10;
    // Bytes put in at `at`, and a second fault further on where `later` is set.
    struct Fault {
        const char* what;
        std::size_t at;
        std::string bytes;
        std::size_t later;
    };
    const std::vector<Fault> faults{
        {"none", 0, "", 0},
        {"a stray continuation first", 0, "\x80", 0},
        {"a bad lead byte late", text.size() - 1000, "\xFF", 0},
        {"a sequence cut by a piece edge", piece - 1, "\xE2\x82", 0},
        {"continuation bytes across a piece edge", 3 * piece - 2, "\x80\x80\x80\x80", 0},
        {"a surrogate in one piece, a later fault in another", piece + 7, "\xED\xA0\x80", 4 * piece},
        {"an incomplete sequence at the end", text.size(), "\xF0\x9F", 0},
    };
    for (const auto& f : faults) {
        std::string t = text;
        t.insert(f.at, f.bytes);
        if (f.later) t.insert(f.later, "\xC0\xAF");
        const auto one = utf8_error_text(t);
        EXPECT_EQ(one.has_value(), !f.bytes.empty()) << f.what;
        for (std::size_t threads : {1, 3, 8}) {
            tbb::global_control pin(tbb::global_control::max_allowed_parallelism, threads);
            EXPECT_EQ(utf8_error_text_parallel(t, piece), one) << f.what << " on " << threads;
        }
    }
}

}  // namespace
}  // namespace zelto
