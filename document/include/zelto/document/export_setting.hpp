/*
 * Describes one export of a layer as a plain value: a size rule, a file format, a suffix, print
 * options and content switches. The size is a variant, so a scale, a width or a height applies,
 * never two together. The functions convert these parts to and from text, with an empty optional
 * available for input that a parser does not accept.
 */
#pragma once
// Export settings of a layer and the text forms of sizes, formats, suffixes and print lengths.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zelto {

struct ExportScale {
    static constexpr std::string_view kName = "scale";
    double value = 1;
    friend bool operator==(const ExportScale&, const ExportScale&) = default;
};
// Unlike a scale, which starts at 1, a width or height starts at 0, so one made from its name
// alone still needs a value.
struct ExportWidth {
    static constexpr std::string_view kName = "width";
    double value = 0;
    friend bool operator==(const ExportWidth&, const ExportWidth&) = default;
};
struct ExportHeight {
    static constexpr std::string_view kName = "height";
    double value = 0;
    friend bool operator==(const ExportHeight&, const ExportHeight&) = default;
};

using ExportSize = std::variant<ExportScale, ExportWidth, ExportHeight>;

enum class ExportFormat : std::uint8_t { png, jpg, svg, pdf, webp };

// The longest bleed a print setting takes, in points (2 in).
inline constexpr double kExportBleedMax = 144;

struct PrintSettings {
    // Assigning this field does not clamp it to kExportBleedMax.
    double bleed = 0;  // points
    bool cropMarks = false;
    bool bleedMarks = false;
    bool cmyk = false;

    friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

struct ExportSetting {
    ExportSize size = ExportScale{1};
    std::string suffix;
    ExportFormat format = ExportFormat::png;
    PrintSettings print;
    bool contentsOnly = true;
    bool includeBoundingBox = false;
    bool svgOutlineText = true;
    bool svgIdAttribute = false;
    bool svgSimplifyStroke = true;

    friend bool operator==(const ExportSetting&, const ExportSetting&) = default;
};

bool doc_export_format_is_raster(ExportFormat f);
std::optional<ExportFormat> doc_parse_export_format(std::string_view text);
std::string doc_export_size_text(const ExportSize& size);
std::optional<ExportSize> doc_parse_export_size(std::string_view text);
std::string doc_export_suffix(const ExportSetting& s);
ExportSetting doc_next_export_setting(const std::optional<ExportSetting>& last);
std::string doc_length_mm_or_pt_text(double points);
std::optional<double> doc_parse_length_pt(std::string_view text);

}  // namespace zelto
