// Random input through the REST import: the bytes as file text, and a REST tree grown from the
// bytes (types, transforms, paints, text runs, instances, overrides, flows) through the tree import.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/format/rest/rest_import.hpp"

using namespace zelto;

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    std::uint8_t next() { return i_ < n_ ? d_[i_++] : 0; }
    bool done() const { return i_ >= n_; }
    double number() {
        static constexpr double kValues[] = {0, 1, -1, 0.5, 2, 100, -1e9, 1e9, 1e300, -0.0, 3.9, 256, 1000000, 1e7};
        return kValues[next() % std::size(kValues)];
    }
    std::string pick(std::span<const char* const> words) { return words[next() % words.size()]; }

private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t i_ = 0;
};

constexpr const char* kTypes[] = {"FRAME", "GROUP", "RECTANGLE", "TEXT", "INSTANCE", "COMPONENT", "COMPONENT_SET",
                                  "ELLIPSE", "STAR", "REGULAR_POLYGON", "VECTOR", "BOOLEAN_OPERATION", "SECTION",
                                  "LINE", "SLICE", "STICKY"};
constexpr const char* kIds[] = {"1:1", "1:2", "2:1", "2:2", "3:3", "", "#", "../x"};
constexpr const char* kPaints[] = {"SOLID", "GRADIENT_LINEAR", "GRADIENT_RADIAL", "IMAGE", "VIDEO"};

Json paint(Bytes& b) {
    Json p = {{"type", b.pick(kPaints)}, {"opacity", b.number()}, {"imageRef", b.pick(kIds)}, {"rotation", b.number()}};
    if (b.next() & 1) p["color"] = {{"r", b.number()}, {"g", b.number()}, {"b", b.number()}, {"a", b.number()}};
    if (b.next() & 1) p["gradientHandlePositions"] = Json::array({{{"x", b.number()}, {"y", b.number()}}});
    return p;
}

Json node(Bytes& b, int depth) {
    Json n = {{"type", b.pick(kTypes)}, {"id", b.pick(kIds)}};
    const std::uint8_t f = b.next();
    if (f & 1) n["relativeTransform"] = Json::array({{b.number(), b.number(), b.number()}, {b.number(), b.number(), b.number()}});
    if (f & 2) n["absoluteBoundingBox"] = {{"x", b.number()}, {"y", b.number()}, {"width", b.number()}, {"height", b.number()}};
    if (f & 4) n["fills"] = Json::array({paint(b), paint(b)});
    if (f & 8) {
        n["characters"] = std::string(b.next() % 8, 'a') + "\xf0\x9f\x98\x80";
        n["characterStyleOverrides"] = Json::array({b.next() % 3, b.next() % 3, b.next() % 3});
        n["styleOverrideTable"] = {{"1", {{"fontSize", b.number()}, {"fontWeight", b.number()}}}};
    }
    if (f & 16) n["componentId"] = b.pick(kIds);
    if (f & 32) n["overrides"] = Json::array({{{"id", b.pick(kIds)}, {"overriddenFields", {"fills", "characters"}}}});
    if (f & 64) n["strokeDashes"] = Json::array({b.number(), b.number()});
    if (f & 128) n["layoutMode"] = (b.next() & 1) ? "VERTICAL" : "GRID";
    if (depth < 6) {
        Json children = Json::array();
        const int count = b.next() % 4;
        for (int i = 0; i < count && !b.done(); ++i) children.push_back(node(b, depth + 1));
        n["children"] = std::move(children);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const RestImageLookup none = [](const std::string&) { return std::optional<std::vector<std::uint8_t>>{}; };
    (void)import_rest_file(std::span(data, size), nullptr, none);
    Bytes b(data, size);
    Json canvas = {{"type", "CANVAS"}, {"children", Json::array()},
                   {"flowStartingPoints", Json::array({{{"nodeId", b.pick(kIds)}}})}};
    while (!b.done() && canvas["children"].size() < 64) canvas["children"].push_back(node(b, 0));
    Json root = {{"document", {{"type", "DOCUMENT"}, {"children", Json::array({canvas})}}}};
    (void)import_rest_tree(root, none);
    return 0;
}
