#pragma once
// Page groups of layers as one PDF file in memory.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zelto/curves/rect.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/export_setting.hpp"

namespace zelto {

struct PdfExportOptions {
    std::optional<Rect> area;  // world space; used only with exactly one page group
    std::optional<std::string> title;
    PrintSettings print;
    double raster_scale = 2;  // pixels per point of everything drawn as a raster image
    bool outline_text = false;
};

struct PdfNothingToExport {
    friend bool operator==(const PdfNothingToExport&, const PdfNothingToExport&) = default;
};
struct PdfTooDeep {
    NodeId exported = 0;
    NodeId deep = 0;
    friend bool operator==(const PdfTooDeep&, const PdfTooDeep&) = default;
};
struct PdfNoSuchNode {
    NodeId id = 0;
    friend bool operator==(const PdfNoSuchNode&, const PdfNoSuchNode&) = default;
};
struct PdfNoExportableArea {
    NodeId id = 0;
    friend bool operator==(const PdfNoExportableArea&, const PdfNoExportableArea&) = default;
};
struct PdfPageTooLarge {
    double width = 0;
    double height = 0;
    friend bool operator==(const PdfPageTooLarge&, const PdfPageTooLarge&) = default;
};
struct PdfWriterError {
    std::string text;
    friend bool operator==(const PdfWriterError&, const PdfWriterError&) = default;
};

// The export's raster layers would hold more memory at once than its budget allows.
struct PdfOverBudget {
    std::string text;
    friend bool operator==(const PdfOverBudget&, const PdfOverBudget&) = default;
};

struct PdfExportError {
    using NothingToExport = PdfNothingToExport;
    using TooDeep = PdfTooDeep;
    using NoSuchNode = PdfNoSuchNode;
    using NoExportableArea = PdfNoExportableArea;
    using PageTooLarge = PdfPageTooLarge;
    using Writer = PdfWriterError;
    using OverBudget = PdfOverBudget;
    std::variant<NothingToExport, TooDeep, NoSuchNode, NoExportableArea, PageTooLarge, Writer, OverBudget> kind;
    friend bool operator==(const PdfExportError&, const PdfExportError&) = default;
};

// One page to write: its layers in the given order and its content area in world space.
struct PdfPage {
    std::vector<NodeId> ids;
    Rect area;
};

// The error as the user reads it.
std::string pdf_export_error_fmt(const PdfExportError& error);

// Checks the request, sizes every page and writes the file; a failed first attempt is written once more
// with every text as outlines.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, PdfExportError> pdf_export(
    const Document& doc, const std::vector<std::vector<NodeId>>& groups, const PdfExportOptions& options);

// The pages as one file, with the options' print settings.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, PdfExportError> pdf_write_document(
    const Document& doc, const std::vector<PdfPage>& pages, const PdfExportOptions& options);

}  // namespace zelto
