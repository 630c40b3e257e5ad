// A canvas into a page: name, background, prototype device and backdrop, flow starts, layers.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "zelto/base/json.hpp"
#include "rest/rest_json.hpp"
#include "rest/rest_modes.hpp"
#include "rest/rest_pieces.hpp"
#include "rest/rest_tree.hpp"

namespace zelto {

namespace {

// Keywords are matched as substrings of the upper-cased preset name; unused slots are empty and
// must be skipped, since an empty text is found in every string.
struct DeviceRow {
    std::array<std::string_view, 5> keywords;
    std::string_view device;
};

// The order of the rows decides: "GALAXY_TAB" has to be tried before the last row's "GALAXY", or
// such a tablet would become "Android Compact".
constexpr std::array<DeviceRow, 4> kDeviceRows{{
    {{"IPAD", "TABLET", "GALAXY_TAB", "SURFACE_PRO", ""}, "iPad mini"},
    {{"MACBOOK", "LAPTOP", "", "", ""}, "MacBook Air"},
    {{"DESKTOP", "IMAC", "MONITOR", "BROWSER", "TV"}, "Desktop"},
    {{"ANDROID", "PIXEL", "GALAXY", "", ""}, "Android Compact"},
}};

std::string device_for_preset(std::string_view identifier, std::optional<std::pair<double, double>> size) {
    std::string upper(identifier);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const DeviceRow& row : kDeviceRows)
        for (std::string_view k : row.keywords)
            if (!k.empty() && upper.find(k) != std::string::npos) return std::string(row.device);
    // Reached only when no row matched; a name with neither a keyword nor "IPHONE" falls back to
    // the size.
    if (upper.find("IPHONE") != std::string::npos)
        return upper.find("MAX") != std::string::npos || upper.find("PLUS") != std::string::npos ? "iPhone 16 Pro Max"
                                                                                                   : "iPhone 16";
    return rest_device_for_size(size);
}

void read_prototype(PageKind& page, FlatValue canvas) {
    FlatValue device = rest_get_object(canvas, "prototypeDevice");
    std::optional<Color> backdrop;
    // Only the first background is looked at, and one with zero alpha counts as none.
    if (auto bgs = rest_get_array(canvas, "prototypeBackgrounds"); !bgs.empty())
        if (auto c = rest_read_color(bgs.front()); c && c->a > 0) backdrop = c;
    // With neither part given, the page's prototype settings stay as they were.
    if (!device && !backdrop) return;
    PrototypeSettings s;
    if (device) {
        std::optional<std::pair<double, double>> size;
        FlatValue size_obj = rest_get_object(*device, "size");
        if (size_obj) {
            auto w = rest_get_number(*size_obj, "width"), h = rest_get_number(*size_obj, "height");
            if (w && h) size = std::pair{*w, *h};
        }
        const auto type = rest_get_text(*device, "type");
        if (type == "PRESET") {
            s.device = device_for_preset(rest_get_text(*device, "presetIdentifier").value_or(""), size);
        } else if (type == "CUSTOM") {
            s.device = size && size->first > 0 && size->second > 0 ? rest_device_for_size(size) : "None";
        }
        if (auto rot = rest_get_text(*device, "rotation"))
            s.rotation = doc_parse_rotation(*rot).value_or(DeviceRotation::portrait);
        // The rotation has to be read before this step. A landscape 800 by 600 is stored as 600 by
        // 800 in portrait, so the turn isn't applied a second time.
        if (type == "CUSTOM" && size && size->first >= 1 && size->second >= 1) {
            const double w = std::round(std::min(size->first, 10000.0));
            const double h = std::round(std::min(size->second, 10000.0));
            s.device = "Custom size";
            s.custom_size = s.rotation == DeviceRotation::landscape ? Point{h, w} : Point{w, h};
            s.rotation = DeviceRotation::portrait;
        }
    }
    if (backdrop) s.background = Color{backdrop->r, backdrop->g, backdrop->b, 1};
    page.prototype = std::move(s);
}

// Flows are kept with the layer's id text, because the page's layers are imported only after this
// runs.
void record_flows(RestImport& im, NodeId page, FlatValue canvas) {
    auto starts = rest_get_array(canvas, "flowStartingPoints");
    for (FlatValue e : starts) {
        auto node_id = rest_get_text(e, "nodeId");
        if (!node_id) continue;
        im.pending_flows.push_back({rest_cut_text(rest_get_text(e, "name").value_or("Flow")), page, std::string(*node_id)});
    }
    // A list with entries wins over the single start node, even if each entry lacked a node id and
    // was skipped.
    if (!starts.empty()) return;
    if (auto start = rest_get_text(canvas, "prototypeStartNodeID"); start && !start->empty())
        im.pending_flows.push_back({"Flow 1", page, std::string(*start)});
}

}  // namespace

// The negated comparisons also turn NaN away. 390 by 844 gives "iPhone 16" and 430 by 932 "iPhone
// 16 Pro Max"; 768 by 1024 has a ratio of 1.33 and gives "iPad mini"; 1440 by 1024 passes the
// ratio but is longer than 1400, so it gives "Desktop".
std::string rest_device_for_size(std::optional<std::pair<double, double>> size) {
    if (!size || !(size->first > 0) || !(size->second > 0)) return "None";
    const double shorter = std::min(size->first, size->second), longer = std::max(size->first, size->second);
    if (shorter <= 500) return longer >= 900 ? "iPhone 16 Pro Max" : "iPhone 16";
    return longer / shorter < 1.55 && longer <= 1400 ? "iPad mini" : "Desktop";
}

// If the page can't be added, its flows and layers are left out with it.
void rest_import_page(RestImport& im, FlatValue canvas, RestJsonSource source) {
    std::string name = rest_cut_text(rest_get_text(canvas, "name").value_or("Page"));
    auto page = doc_add_page(im.document, std::move(name));
    if (!page) return;
    if (Node* n = doc_node_mut_opt(im.document, *page)) {
        if (auto modes = rest_read_explicit_modes(im, canvas); !modes.empty()) n->set_var_modes(std::move(modes));
        if (PageKind* p = n->as_mut<PageKind>()) {
            if (FlatValue bg = rest_member(canvas, "backgroundColor"))
                if (auto c = rest_read_color(*bg)) p->background = *c;
            read_prototype(*p, canvas);
        }
    }
    record_flows(im, *page, canvas);
    RestLayerPlace place;
    place.parent = *page;
    RestChildren layers(im, canvas, source);
    if (!source.text && layers.size() >= 2) {
        std::vector<FlatValue> all;
        all.reserve(layers.size());
        // The layers are gathered first because the side-by-side import takes them as a list, and
        // the walk in turn uses the same list again.
        for (std::size_t i = 0; i < layers.size(); ++i) all.push_back(layers.at(i));
        // A refusal comes before any piece is joined into `im`, so the walk below can start over
        // with all the layers.
        if (rest_import_layers_side_by_side(im, all, place, layers.child_source())) return;
        for (FlatValue layer : all) rest_import_layer(im, layer, place, layers.child_source());
        return;
    }
    for (std::size_t i = 0; i < layers.size(); ++i) rest_import_layer(im, layers.at(i), place, layers.child_source());
}

}  // namespace zelto
