#pragma once
// Export documents for tests and read the files back with independent tools (qpdf, poppler).
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/testkit/process.hpp"
#include "zelto/testkit/temp_dir.hpp"

namespace zelto::test {

// Small documents built through the model's API.
struct PdfDoc {
    Document doc = doc_new_document("pdf");
    NodeId page = doc.pages.at(0);

    NodeId add(NodeId parent, NodeKind kind, double x, double y, double w, double h, Color fill) {
        NodeId id = doc_alloc_node_id(doc).value();
        Node n = doc_node_new(id, std::move(kind), "n", w, h);
        n.parent = parent;
        n.transform = Affine::translate(x, y);
        n.fills_mut() = {doc_solid_paint(fill)};
        n.strokes_mut().clear();
        doc_nodes_insert(doc.nodes, id, NodeRef(std::move(n)));
        doc_node_mut(doc, parent).value()->children.push_back(id);
        return id;
    }
    NodeId rect(NodeId parent, double x, double y, double w, double h, Color fill) {
        return add(parent, RectangleKind{}, x, y, w, h, fill);
    }
    NodeId frame(NodeId parent, double x, double y, double w, double h, Color fill) {
        return add(parent, FrameKind{}, x, y, w, h, fill);
    }
    Node& node(NodeId id) { return *doc_node_mut(doc, id).value(); }
};

// A file of the bytes in a fresh folder, and what the tools say about it.
struct PdfFile {
    TempDir dir{"zelto-pdf"};
    std::filesystem::path path;

    explicit PdfFile(const std::vector<std::uint8_t>& bytes) : path(dir.path / "out.pdf") {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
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
