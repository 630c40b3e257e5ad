#pragma once
// Export documents for tests and read the files back with independent tools (qpdf, poppler).
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/pdf/pdf_export.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/temp_dir.hpp"
#include "render_test_doc.hpp"

namespace zelto::test {

using PdfDoc = DocBuilder;

// The layers exported with the options; empty (and a test failure) when the export fails.
std::vector<std::uint8_t> pdf_bytes(const Document& doc, const std::vector<std::vector<NodeId>>& groups,
                                    const PdfExportOptions& options = {});

// How often `what` stands in `text`.
std::size_t count_of(const std::string& text, const std::string& what);

// A file of the bytes in a fresh folder, and what the tools say about it.
struct PdfFile {
    TempDir dir{"zelto-pdf"};
    std::filesystem::path path;

    explicit PdfFile(const std::vector<std::uint8_t>& bytes) : path(dir.path / "out.pdf") {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;
    // Every file a test writes is opened by two more readers, which must draw it without a word.
    ~PdfFile();
    // The warnings and errors the other readers print while drawing the file (none for a sound one).
    std::string reader_complaints() const;
    // The tool's standard output and exit status; the file is named last.
    testkit::ProgramOutput run(const std::string& tool, const std::string& args = "") const {
        return testkit::run_with_input(tool + " " + args + " '" + path.string() + "' 2>&1", "/dev/null");
    }
    // The text pdftotext reads from the file.
    std::string text() const {
        return testkit::run_with_input("pdftotext '" + path.string() + "' - 2>&1", "/dev/null").out;
    }
    // The tool's output with every run of blanks as one space.
    std::string said(const std::string& tool, const std::string& args = "") const;
    // The file rewritten with uncompressed streams, every run of white space as one space, for structural checks.
    std::string objects() const;
    // The page rendered at `dpi` as RGB bytes (PPM read back), with its size.
    struct Raster {
        std::uint32_t width = 0, height = 0;
        std::vector<std::uint8_t> rgb;
        std::array<int, 3> at(std::uint32_t x, std::uint32_t y) const {
            const std::size_t i = (std::size_t(y) * width + x) * 3;
            return {rgb[i], rgb[i + 1], rgb[i + 2]};
        }
    };
    Raster render(int dpi, int page = 1) const;
};

}  // namespace zelto::test
