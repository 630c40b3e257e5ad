#pragma once
// Font files for tests: the machine's DejaVu and Inter fonts, and edited copies of them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

inline const std::filesystem::path kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
inline const std::filesystem::path kDejaVuSans = kDejaVuDir / "DejaVuSans.ttf";
inline const std::filesystem::path kInterVfDir = "/usr/share/fonts/truetype/inter-vf";
inline const std::filesystem::path kInterRomanVf = kInterVfDir / "Inter-roman.var.ttf";

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline std::uint16_t rd16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>((b.at(at) << 8) | b.at(at + 1));
}
inline std::uint32_t rd32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b.at(at)) << 24) | (std::uint32_t(b.at(at + 1)) << 16) | (std::uint32_t(b.at(at + 2)) << 8) |
           b.at(at + 3);
}
inline void wr16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b.at(at) = std::uint8_t(v >> 8);
    b.at(at + 1) = std::uint8_t(v);
}
inline void wr32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = std::uint8_t(v >> (24 - 8 * i));
}

// Offset of a table's directory record in a single-font file, or 0.
inline std::size_t table_record(const std::vector<std::uint8_t>& b, const char* tag) {
    std::size_t n = rd16(b, 4);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t r = 12 + 16 * i;
        if (std::string(b.begin() + r, b.begin() + r + 4) == tag) return r;
    }
    return 0;
}

inline void rename_table(std::vector<std::uint8_t>& b, const char* from, const char* to) {
    std::size_t r = table_record(b, from);
    ASSERT_NE(r, 0u) << from;
    for (int i = 0; i < 4; ++i) b[r + i] = std::uint8_t(to[i]);
}

// Calls f(record offset, string offset, length) for every name record with the id.
template <class F>
void for_each_name(std::vector<std::uint8_t>& b, std::uint16_t id, F f) {
    std::size_t at = rd32(b, table_record(b, "name") + 8);
    std::size_t count = rd16(b, at + 2), storage = at + rd16(b, at + 4);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t r = at + 6 + 12 * i;
        if (rd16(b, r + 6) == id) f(r, storage + rd16(b, r + 10), rd16(b, r + 8));
    }
}

// Replaces the first character of every record of a name id (UTF-16 or 8-bit records alike).
inline void set_name_first_char(std::vector<std::uint8_t>& b, std::uint16_t id, char c) {
    for_each_name(b, id, [&](std::size_t r, std::size_t s, std::size_t) {
        if (rd16(b, r) == 1) b.at(s) = std::uint8_t(c);
        else wr16(b, s, std::uint8_t(c));
    });
}

inline void drop_name(std::vector<std::uint8_t>& b, std::uint16_t id) {
    for_each_name(b, id, [&](std::size_t r, std::size_t, std::size_t) { wr16(b, r + 6, 999); });
}

// A collection announcing `count` faces that all point to one copy of the font.
inline std::vector<std::uint8_t> make_collection(const std::vector<std::uint8_t>& font, std::uint32_t count) {
    std::vector<std::uint8_t> out(12 + 4 * count, 0);
    while (out.size() % 4) out.push_back(0);
    std::uint32_t base = static_cast<std::uint32_t>(out.size());
    out[0] = 't'; out[1] = 't'; out[2] = 'c'; out[3] = 'f';
    wr32(out, 4, 0x00010000);
    wr32(out, 8, count);
    for (std::uint32_t i = 0; i < count; ++i) wr32(out, 12 + 4 * i, base);
    out.insert(out.end(), font.begin(), font.end());
    std::size_t n = rd16(font, 4);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t r = base + 12 + 16 * i;
        wr32(out, r + 8, rd32(out, r + 8) + base);
    }
    return out;
}

// A fresh empty folder in this program's scratch folder, which goes at exit.
inline std::filesystem::path temp_folder(const std::string& name) {
    auto p = std::filesystem::path(scratch_dir()) / ("text_" + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// A fresh folder holding a copy of one font file.
inline std::filesystem::path folder_with_file(const std::string& name, const std::filesystem::path& file) {
    auto dir = temp_folder(name);
    std::filesystem::copy_file(file, dir / file.filename());
    return dir;
}

}  // namespace zelto::test
