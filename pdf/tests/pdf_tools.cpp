/*
 * Turns export results into bytes, and runs command-line programs on the file a PdfFile wrote,
 * handing back their output as tidied text or as pixels. Each query starts a new process on the
 * file on disk; no result is cached. Failure travels as empty data: a failed export gives no bytes
 * and so an empty file, which the destructor skips, and a failed rendering gives a raster of size
 * 0.
 */
#include "pdf_tools.hpp"

#include <gtest/gtest.h>

namespace zelto::test {

std::vector<std::uint8_t> pdf_bytes(const Document& doc, const std::vector<std::vector<NodeId>>& groups,
                                    const PdfExportOptions& options) {
    auto bytes = pdf_export(doc, groups, options);
    EXPECT_TRUE(bytes) << (bytes ? "" : pdf_export_error_fmt(bytes.error()));
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" stands
// twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

namespace {

std::string squeeze(const std::string& text, bool newlines) {
    std::string out;
    for (char c : text) {
        if (newlines && (c == '\n' || c == '\r' || c == '\t')) c = ' ';
        // A space is dropped only when the output already ends in one, so a leading or trailing
        // run also leaves one space.
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    }
    return out;
}

}  // namespace

std::string PdfFile::reader_complaints() const {
    const std::string file = "'" + path.string() + "'";
    std::string out;
    for (const std::string& command : {"mutool draw -q -o /dev/null -F pnm " + file + " 2>&1",
                                       "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage " + file + " 2>&1"}) {
        const testkit::ProgramOutput said = testkit::run_with_input(command, "/dev/null");
        // A bad exit status is a complaint even when the program prints nothing.
        if (said.status != 0) out += command + " exited with " + std::to_string(said.status) + "\n";
        for (const std::string& line : testkit::text_lines(said.out))
            // This reader's build never has colour management; that is no fault of the file.
            if (line.find("ICC support is not available") == std::string::npos) out += line + "\n";
    }
    return out;
}

// The body runs before the member dir is destroyed, so the file is still there for the readers.
PdfFile::~PdfFile() {
    if (std::filesystem::file_size(path) == 0) return;  // a failed export, already reported
    const std::string complaints = reader_complaints();
    EXPECT_EQ(complaints, "") << "other PDF readers complain about the file";
}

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
    // With -singlefile the picture is named page.ppm, without a page number, which the path opened
    // next relies on.
    testkit::run_with_input("pdftoppm " + args + " 2>&1", "/dev/null");
    std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
    Raster r;
    std::string magic;
    int max = 0;
    in >> magic >> r.width >> r.height >> max;
    // Exactly one white-space byte parts the header from the pixels; skipping more could swallow
    // pixels whose value equals a blank.
    in.get();
    r.rgb.resize(std::size_t(r.width) * r.height * 3);
    in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
    if (magic != "P6" || !in) r = {};
    return r;
}

}  // namespace zelto::test
