/*
 * Makes small GIF, BMP, TIFF and Pixmap test pictures and feeds picture bytes to shell commands.
 * GIF data is gathered through a write callback and BMP data is laid out byte by byte, while TIFF
 * data goes through a temporary file that is read back and deleted. The pixel inputs are tightly
 * packed with the top row first and are indexed without a length check, so they must hold width *
 * height entries. Failure to open a GIF or TIFF writer throws.
 */
#include "image_test_util.hpp"

#include <gif_lib.h>
#include <tiffio.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zelto::test {

namespace {

// giflib hands over each chunk here. UserData is the vector given to EGifOpen, and a return value
// other than len would count as a write error.
int gif_write(GifFileType* gif, const GifByteType* data, int len) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

std::string temp_path(const std::string& suffix) {
    char name[] = "/tmp/zelto_img_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) throw std::runtime_error("mkstemp");
    close(fd);
    std::remove(name);
    // mkstemp needs the X's at the end of its template, so the suffix can only be added
    // afterwards.
    return std::string(name) + suffix;
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

Bytes make_gif(std::uint16_t width, std::uint16_t height, const std::vector<GifFrameSpec>& frames) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, gif_write, &err);
    if (!gif) throw std::runtime_error("EGifOpen");
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // GifMakeMapObject accepts only power-of-two counts. Four colours need 2 bits, the colour
    // resolution passed below.
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Graphics control extensions, written for each frame, belong to GIF89.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    for (const GifFrameSpec& f : frames) {
        GraphicsControlBlock gcb{f.disposal, false, f.delay_cs, f.transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        // The extension applies to the image that follows it, so it goes before the image
        // descriptor.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr);
        std::vector<GifPixelType> line(f.width);
        // giflib writes rows in the order it gets them, so interlacing has to be done here in four
        // passes. A height of 10 gives 0 8, 4, 2 6, 1 3 5 7 9.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        std::vector<int> order;
        if (f.interlace) {
            for (int p = 0; p < 4; ++p)
                for (int y = kStart[p]; y < f.height; y += kStep[p]) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (int y : order) {
            std::memcpy(line.data(), f.indices.data() + std::size_t(y) * f.width, f.width);
            EGifPutLine(gif, line.data(), f.width);
        }
    }
    // Closing writes the trailer through gif_write, so out is complete only after this.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

Bytes make_bmp(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgb) {
    // Rows are padded to a multiple of 4 bytes: w = 5 gives 15 bytes, rounded to 16.
    const std::uint32_t row = (w * 3 + 3) & ~3u;
    const std::uint32_t size = 54 + row * h;
    Bytes b(size, 0);
    // Writes the low n bytes of v in little-endian order.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, row * h, 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* s = rgb.data() + (std::size_t(y) * w + x) * 3;
            // Rows are flipped: with h = 3, source row 0 lands in stored row 2. Colours are
            // swapped to blue, green, red.
            std::uint8_t* d = b.data() + 54 + std::size_t(h - 1 - y) * row + x * 3;
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    return b;
}

Bytes make_tiff(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& rgba, const Bytes& icc) {
    const std::string path = temp_path(".tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) throw std::runtime_error("TIFFOpen");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
    // The count travels through varargs, so it must be cast to the 32-bit type libtiff reads.
    if (!icc.empty()) TIFFSetField(t, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.data());
    for (std::uint32_t y = 0; y < h; ++y)
        TIFFWriteScanline(t, const_cast<std::uint8_t*>(rgba.data() + std::size_t(y) * w * 4), y, 0);
    // Closing writes the directory, so it must come before the read.
    TIFFClose(t);
    Bytes b = read_file(path);
    std::remove(path.c_str());
    return b;
}

Pixmap make_pattern(std::uint32_t w, std::uint32_t h) {
    Pixmap p = *Pixmap::create(w, h);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            std::uint8_t* px = p.pixel(x, y);
            // The max avoids dividing by zero for a picture one pixel wide.
            px[0] = std::uint8_t(x * 255 / std::max(1u, w - 1));
            px[1] = std::uint8_t(y * 255 / std::max(1u, h - 1));
            // Wraps past 255: x + y = 37 gives 259, stored as 3.
            px[2] = std::uint8_t((x + y) * 7);
            px[3] = 255;
        }
    return p;
}

int run_tool(const std::string& command, const Bytes& bytes, const std::string& suffix, std::string* output) {
    const std::string path = temp_path(suffix);
    {
        // The enclosing block closes the stream, so the bytes are on disk before the command
        // starts.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string cmd = command;
    if (auto at = cmd.find("{}"); at != std::string::npos) cmd.replace(at, 2, path);
    // popen captures only standard output, so errors are merged into it.
    cmd += " 2>&1";
    std::string text;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), int(buf.size()), pipe)) text += buf.data();
    const int rc = pclose(pipe);
    std::remove(path.c_str());
    if (output) *output = text;
    return rc;
}

}  // namespace zelto::test
