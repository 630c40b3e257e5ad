#include "pdf_tools.hpp"

#include <sstream>

namespace zelto::test {

namespace {

std::string squeeze(const std::string& text, bool newlines) {
    std::string out;
    for (char c : text) {
        if (newlines && (c == '\n' || c == '\r' || c == '\t')) c = ' ';
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    }
    return out;
}

}  // namespace

std::string PdfFile::said(const std::string& tool, const std::string& args) const {
    return squeeze(run(tool, args).out, false);
}

std::string PdfFile::objects() const {
    return squeeze(testkit::run_with_input(
                       "qpdf --qdf --object-streams=disable --no-original-object-ids '" + path.string() + "' -", "/dev/null")
                       .out,
                   true);
}

PdfFile::Raster PdfFile::render(int dpi, int page) const {
    const auto prefix = dir.path / "page";
    const std::string args = "-r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " + std::to_string(page) +
                             " -singlefile '" + path.string() + "' '" + prefix.string() + "'";
    testkit::run_with_input("pdftoppm " + args + " 2>&1", "/dev/null");
    std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
    Raster r;
    std::string magic;
    int max = 0;
    in >> magic >> r.width >> r.height >> max;
    in.get();
    r.rgb.resize(std::size_t(r.width) * r.height * 3);
    in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
    if (magic != "P6" || !in) r = {};
    return r;
}

}  // namespace zelto::test
