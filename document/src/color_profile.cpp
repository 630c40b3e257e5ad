/*
 * Converts colours and premultiplied RGBA pixels between sRGB and Display P3, and tells which of
 * them leave the target's gamut. Both profiles use the same transfer curve, so a conversion
 * decodes to linear light, applies one 3x3 matrix and encodes again. The matrix goes from source
 * RGB through XYZ to target RGB; an empty converter means equal profiles and leaves the input as
 * it is. Single colours are computed in double, while pixel buffers go through shared float and
 * byte tables, with a four-pixel path where SSE2 exists.
 */
#include "zelto/document/color_profile.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zelto/base/saturate.hpp"

namespace zelto {
namespace {

// The XYZ of white, used for both profiles. Because RGB (1, 1, 1) maps to it in either one,
// converting keeps white white, within rounding.
constexpr double kWhiteX = 0.9504559270516716;
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.0890577507598784;
constexpr double kDegenerateDet = 1e-12;
// Two steps of 8-bit precision: colours this close to the gamut count as inside.
constexpr double kGamutTolerance = 2.0 / 255.0;

struct Primaries {
    double rx, ry, gx, gy, bx, by;
};

Primaries primaries_of(ColorProfile profile) {
    if (profile == ColorProfile::displayP3) return {0.68, 0.32, 0.265, 0.69, 0.15, 0.06};
    return {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
}

double det3(const ColorMatrix& m) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Adjugate over determinant; absent when the matrix is degenerate.
std::optional<ColorMatrix> inverse3(const ColorMatrix& m) {
    // The finite test comes first because a NaN determinant would pass the size comparison and
    // spread NaN through the inverse.
    const double det = det3(m);
    if (!std::isfinite(det) || std::abs(det) < kDegenerateDet) return std::nullopt;
    const ColorMatrix adj{
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
    };
    ColorMatrix inv{};
    for (size_t i = 0; i < 9; ++i) inv[i] = adj[i] / det;
    return inv;
}

// Row-major product a * b: applied to a colour, b acts first and a second.
ColorMatrix mul3(const ColorMatrix& a, const ColorMatrix& b) {
    ColorMatrix r{};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    return r;
}

double clamp_unit(double v) {
    if (!std::isfinite(v)) return 0.0;
    return std::clamp(v, 0.0, 1.0);
}

double decode_clamped(double v) { return srgb_decode(clamp_unit(v)); }
double encode_clamped(double l) { return srgb_encode(clamp_unit(l)); }

std::array<double, 3> apply(const ColorMatrix& m, double r, double g, double b) {
    return {m[0] * r + m[1] * g + m[2] * b, m[3] * r + m[4] * g + m[5] * b, m[6] * r + m[7] * g + m[8] * b};
}

// The excess is measured on the encoded scale, where the tolerance of 2/255, about 0.0078, is
// defined. A linear -0.0005 mirrors to 0.0065 and counts as inside, while -0.001 gives 0.0129 and
// is out. Above 1, a linear 1.01 encodes to about 1.0044 and passes; 1.02 gives 1.0087 and
// doesn't.
bool linear_out_of_gamut(double l) {
    if (l < 0) {
        const double mirrored = l >= -0.0031308 ? -12.92 * l : 1.055 * std::pow(-l, 1.0 / 2.4) - 0.055;
        return mirrored > kGamutTolerance;
    }
    if (l > 1) return 1.055 * std::pow(l, 1.0 / 2.4) - 0.055 > 1.0 + kGamutTolerance;
    return false;  // also for NaN
}

// The alpha must not be 0, as it is the divisor. Adding a / 2 rounds to nearest: c = 64 with a =
// 128 gives 16384 / 128 = 128. A channel above its alpha, which isn't valid premultiplied data, is
// capped at 255.
std::uint8_t unpremultiply(std::uint8_t c, std::uint8_t a) {
    const unsigned v = (unsigned{c} * 255u + a / 2u) / a;
    return static_cast<std::uint8_t>(std::min(v, 255u));
}

}  // namespace

double srgb_decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

double srgb_encode(double l) { return l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055; }

std::optional<ColorProfile> doc_parse_color_profile(std::string_view text) {
    std::string key;
    for (char ch : text) {
        // Every accepted name is ASCII, and no non-ASCII character lowers to a letter of one.
        if (static_cast<unsigned char>(ch) >= 0x80) return std::nullopt;
        // Skipping separators makes "Display P3", "display-p3" and "display_p3" the same key.
        if (ch == ' ' || ch == '-' || ch == '_') continue;
        key.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch);
    }
    if (key == "srgb") return ColorProfile::srgb;
    if (key == "p3" || key == "displayp3") return ColorProfile::displayP3;
    return std::nullopt;
}

ColorMatrix doc_profile_rgb_to_xyz(ColorProfile profile) {
    const Primaries p = primaries_of(profile);
    // Columns red, green, blue: (x / y, 1, (1 - x - y) / y).
    const ColorMatrix prim{
        p.rx / p.ry,             p.gx / p.gy,             p.bx / p.by,
        1.0,                     1.0,                     1.0,
        (1 - p.rx - p.ry) / p.ry, (1 - p.gx - p.gy) / p.gy, (1 - p.bx - p.by) / p.by,
    };
    std::array<double, 3> s{kWhiteX, kWhiteY, kWhiteZ};
    // Solves prim * s = white for the strength of each primary; scaling the columns by s then
    // makes RGB (1, 1, 1) land on white.
    if (const auto inv = inverse3(prim)) s = apply(*inv, kWhiteX, kWhiteY, kWhiteZ);
    ColorMatrix out = prim;
    for (size_t row = 0; row < 3; ++row)
        for (size_t col = 0; col < 3; ++col) out[row * 3 + col] *= s[col];
    return out;
}

std::optional<ColorConverter> doc_color_profile_converter(ColorProfile source, ColorProfile target) {
    if (source == target) return std::nullopt;
    const ColorMatrix identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The inverse takes XYZ to target RGB, so it has to stand on the left of the product below.
    const ColorMatrix target_inv = inverse3(doc_profile_rgb_to_xyz(target)).value_or(identity);
    return ColorConverter{mul3(target_inv, doc_profile_rgb_to_xyz(source))};
}

// Colours outside the target gamut are clipped channel by channel, which can shift their hue.
// Alpha is clamped but never put through the curve. Without a converter the colour comes back
// unclamped.
Color doc_convert_color(const std::optional<ColorConverter>& converter, Color color) {
    if (!converter) return color;
    const auto lin = apply(converter->m, decode_clamped(color.r), decode_clamped(color.g), decode_clamped(color.b));
    const auto out = [](double l) { return static_cast<float>(clamp_unit(encode_clamped(l))); };
    Color result = color;
    result.r = out(lin[0]);
    result.g = out(lin[1]);
    result.b = out(lin[2]);
    result.a = static_cast<float>(clamp_unit(color.a));
    return result;
}

bool doc_color_out_of_gamut(const std::optional<ColorConverter>& converter, Color color) {
    if (!converter) return false;
    // The input is clamped before the matrix, so a hit comes from the change of profile and not
    // from a source value beyond 0..1.
    const auto lin = apply(converter->m, decode_clamped(color.r), decode_clamped(color.g), decode_clamped(color.b));
    return linear_out_of_gamut(lin[0]) || linear_out_of_gamut(lin[1]) || linear_out_of_gamut(lin[2]);
}

namespace {

// The tables every conversion shares: sRGB-curve decoding of 8-bit values, encoding of 4096 linear
// steps, and unpremultiplying by every alpha.
struct PixelTables {
    std::array<float, 256> decode{};
    std::array<std::uint8_t, 4096> encode{};
    std::array<std::array<std::uint8_t, 256>, 256> unpremultiplied{};  // [alpha][channel]
    PixelTables() {
        for (size_t i = 0; i < decode.size(); ++i) decode[i] = static_cast<float>(srgb_decode(double(i) / 255.0));
        for (size_t i = 0; i < encode.size(); ++i) {
            const double v = srgb_encode(double(i) / 4095.0) * 255.0;
            encode[i] = static_cast<std::uint8_t>(std::clamp(saturating_round<int>(v), 0, 255));
        }
        // Starts at 1 because unpremultiply divides by alpha; the row for alpha 0 stays zero.
        for (unsigned a = 1; a < 256; ++a)
            for (unsigned c = 0; c < 256; ++c)
                unpremultiplied[a][c] = unpremultiply(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(a));
    }
};

// Built on the first call, and C++ makes that initialisation thread-safe. Afterwards the tables
// are only read, so worker threads can share them without a lock.
const PixelTables& pixel_tables() {
    static const PixelTables t;
    return t;
}

// Half away from zero for 0 <= x < 2^23, exactly as std::round, without its call.
unsigned round_unsigned(float x) {
    const auto whole = static_cast<unsigned>(x);
    return whole + (x - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}

// The encoding table's index of a linear channel: clamped to 0..1 (NaN and infinities as 0), in
// 4095 steps.
unsigned encode_index(float l) {
    l = std::isfinite(l) ? std::clamp(l, 0.0f, 1.0f) : 0.0f;
    return round_unsigned(l * 4095.0f);
}

// The converted pixel from its alpha and its channels' encoding indexes, premultiplied again; built
// whole, as a pixel stored byte by byte and read back whole would stall the read.
std::uint32_t finish_pixel(const PixelTables& t, std::uint8_t a, unsigned r, unsigned g, unsigned b) {
    // Multiplying by alpha again rounds to nearest: 128 at alpha 128 is (16384 + 127) / 255 = 64.
    // The array is in memory order, so copying the word back puts red first on any byte order.
    std::array<std::uint8_t, 4> out{t.encode[r], t.encode[g], t.encode[b], a};
    if (a != 255)
        for (size_t k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>((unsigned{out[k]} * a + 127u) / 255u);
    return std::bit_cast<std::uint32_t>(out);
}

std::uint32_t convert_pixel(const PixelTables& t, const std::array<float, 9>& m, const std::uint8_t* px) {
    const std::uint8_t a = px[3];
    const auto& un = t.unpremultiplied[a];
    const float r = t.decode[un[px[0]]], g = t.decode[un[px[1]]], b = t.decode[un[px[2]]];
    const auto channel = [&](size_t k) { return encode_index(m[k * 3] * r + m[k * 3 + 1] * g + m[k * 3 + 2] * b); };
    return finish_pixel(t, a, channel(0), channel(1), channel(2));
}

#if defined(__SSE2__)
// Four pixels at once: on each lane the very operations of convert_pixel in the same order, so every
// pixel comes out as it does alone; the clamp's branches, which random colours mispredict, are gone.
void convert_four(const PixelTables& t, const __m128 (&m)[9], std::uint8_t* px) {
    // SSE2 has no table lookup, so the channels are gathered one by one, as [channel][pixel],
    // ready to load as vectors.
    alignas(16) float ch[3][4];
    for (size_t j = 0; j < 4; ++j) {
        const auto& un = t.unpremultiplied[px[j * 4 + 3]];
        for (size_t c = 0; c < 3; ++c) ch[c][j] = t.decode[un[px[j * 4 + c]]];
    }
    const __m128 r = _mm_load_ps(ch[0]), g = _mm_load_ps(ch[1]), b = _mm_load_ps(ch[2]);
    const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
    alignas(16) std::int32_t idx[3][4];
    for (size_t k = 0; k < 3; ++k) {
        __m128 l = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[k * 3], r), _mm_mul_ps(m[k * 3 + 1], g)), _mm_mul_ps(m[k * 3 + 2], b));
        // Clearing the sign bit gives |l|, and the comparison with infinity is false for NaN and
        // infinity; its zero mask then wipes those lanes.
        l = _mm_and_ps(l, _mm_cmplt_ps(_mm_and_ps(l, abs_mask), inf));  // NaN and infinities as 0
        // Differs from std::clamp only in the sign of a zero, which rounds to index 0 either way.
        l = _mm_min_ps(_mm_max_ps(l, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        const __m128 x = _mm_mul_ps(l, _mm_set1_ps(4095.0f));
        const __m128i whole = _mm_cvttps_epi32(x);
        const __m128 up = _mm_cmpge_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.5f));
        // A true comparison is all ones, or -1 as an integer, so subtracting it adds 1 where the
        // fraction reached one half.
        _mm_store_si128(reinterpret_cast<__m128i*>(idx[k]), _mm_sub_epi32(whole, _mm_castps_si128(up)));
    }
    for (size_t j = 0; j < 4; ++j) {
        const std::uint8_t a = px[j * 4 + 3];
        // The block may mix transparent and visible pixels; the transparent ones keep their bytes.
        if (a == 0) continue;
        const std::uint32_t out = finish_pixel(t, a, static_cast<unsigned>(idx[0][j]), static_cast<unsigned>(idx[1][j]),
                                               static_cast<unsigned>(idx[2][j]));
        std::memcpy(px + j * 4, &out, 4);
    }
}
#endif

void convert_pixel_run(const PixelTables& t, const std::array<float, 9>& m, std::uint8_t* px, size_t pixels) {
    // Canvas images repeat colours in runs: the last pixel's result is kept.
    std::uint32_t last_in = 0, last_out = 0;
    bool have_last = false;
    size_t p = 0;
#if defined(__SSE2__)
    __m128 mv[9];
    for (size_t i = 0; i < 9; ++i) mv[i] = _mm_set1_ps(m[i]);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // Takes whole blocks of four and leaves up to three pixels to the loop below. Both paths give
    // equal results, so where a run is cut doesn't show in the image.
    for (; p + 4 <= pixels; p += 4, px += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
        // Skips a block only when all four alphas are 0; the mask picks the fourth byte of a
        // pixel, as x86 is little-endian.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(in, alpha), _mm_setzero_si128())) == 0xffff) continue;
        if (have_last && _mm_movemask_epi8(_mm_cmpeq_epi32(in, _mm_set1_epi32(static_cast<int>(last_in)))) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_set1_epi32(static_cast<int>(last_out)));
            continue;
        }
        std::uint32_t fourth;
        // Read now, because convert_four overwrites the block in place and the source colour is
        // the cache key.
        std::memcpy(&fourth, px + 12, 4);
        convert_four(t, mv, px);
        // Conversion leaves alpha alone, so testing it afterwards is valid. After a transparent
        // fourth pixel the earlier remembered colour stays.
        if (px[15] != 0) {
            last_in = fourth;
            std::memcpy(&last_out, px + 12, 4);
            have_last = true;
        }
    }
#endif
    for (; p < pixels; ++p, px += 4) {
        if (px[3] == 0) continue;
        std::uint32_t in;
        std::memcpy(&in, px, 4);
        if (!have_last || in != last_in) {
            last_in = in;
            last_out = convert_pixel(t, m, px);
            have_last = true;
        }
        std::memcpy(px, &last_out, 4);
    }
}

}  // namespace

void doc_color_convert_pixels(const std::optional<ColorConverter>& converter, std::span<std::uint8_t> rgba) {
    if (!converter) return;
    const PixelTables& t = pixel_tables();
    std::array<float, 9> m{};
    for (size_t i = 0; i < 9; ++i) m[i] = static_cast<float>(converter->m[i]);
    // Bytes after the last whole pixel are left untouched.
    const size_t pixels = rgba.size() / 4;
    // A screen-sized image is split over the thread pool.
    constexpr size_t kChunk = 1 << 15;
    // Ranges count pixels, hence the times 4 for byte offsets. They don't overlap, and each run
    // keeps its own last colour, so the workers share no written state. A 100 x 100 image, 10,000
    // pixels, is below the grain of 32,768 and isn't split.
    tbb::parallel_for(tbb::blocked_range<size_t>(0, pixels, kChunk), [&](const tbb::blocked_range<size_t>& range) {
        convert_pixel_run(t, m, rgba.data() + range.begin() * 4, range.size());
    });
}

std::vector<std::uint8_t> doc_gamut_mask(const std::optional<ColorConverter>& converter,
                                         std::span<const std::uint8_t> rgba) {
    const size_t pixels = rgba.size() / 4;
    std::vector<std::uint8_t> mask(pixels, 0);
    if (!converter) return mask;
    // A table in double, unlike the shared float one, so the gamut test gets the precision
    // doc_color_out_of_gamut works with.
    std::array<double, 256> decode{};
    for (size_t i = 0; i < decode.size(); ++i) decode[i] = srgb_decode(double(i) / 255.0);
    for (size_t p = 0; p < pixels; ++p) {
        const std::uint8_t* px = rgba.data() + p * 4;
        const std::uint8_t a = px[3];
        // A transparent pixel shows no colour and stays 0 in the mask; this also keeps a zero
        // divisor out of unpremultiply.
        if (a == 0) continue;
        std::uint8_t c[3] = {px[0], px[1], px[2]};
        if (a != 255)
            for (auto& v : c) v = unpremultiply(v, a);
        const auto lin = apply(converter->m, decode[c[0]], decode[c[1]], decode[c[2]]);
        mask[p] = linear_out_of_gamut(lin[0]) || linear_out_of_gamut(lin[1]) || linear_out_of_gamut(lin[2]) ? 1 : 0;
    }
    return mask;
}

}  // namespace zelto
