// Random input through the REST import: the bytes as file text, and a REST tree grown from the
// bytes (types, transforms, paints, text runs, instances, overrides, flows) through the tree import.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/format/flat_json.hpp"
#include "zelto/format/rest/rest_import.hpp"

using namespace zelto;

namespace {

// A cursor over the fuzz input that the builders below draw their choices from. It borrows the
// bytes, so they must outlive it. Braced lists are evaluated left to right, so the same input
// grows the same tree.
class Bytes {
public:
    Bytes(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    // Past the end this gives 0 without moving on, so a builder caught halfway still finishes: its
    // numbers become 0, its picks the first word and its optional parts stay out.
    std::uint8_t next() { return i_ < n_ ? d_[i_++] : 0; }
    bool done() const { return i_ >= n_; }
    double number() {
        // A byte wraps around the fourteen values, so 17 gives index 3, which is 0.5. All are
        // finite, so the tree can also be written as JSON text.
        static constexpr double kValues[] = {0, 1, -1, 0.5, 2, 100, -1e9, 1e9, 1e300, -0.0, 3.9, 256, 1000000, 1e7};
        return kValues[next() % std::size(kValues)];
    }
    // The list must not be empty, as its size is the divisor.
    std::string pick(std::span<const char* const> words) { return words[next() % words.size()]; }

private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t i_ = 0;
};

constexpr const char* kTypes[] = {"FRAME", "GROUP", "RECTANGLE", "TEXT", "INSTANCE", "COMPONENT", "COMPONENT_SET",
                                  "ELLIPSE", "STAR", "REGULAR_POLYGON", "VECTOR", "BOOLEAN_OPERATION", "SECTION",
                                  "LINE", "SLICE", "STICKY"};
// Eight words serve both as node ids and as references, so links often hit, and a tree of more
// than eight nodes must repeat an id.
constexpr const char* kIds[] = {"1:1", "1:2", "2:1", "2:2", "3:3", "", "#", "../x"};
constexpr const char* kPaints[] = {"SOLID", "GRADIENT_LINEAR", "GRADIENT_RADIAL", "IMAGE", "VIDEO"};

// Members don't depend on the picked type: a SOLID paint still has an image reference and may lack
// a colour.
Json paint(Bytes& b) {
    Json p = {{"type", b.pick(kPaints)}, {"opacity", b.number()}, {"imageRef", b.pick(kIds)}, {"rotation", b.number()}};
    if (b.next() & 1) p["color"] = {{"r", b.number()}, {"g", b.number()}, {"b", b.number()}, {"a", b.number()}};
    if (b.next() & 1) p["gradientHandlePositions"] = Json::array({{{"x", b.number()}, {"y", b.number()}}});
    return p;
}

// The first three match the variables in the root's meta and "m" its one mode; the last two match
// neither.
constexpr const char* kVariableIds[] = {"v1", "v2", "v3", "m", "", "lib"};
constexpr const char* kPaths[] = {"M0 0 L10 10 Z", "M0 0 C1 2 3 4 5 6 A5 5 0 1 1 9 9", "M1e8 0 L0 0", "M0 0 Lx", ""};
constexpr const char* kActions[] = {"NODE", "BACK", "URL", "CONDITIONAL", "SET_VARIABLE", "SET_VARIABLE_MODE", "CLOSE", "ODD"};
constexpr const char* kTriggers[] = {"ON_CLICK", "AFTER_TIMEOUT", "ON_KEY_DOWN", "ON_KEY_UP", "MOUSE_ENTER", "ON_MEDIA_HIT"};

Json value_of(Bytes& b, int depth) {
    // The done() test stops runaway growth: an exhausted cursor gives 0, which would choose an
    // expression each time and double the calls at each level down to 40. A byte of 4 opens an
    // expression; 5 goes on to the alias or number choice.
    if (depth < 40 && !b.done() && (b.next() & 3) == 0)
        return {{"value", {{"expressionFunction", (b.next() & 1) ? "ADDITION" : "VAR_MODE_LOOKUP"},
                           {"expressionArguments", Json::array({value_of(b, depth + 1), value_of(b, depth + 1)})}}}};
    if (b.next() & 1) return {{"value", {{"type", "VARIABLE_ALIAS"}, {"id", b.pick(kVariableIds)}}}};
    return {{"resolvedType", "FLOAT"}, {"value", b.number()}};
}

Json action(Bytes& b, int depth) {
    Json a = {{"type", b.pick(kActions)}, {"destinationId", b.pick(kIds)}, {"navigation", (b.next() & 1) ? "OVERLAY" : "NAVIGATE"},
              {"url", (b.next() & 1) ? "https://a.b" : "file:///x"}, {"variableId", b.pick(kVariableIds)},
              {"variableValue", value_of(b, 0)}, {"variableCollectionId", "c"}, {"variableModeId", b.pick(kVariableIds)},
              {"transition", {{"type", "PUSH"}, {"duration", b.number()}, {"easing", {{"type", "CUSTOM_SPRING"}}}}}};
    // Each level needs an odd byte, so nesting ends with the input or at 20. The second block has
    // no condition.
    if (depth < 20 && (b.next() & 1))
        a["conditionalBlocks"] = Json::array({{{"condition", value_of(b, 0)}, {"actions", Json::array({action(b, depth + 1)})}},
                                              {{"actions", Json::array({action(b, depth + 1)})}}});
    return a;
}

Json interaction(Bytes& b, int depth) {
    return {{"trigger", {{"type", b.pick(kTriggers)}, {"keyCodes", {b.number(), b.next()}}, {"timeout", b.number()}}},
            {"actions", Json::array({action(b, depth)})}};
}

Json node(Bytes& b, int depth) {
    Json n = {{"type", b.pick(kTypes)}, {"id", b.pick(kIds)}};
    // Each bit switches on one group of members, so 5 gives a transform and two paints. Groups
    // that are off read no bytes.
    const std::uint8_t f = b.next();
    if (f & 1) n["relativeTransform"] = Json::array({{b.number(), b.number(), b.number()}, {b.number(), b.number(), b.number()}});
    if (f & 2) n["absoluteBoundingBox"] = {{"x", b.number()}, {"y", b.number()}, {"width", b.number()}, {"height", b.number()}};
    if (f & 4) n["fills"] = Json::array({paint(b), paint(b)});
    if (f & 8) {
        // The tail is one character of four UTF-8 bytes, so byte and character counts differ: a
        // byte of 10 gives two letters, six bytes and three characters.
        n["characters"] = std::string(b.next() % 8, 'a') + "\xf0\x9f\x98\x80";
        // Always three entries, whatever the text length, and style 2 has no entry in the table
        // below.
        n["characterStyleOverrides"] = Json::array({b.next() % 3, b.next() % 3, b.next() % 3});
        n["styleOverrideTable"] = {{"1", {{"fontSize", b.number()}, {"fontWeight", b.number()}}}};
    }
    if (f & 16) n["componentId"] = b.pick(kIds);
    if (f & 32) n["overrides"] = Json::array({{{"id", b.pick(kIds)}, {"overriddenFields", {"fills", "characters"}}}});
    if (f & 64) n["strokeDashes"] = Json::array({b.number(), b.number()});
    if (f & 128) n["layoutMode"] = (b.next() & 1) ? "VERTICAL" : "GRID";
    const std::uint8_t g = b.next();
    // Picked even when bit 1 of g is off, so it always takes a byte. One alias goes to every
    // binding, whatever type its variable has.
    const Json alias = {{"type", "VARIABLE_ALIAS"}, {"id", b.pick(kVariableIds)}};
    if (g & 1) n["boundVariables"] = {{"size", {{"x", alias}}}, {"fills", Json::array({alias})}, {"itemSpacing", alias},
                                      {"fontSize", Json::array({alias, alias})}, {"paddingLeft", alias}, {"visible", alias}};
    if (g & 2) n["interactions"] = Json::array({interaction(b, 0)});
    if (g & 4) n["fillGeometry"] = Json::array({{{"path", b.pick(kPaths)}, {"windingRule", "EVENODD"}}});
    if (g & 8) n["strokeGeometry"] = Json::array({{{"path", b.pick(kPaths)}}});
    // There is one vertex, while segment ends run from 0 to 2, so 1 and 2 point outside the list.
    if (g & 16)
        n["vectorNetwork"] = {{"vertices", Json::array({{{"x", b.number()}, {"y", b.number()}, {"radius", b.number()}}})},
                              {"segments", Json::array({{{"a", b.next() % 3}, {"b", b.next() % 3}, {"ta", {b.number(), 0}}, {"tb", {0, 0}}}})},
                              {"regions", Json::array()}};
    if (g & 32) n["explicitVariableModes"] = {{"c", b.pick(kVariableIds)}};
    if (g & 64) n["transitionNodeID"] = b.pick(kIds);
    // Depth 6 is the last level and gets no children list; above it a node has up to three
    // children, fewer if the input runs out.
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
    // Finds no image for any reference.
    const RestImageLookup none = [](const std::string&) { return std::optional<std::vector<std::uint8_t>>{}; };
    (void)import_rest_file(std::span(data, size), nullptr, none);
    Bytes b(data, size);
    // The flow start takes the first byte, before any node exists, so it may name an id the tree
    // never gets.
    Json canvas = {{"type", "CANVAS"}, {"children", Json::array()},
                   {"flowStartingPoints", Json::array({{{"nodeId", b.pick(kIds)}}})}};
    while (!b.done() && canvas["children"].size() < 64) canvas["children"].push_back(node(b, 0));
    // The canvas is copied here, so its children must be complete by now.
    Json root = {{"document", {{"type", "DOCUMENT"}, {"children", Json::array({canvas})}}}};
    // These ids match the picks used by aliases, actions and modes. v3 is a BOOLEAN whose value is
    // an alias to the FLOAT v1, so types disagree along the chain.
    root["meta"] = Json::parse(R"({"variableCollections":{"c":{"modes":[{"modeId":"m"}]}},"variables":{
        "v1":{"resolvedType":"FLOAT","variableCollectionId":"c","valuesByMode":{"m":1}},
        "v2":{"resolvedType":"COLOR","variableCollectionId":"c","valuesByMode":{"m":{"r":1,"g":0,"b":0}}},
        "v3":{"resolvedType":"BOOLEAN","variableCollectionId":"c","valuesByMode":{"m":{"type":"VARIABLE_ALIAS","id":"v1"}}}}})");
    // The same tree as text: its layers are then read one at a time.
    const std::string text = root.dump();
    (void)import_rest_file(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), nullptr, none);
    FlatJson tree;
    // This position belongs to the flat tree just filled, so the two are handed over together.
    const FlatRef at = flat_from_json(tree, root);
    (void)import_rest_tree(std::move(tree), at, none);
    return 0;
}
