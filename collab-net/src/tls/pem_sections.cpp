/*
 * Splits PEM text into its labelled sections and decodes each body to DER. One cursor runs through
 * the text: an outer loop looks for a BEGIN line, and an inner loop gathers body lines until the
 * matching END line, so text outside sections is ignored. The first malformed section fails the
 * whole call, while text with no section gives an empty list.
 */
#include "zelto/collab_net/tls/pem_sections.hpp"

#include <fmt/format.h>

#include <optional>

#include "zelto/base/base64.hpp"

namespace zelto {

namespace {

constexpr std::string_view kPemBegin = "-----BEGIN ";
constexpr std::string_view kPemEnd = "-----END ";
constexpr std::string_view kPemDashes = "-----";

// Moves `pos` past the newline and trims the line: for "AB\r\n" at 0 it returns "AB" and leaves
// `pos` at 4. A last line without a newline sets `pos` to the text's size, which ends both loops
// of the caller. The view points into `text`.
std::string_view pem_line(std::string_view text, std::size_t& pos) {
    const std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// The label of a "-----BEGIN X-----" or "-----END X-----" line, or nothing.
std::optional<std::string_view> pem_label(std::string_view line, std::string_view prefix) {
    // The size check keeps prefix and closing dashes from sharing characters: "-----BEGIN -----"
    // (16 = 11 + 5) has an empty label, and anything shorter would make the length below wrap
    // around.
    if (!line.starts_with(prefix) || !line.ends_with(kPemDashes) || line.size() < prefix.size() + kPemDashes.size())
        return std::nullopt;
    return line.substr(prefix.size(), line.size() - prefix.size() - kPemDashes.size());
}

}  // namespace

std::expected<std::vector<PemSection>, std::string> pem_sections(std::string_view text) {
    std::vector<PemSection> out;
    std::size_t pos = 0;
    std::size_t line_no = 0;
    while (pos < text.size()) {
        ++line_no;
        const auto label = pem_label(pem_line(text, pos), kPemBegin);
        if (!label) continue;
        // A missing end is reported at the BEGIN line, since by then `line_no` is the text's last
        // line; a wrong END label is reported at its own line.
        const std::size_t begin_line = line_no;
        std::string body;
        bool ended = false;
        while (pos < text.size()) {
            ++line_no;
            const std::string_view line = pem_line(text, pos);
            if (const auto end = pem_label(line, kPemEnd)) {
                if (*end != *label)
                    return std::unexpected(fmt::format("line {}: the section \"{}\" ends as \"{}\"", line_no, *label, *end));
                ended = true;
                break;
            }
            // Headers of the older encrypted form ("Proc-Type: …") are no Base64.
            if (line.find(':') != std::string_view::npos) continue;
            body.append(line);
        }
        if (!ended) return std::unexpected(fmt::format("line {}: the section \"{}\" has no end", begin_line, *label));
        auto der = base64_decode(body);
        if (!der) return std::unexpected(fmt::format("line {}: the section \"{}\" isn't Base64 ({})", begin_line, *label, der.error()));
        out.push_back(PemSection{std::string(*label), std::move(*der)});
    }
    return out;
}

}  // namespace zelto
