#include "export_names.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "zelto/base/utf8.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/unicode_text.hpp"

namespace zelto {

namespace {

// Left-to-right, right-to-left and Arabic letter marks; embeddings, overrides and isolates.
bool is_direction_control(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool is_lead_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// At most `max` bytes, never splitting a character.
std::string_view cut_bytes(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t end = max;
    while (end > 0 && !is_lead_byte(text[end])) --end;
    return text.substr(0, end);
}

// White space (Unicode) trimmed at both ends, then trailing dots removed one by one.
std::string_view trim_part(std::string_view part) {
    auto char_len_at = [&](std::size_t i) {
        char32_t c = 0;
        return utf8_decode_at(part, i, c);
    };
    while (!part.empty()) {
        const std::size_t len = char_len_at(0);
        if (!doc_unicode_is_blank(part.substr(0, len))) break;
        part.remove_prefix(len);
    }
    while (!part.empty()) {
        std::size_t start = part.size() - 1;
        while (start > 0 && !is_lead_byte(part[start])) --start;
        if (!doc_unicode_is_blank(part.substr(start))) break;
        part = part.substr(0, start);
    }
    while (!part.empty() && part.back() == '.') part.remove_suffix(1);
    return part;
}

class JobList {
public:
    bool full() const { return jobs_.size() >= kExportJobsMax; }

    void add(const ExportSetting& setting, std::string_view base, NodeId node) {
        // The folders stay as they are; the file name gets the suffix, a counter and the extension.
        const std::size_t slash = base.rfind('/');
        const std::string_view folders = slash == std::string_view::npos ? std::string_view{} : base.substr(0, slash + 1);
        const std::string_view stem = slash == std::string_view::npos ? base : base.substr(slash + 1);
        const std::string suffix = file_name_sanitize(doc_export_suffix(setting), kExportNameChars);
        const std::string_view ext = doc_enum_name(setting.format);
        // Counters below the last one given for the very same name were all taken then and still
        // are, so a run of repeats costs one step each instead of a walk from 2. (Names differing
        // only in case keep their own memo and walk past each other's counters.)
        std::uint64_t& counter = next_counter_[fmt::format("{}{}{}\n{}", folders, stem, suffix, ext)];
        std::string name;
        for (counter = std::max<std::uint64_t>(counter, 1);; ++counter) {
            name = fmt::format("{}{}", folders, file_name(stem, suffix, counter, ext));
            if (taken_.insert(doc_unicode_lower(name)).second) break;
        }
        jobs_.push_back({setting, std::move(name), node});
    }

    std::vector<ExportJob> take() { return std::move(jobs_); }

private:
    // "{stem}{suffix}.{ext}", or with " {counter}" before the dot; a name too long for one file
    // name is cut at a character boundary, the layer's part first, so the suffix, the counter and
    // the extension always fit. Names that fit stay as they are.
    static std::string file_name(std::string_view stem, std::string_view suffix, std::uint64_t counter,
                                 std::string_view ext) {
        const std::string tail = counter > 1 ? fmt::format(" {}.{}", counter, ext) : fmt::format(".{}", ext);
        if (stem.size() + suffix.size() + tail.size() > kFileNameBytesMax) {
            const std::size_t room = kFileNameBytesMax - tail.size();
            suffix = cut_bytes(suffix, room);
            stem = cut_bytes(stem, room - suffix.size());
        }
        return fmt::format("{}{}{}", stem, suffix, tail);
    }

    std::vector<ExportJob> jobs_;
    std::unordered_set<std::string> taken_;
    std::unordered_map<std::string, std::uint64_t> next_counter_;
};

}  // namespace

std::string file_name_sanitize(std::string_view text, std::size_t max_chars) {
    std::string out;
    out.reserve(text.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < max_chars; ++count) {
        char32_t c = 0;
        const std::size_t len = utf8_decode_at(text, i, c);
        // Marks and overrides of the writing direction go: a folder would show the name reordered
        // (a right-to-left override makes "gpj.exe" read "exe.jpg").
        if (is_direction_control(c)) {
            i += len;
            continue;
        }
        const bool unsafe = c < 32 || (c >= 127 && c <= 159) || c == '"' || c == '/' || c == '\\' || c == ':' ||
                            c == '*' || c == '?' || c == '<' || c == '>' || c == '|';
        if (unsafe) out.push_back('_');
        else utf8_append(out, c);
        i += len;
    }
    return out;
}

std::string file_export_base_name(std::string_view layer_name) {
    std::string out;
    std::size_t parts = 0;
    std::size_t start = 0;
    while (start <= layer_name.size() && parts < kExportNameParts) {
        std::size_t end = layer_name.find('/', start);
        if (end == std::string_view::npos) end = layer_name.size();
        const std::string clean = file_name_sanitize(layer_name.substr(start, end - start), kExportNameChars);
        // Cut to one file name's bytes before trimming, so a cut part still ends cleanly.
        const std::string_view part = trim_part(cut_bytes(clean, kFileNameBytesMax));
        if (!part.empty()) {
            if (parts++ > 0) out.push_back('/');
            out.append(part);
        }
        start = end + 1;
    }
    return out.empty() ? std::string("Untitled") : out;
}

std::vector<ExportJob> file_export_jobs(const Document& doc, std::span<const NodeId> ids) {
    JobList list;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (n->exports().empty()) continue;
        const std::string base = file_export_base_name(n->name);
        for (const ExportSetting& setting : n->exports()) {
            if (list.full()) return list.take();
            list.add(setting, base, id);
        }
    }
    return list.take();
}

std::vector<NodeId> file_export_job_layers(const Document& doc, std::span<const NodeId> ids) {
    std::vector<NodeId> out;
    std::unordered_set<NodeId> seen;
    std::size_t jobs = 0;
    for (NodeId id : ids) {
        if (jobs >= kExportJobsMax) break;
        const Node* n = doc_node(doc, id);
        if (!n || n->exports().empty()) continue;
        jobs += n->exports().size();
        if (seen.insert(id).second) out.push_back(id);
    }
    return out;
}

std::vector<ExportJob> file_export_names(const Document& doc, std::span<const ExportAsset> assets) {
    JobList list;
    for (const ExportAsset& asset : assets) {
        const Node* n = doc_node(doc, asset.id);
        if (!n) continue;
        const std::string base = file_export_base_name(n->name);
        for (const ExportSetting& setting : asset.exports) {
            if (list.full()) return list.take();
            list.add(setting, base, asset.id);
        }
    }
    return list.take();
}

}  // namespace zelto
