#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "deflate.hpp"

namespace zelto {
namespace {

std::string inflated(const std::string& deflated, std::size_t size) {
    std::string out(size + 1, '\0');
    uLongf got = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &got, reinterpret_cast<const Bytef*>(deflated.data()),
                         static_cast<uLong>(deflated.size())),
              Z_OK);
    out.resize(got);
    return out;
}

// Content that repeats from far back, as a page's text does, and some that does not.
std::string sample(std::size_t size) {
    std::string s;
    std::uint32_t x = 1;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        s += (x >> 16) % 3 ? "BT /F1 1 Tf [<0041> 12.5 <0042>] TJ ET\n" : std::to_string(x) + "\n";
    }
    s.resize(size);
    return s;
}

TEST(PdfDeflate, PiecesOfAnySizeComeBackWhole) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, std::size_t{300000}}) {
        const std::string data = sample(size);
        EXPECT_EQ(inflated(pdf_deflate(data), size), data) << size;
        // Fed in pieces from one byte to more than the compressor's window, with the last piece at finish.
        PdfDeflater deflater;
        std::size_t at = 0;
        for (std::size_t step = 1; at + step < data.size(); step = step * 3 + 1) {
            deflater.write(std::string_view(data).substr(at, step));
            at += step;
        }
        const std::string whole = deflater.finish(std::string_view(data).substr(at));
        EXPECT_EQ(inflated(whole, size), data) << size;
        // The same bytes as compressing it at once with the same window.
        if (size > 16384) {
            EXPECT_EQ(whole, pdf_deflate(data)) << size;
        }
        EXPECT_THROW(deflater.write("more"), std::runtime_error);
    }
}

}  // namespace
}  // namespace zelto
