#include <algorithm>
#include <iterator>
#include <memory>

#include "zelto/base/parallel_loop.hpp"
#include "zelto/document/action_depth.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

constexpr std::uint32_t kSaturated = 0xFFFFFFFFu;

std::uint32_t next_saturating(std::uint32_t v) { return v == kSaturated ? kSaturated : v + 1; }

const char* prop_type_name(const PropDef& def) {
    if (std::holds_alternative<PropBoolean>(def)) return "BOOL";
    if (std::holds_alternative<PropText>(def)) return "TEXT";
    if (std::holds_alternative<PropInstanceSwap>(def)) return "INSTANCE_SWAP";
    return nullptr;
}

bool same_background(const std::optional<Color>& a, const std::optional<Color>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->r == b->r && a->g == b->g && a->b == b->b && a->a == b->a);
}

void note_overlays(FigWriter& w, const std::vector<Action>& actions, std::uint32_t depth) {
    for (const auto& action : actions) {
        if (const auto* open = std::get_if<ActionOpenOverlay>(&action.v)) {
            auto [it, fresh] = w.overlays.try_emplace(open->dest,
                                                      FigOverlaySettings{open->position, open->close_on_outside, open->background});
            if (!fresh && (it->second.position != open->position || it->second.close_on_outside != open->close_on_outside ||
                           !same_background(it->second.background, open->background)))
                fig_warn(w, "overlays opened with different settings keep the first one's");
        } else if (const auto* cond = std::get_if<ActionConditional>(&action.v)) {
            if (!doc_action_blocks_entered(depth)) continue;
            for (const auto& block : cond->blocks) note_overlays(w, block.actions, depth + 1);
        }
    }
}

void give_layer_ids(FigWriter& w) {
    const Document& doc = w.document;
    std::vector<NodeId> stack(doc.pages.rbegin(), doc.pages.rend());
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* node = doc_nodes_get(doc.nodes, id);
        if (!node) continue;
        if (w.layer_ids.size() >= kFigMaxLayers) {
            fig_warn(w, "the document has more layers than a .fig file is read with; the rest were left out");
            return;
        }
        // A layer reached twice (a damaged tree) keeps its first id.
        if (!w.layer_ids.emplace(id, static_cast<std::uint32_t>(w.layer_ids.size() + 1)).second) continue;
        if (!fig_instance_has_main(doc, *node)) stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
        if (const auto* page = doc_kind_get<PageKind>(node->kind)) {
            for (std::size_t i = 0; i < page->flows.size(); ++i) {
                w.flow_starts.try_emplace(page->flows[i].start, i, page->flows[i].name);
                if (!page->flows[i].description.empty()) fig_warn(w, "flow descriptions were left out");
            }
        }
        if (const auto* comp = doc_kind_get<ComponentKind>(node->kind)) {
            for (const auto& [name, def] : comp->props) {
                const char* type = prop_type_name(def);
                if (!type) continue;
                auto key = std::pair{name, std::string(type)};
                if (!w.prop_def_ids.contains(key)) w.prop_def_ids.emplace(std::move(key), ++w.definition_counter);
            }
        }
        for (const auto& interaction : node->interactions()) note_overlays(w, interaction.actions, 0);
    }
}

void give_table_ids(FigWriter& w) {
    const Document& doc = w.document;
    std::uint32_t running = next_saturating(static_cast<std::uint32_t>(std::min<std::size_t>(w.layer_ids.size(), kSaturated)));
    const auto take = [&] {
        running = next_saturating(running);
        return running;
    };
    for (const auto& s : doc.styles.get())
        if (!w.style_ids.contains(s.id)) w.style_ids.emplace(s.id, take());
    const auto& vars = doc.variables.get();
    for (const auto& c : vars.collections)
        if (!w.collection_ids.contains(c.id)) w.collection_ids.emplace(c.id, take());
    for (const auto& v : vars.variables)
        if (w.collection_ids.contains(v.collection) && !w.variable_ids.contains(v.id)) w.variable_ids.emplace(v.id, take());
    for (const auto& c : vars.collections)
        for (const auto& m : c.modes) {
            auto key = std::pair{c.id, m.id};
            if (!w.mode_ids.contains(key)) w.mode_ids.emplace(std::move(key), ++w.definition_counter);
        }
}

void append_all(FigFields& to, FigFields from) {
    for (auto& e : from) to.push_back(std::move(e));
}

void write_canvas_fields(FigWriter& w, const Node& page_node, const PageKind& page, FigFields& f) {
    f.push_back({"type", KiwiValue::enumeration("CANVAS")});
    f.push_back({"name", KiwiValue::str(page_node.name)});
    append_all(f, fig_default_node_fields());
    f.push_back({"backgroundColor", fig_color_value(page.background)});
    f.push_back({"backgroundOpacity", KiwiValue::float32(fig_float(page.background.a))});
    f.push_back({"backgroundEnabled", KiwiValue::boolean(true)});
    fig_write_variable_modes(w, page_node, f);
    if (!page.guides.empty()) fig_warn(w, "ruler guides were left out");
    if (!(page.prototype == PrototypeSettings{})) fig_warn(w, "prototype device settings were left out");
}

}  // namespace

bool fig_instance_has_main(const Document& doc, const Node& node) {
    const auto* inst = doc_kind_get<InstanceKind>(node.kind);
    if (!inst) return false;
    const Node* main = doc_nodes_get(doc.nodes, inst->component);
    return main && doc_kind_is<ComponentKind>(main->kind);
}

namespace {

// A layer whose record was written, for its children to follow it.
struct WrittenLayer {
    const Node* node = nullptr;  // none when its children don't follow as its own
    std::uint32_t local = 0;
};

// The layer's own record after the records before it.
WrittenLayer write_layer_record(FigWriter& w, NodeId id, const KiwiValue& parent_guid, std::uint64_t sibling_index,
                                const Node* parent, std::uint64_t depth) {
    auto local = w.given().layer_ids.find(id);
    const Node* node = doc_nodes_get(w.document.nodes, id);
    if (local == w.given().layer_ids.end() || !node) return {};
    if (depth > kFigMaxNestedLayers) {
        fig_warn(w, "layers nested deeper than 256 levels were left out");
        return {};
    }
    const std::uint64_t marks = w.piece ? w.piece->marks : 0;
    FigFields& f = w.layer_fields;
    f.clear();
    f.push_back({"guid", fig_guid_value(1, local->second)});
    f.push_back({"phase", KiwiValue::enumeration("CREATED")});
    f.push_back({"parentIndex", kiwi_object("guid", KiwiValue(parent_guid), "position", KiwiValue::str(fig_position_string(sibling_index)))});
    bool children = true;
    if (const auto* page = doc_kind_get<PageKind>(node->kind))
        write_canvas_fields(w, *node, *page, f);
    else
        children = fig_write_node(w, *node, parent, f, false);
    w.node_changes.push_back(KiwiValue::object(FigFields(std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()))));
    f.clear();
    if (w.piece && w.piece->marks != marks) w.piece->marked.push_back(w.node_changes.size() - 1);
    return children ? WrittenLayer{node, local->second} : WrittenLayer{};
}

// ---- A large page's layers written in pieces side by side, merged in write order.

// Pages with fewer layers are written on one thread; a piece holds about this many or more.
constexpr std::size_t kPieceLayers = 1024;

// A layer of the page's plan: with its children below it, or (a layer too large for one piece) its
// own record, its children following as layers of their own.
struct PlannedLayer {
    NodeId id = 0;
    std::uint32_t parent_local = 0;
    std::uint64_t index = 0;
    const Node* parent = nullptr;
    std::uint64_t depth = 0;
    bool whole = true;
    std::size_t weight = 0;
};

std::uint32_t local_of(const FigWriter& w, NodeId id) {
    auto it = w.layer_ids.find(id);
    return it == w.layer_ids.end() ? 0 : it->second;
}

// Local ids follow the tree depth first, so a layer's descendants hold the ids from its own up to
// its next sibling's: its weight without a walk (a damaged tree only splits less evenly).
void plan_children(const FigWriter& w, const Node& node, std::uint32_t local, std::size_t end, std::uint64_t depth,
                   std::size_t budget, std::vector<PlannedLayer>& plan) {
    const auto& children = node.children;
    std::vector<std::uint32_t> begins(children.size() + 1, 0);
    begins[children.size()] = static_cast<std::uint32_t>(std::min<std::size_t>(end, kSaturated));
    for (std::size_t j = children.size(); j-- > 0;) {
        const std::uint32_t l = local_of(w, children[j]);
        begins[j] = l > local && l < begins[j + 1] ? l : begins[j + 1];
    }
    for (std::size_t j = 0; j < children.size(); ++j) {
        const std::size_t weight = begins[j + 1] - begins[j];
        const Node* child = doc_nodes_get(w.document.nodes, children[j]);
        const std::uint32_t child_local = local_of(w, children[j]);
        const bool split = weight > budget && child && child_local == begins[j] && depth + 1 <= kFigMaxNestedLayers &&
                           !child->children.empty() && !child->is<InstanceKind>();
        plan.push_back({children[j], local, j, &node, depth + 1, !split, split ? 1 : weight});
        if (split) plan_children(w, *child, child_local, begins[j + 1], depth + 1, budget, plan);
    }
}

struct PieceMaps {
    std::vector<std::uint32_t> blobs;   // by the piece's blob index
    std::vector<std::uint32_t> tracks;  // by the piece's track id past `base`
    std::uint32_t base = 0;
};

// Replays a piece's tables on the whole writer as one writer would have met them; false when the
// pieces can't give one writer's bytes (blobs past their total, track ids run out, tracks read that
// an earlier piece drew).
bool merge_tables(FigWriter& w, FigWriter& p, PieceMaps& maps) {
    const FigPieceLog& log = *p.piece;
    if (p.blob_total > kFigBlobTotalMax || p.definition_counter == kSaturated) return false;
    for (NodeId owner : log.grid_misses)
        if (w.grid_tracks.contains(owner)) return false;

    // Images: a key first looked up here and not before, its digest stored once.
    std::vector<char> key_new(log.image_keys.size(), 0);
    for (std::size_t j = 0; j < log.image_keys.size(); ++j) {
        const std::string& key = log.image_keys[j];
        if (w.image_digests.contains(key)) continue;
        key_new[j] = 1;
        const std::optional<std::string>& digest = p.image_digests.at(key);
        if (digest) {
            bool stored = false;
            for (const auto& [d, bytes] : w.images) stored = stored || d == *digest;
            if (!stored)
                for (const auto& image : p.images)
                    if (image.first == *digest) w.images.push_back(image);
        }
        w.image_digests.emplace(key, digest);
    }
    std::vector<std::int64_t> global(p.warnings.size(), -1);
    for (const FigPieceLog::Warning& e : log.warnings) {
        if (e.image_key != 0 && !key_new[e.image_key - 1]) continue;
        if (global[e.text] >= 0) {
            ++w.warning_counts[static_cast<std::size_t>(global[e.text])];
            continue;
        }
        fig_warn(w, p.warnings[e.text]);
        const auto at = std::find(w.warnings.begin(), w.warnings.end(), p.warnings[e.text]) - w.warnings.begin();
        global[e.text] = at;
    }

    // Blobs in the piece's order of registration, each one new to the whole writer taking its next index.
    std::vector<decltype(p.blobs)::iterator> ordered(p.blobs.size());
    for (auto it = p.blobs.begin(); it != p.blobs.end(); ++it) ordered[it->second] = it;
    maps.blobs.assign(ordered.size(), 0);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (auto it = w.blobs.find(ordered[i]->first); it != w.blobs.end()) {
            maps.blobs[i] = it->second;
            continue;
        }
        w.blob_total += ordered[i]->first.size();
        if (w.blob_total > kFigBlobTotalMax) return false;
        auto node = p.blobs.extract(ordered[i]);
        node.mapped() = static_cast<std::uint32_t>(w.blobs.size());
        maps.blobs[i] = node.mapped();
        w.blobs.insert(std::move(node));
    }

    // Grid tracks: an owner's first tracks in the piece keep the ids the whole writer holds for the
    // same counts; every other draw takes ids of its own.
    maps.tracks.assign(p.definition_counter - maps.base, 0);
    for (const FigPieceLog::GridDraw& d : log.grid_draws) {
        auto& entry = w.grid_tracks[d.owner];
        const bool same = entry.columns == d.columns && entry.rows == d.rows && entry.column_ids.size() == d.columns &&
                          entry.row_ids.size() == d.rows;
        if (!(d.first_access && same)) {
            entry.columns = d.columns;
            entry.rows = d.rows;
            entry.column_ids.clear();
            entry.row_ids.clear();
            for (std::uint32_t i = 0; i < d.columns + d.rows; ++i) {
                if (w.definition_counter == kSaturated) return false;
                (i < d.columns ? entry.column_ids : entry.row_ids).push_back(++w.definition_counter);
            }
        }
        for (std::uint32_t i = 0; i < d.columns + d.rows; ++i)
            maps.tracks[d.first - maps.base + i] = i < d.columns ? entry.column_ids[i] : entry.row_ids[i - d.columns];
    }
    return true;
}

bool is_track_guid(const KiwiValue& v) {
    if (!v.is(KiwiValue::Kind::Object)) return false;
    const auto e = v.entries();
    return e.size() == 2 && e[0].name == "sessionID" && e[1].name == "localID" && e[0].value.is(KiwiValue::Kind::Uint) &&
           e[0].value.as_uint() == 2;
}

// A piece's blob indices and track ids as the whole writer's.
void remap(KiwiValue& v, const PieceMaps& maps);

// The fields of a record that hold blob indices or track ids, as written or as an instance's copies
// of its main's: the walk skips the rest (paints, text, effects), most of a record.
void remap_record(KiwiValue& record, const PieceMaps& maps) {
    static constexpr std::string_view kHolders[] = {"fillGeometry", "strokeGeometry",   "vectorData",
                                                    "gridColumns",  "gridRows",         "gridColumnAnchor",
                                                    "gridRowAnchor", "symbolData",      "derivedSymbolData"};
    for (KiwiEntry& e : record.entries())
        if (std::find(std::begin(kHolders), std::end(kHolders), e.name) != std::end(kHolders)) remap(e.value, maps);
}

void remap(KiwiValue& v, const PieceMaps& maps) {
    if (v.is(KiwiValue::Kind::Array)) {
        for (KiwiValue& item : v.items()) remap(item, maps);
        return;
    }
    if (!v.is(KiwiValue::Kind::Object)) return;
    if (is_track_guid(v)) {
        KiwiValue& id = v.entries()[1].value;
        if (id.is(KiwiValue::Kind::Uint) && id.as_uint() > maps.base)
            id = KiwiValue::uint(maps.tracks[static_cast<std::size_t>(id.as_uint() - maps.base - 1)]);
        return;
    }
    for (KiwiEntry& e : v.entries()) {
        if ((e.name == "commandsBlob" || e.name == "vectorNetworkBlob") && e.value.is(KiwiValue::Kind::Uint))
            e.value = KiwiValue::uint(maps.blobs[static_cast<std::size_t>(e.value.as_uint())]);
        else
            remap(e.value, maps);
    }
}

void write_planned(FigWriter& w, const PlannedLayer& layer) {
    const KiwiValue parent_guid = fig_guid_value(1, layer.parent_local);
    if (layer.whole)
        fig_write_layer_tree(w, layer.id, parent_guid, layer.index, layer.parent, layer.depth);
    else
        write_layer_record(w, layer.id, parent_guid, layer.index, layer.parent, layer.depth);
}

// The page's layers below its record in pieces side by side: the first on the whole writer, each other
// on a writer of its own, merged in order. False when they can't give one writer's bytes.
bool write_page_layers(FigWriter& w, const Node& page, std::uint32_t local, std::size_t end) {
    const std::size_t total = end > local ? end - local - 1 : 0;
    const std::size_t threads = std::max<std::size_t>(1, parallel_loop_threads());
    const std::size_t budget = std::max(kPieceLayers, total / (4 * threads));
    std::vector<PlannedLayer> plan;
    plan_children(w, page, local, end, 0, budget, plan);
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // [begin, end) of the plan
    std::size_t weight = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (runs.empty() || weight >= budget) {
            runs.emplace_back(i, i);
            weight = 0;
        }
        runs.back().second = i + 1;
        weight += plan[i].weight;
    }
    const std::uint32_t base = w.definition_counter;
    std::vector<FigPieceLog> logs(runs.size());
    std::vector<std::unique_ptr<FigWriter>> writers(runs.size());
    for (std::size_t k = 1; k < runs.size(); ++k) writers[k] = std::make_unique<FigWriter>(w, logs[k]);
    parallel_for_pieces(
        runs.size(), 1,
        [&](std::size_t begin, std::size_t finish) {
            for (std::size_t k = begin; k < finish; ++k) {
                FigWriter& piece = k == 0 ? w : *writers[k];
                for (std::size_t i = runs[k].first; i < runs[k].second; ++i) write_planned(piece, plan[i]);
            }
        },
        "fig-export", LoopWait::own_pieces);
    std::vector<PieceMaps> maps(runs.size());
    for (std::size_t k = 1; k < runs.size(); ++k) {
        maps[k].base = base;
        if (!merge_tables(w, *writers[k], maps[k])) return false;
    }
    if (runs.size() > 1)
        parallel_for_pieces(
            runs.size() - 1, 1,
            [&](std::size_t begin, std::size_t finish) {
                for (std::size_t k = begin + 1; k < finish + 1; ++k)
                    for (std::size_t at : logs[k].marked) remap_record(writers[k]->node_changes[at], maps[k]);
            },
            "fig-export", LoopWait::own_pieces);
    for (std::size_t k = 1; k < runs.size(); ++k)
        for (KiwiValue& record : writers[k]->node_changes) w.node_changes.push_back(std::move(record));
    return true;
}

// Every page with its layers, a large page's side by side when allowed; false when a page's pieces
// couldn't give one writer's bytes.
bool write_pages(FigWriter& w, bool side_by_side) {
    const Document& doc = w.document;
    const KiwiValue root_guid = fig_guid_value(0, 0);
    // A page's layers hold the ids up to the next page's.
    std::vector<std::size_t> ends(doc.pages.size() + 1, w.layer_ids.size() + 1);
    for (std::size_t i = doc.pages.size(); i-- > 1;) {
        const std::uint32_t l = local_of(w, doc.pages[i]);
        ends[i - 1] = l != 0 && l < ends[i] ? l : ends[i];
    }
    const bool threads = parallel_loop_threads() > 1;
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
        const NodeId id = doc.pages[i];
        const std::uint32_t local = local_of(w, id);
        const Node* page = doc_nodes_get(doc.nodes, id);
        if (!side_by_side || !threads || !page || local == 0 || ends[i] <= local || ends[i] - local <= 2 * kPieceLayers) {
            fig_write_layer_tree(w, id, root_guid, i, nullptr, 0);
            continue;
        }
        if (write_layer_record(w, id, root_guid, i, nullptr, 0).node && !write_page_layers(w, *page, local, ends[i])) return false;
    }
    return true;
}

}  // namespace

void fig_write_layer_tree(FigWriter& w, NodeId id, const KiwiValue& parent_guid, std::uint64_t sibling_index,
                          const Node* parent, std::uint64_t depth) {
    const WrittenLayer written = write_layer_record(w, id, parent_guid, sibling_index, parent, depth);
    if (!written.node) return;
    const KiwiValue guid = fig_guid_value(1, written.local);
    for (std::size_t j = 0; j < written.node->children.size(); ++j)
        fig_write_layer_tree(w, written.node->children[j], guid, j, written.node, depth + 1);
}

KiwiValue fig_write_document(FigWriter& w) {
    give_layer_ids(w);
    give_table_ids(w);
    const Document& doc = w.document;
    FigFields d;
    d.push_back({"guid", fig_guid_value(0, 0)});
    d.push_back({"phase", KiwiValue::enumeration("CREATED")});
    d.push_back({"type", KiwiValue::enumeration("DOCUMENT")});
    d.push_back({"name", KiwiValue::str(doc.name)});
    append_all(d, fig_default_node_fields());
    d.push_back({"documentColorProfile",
                 KiwiValue::enumeration(doc.color_profile == ColorProfile::displayP3 ? "DISPLAY_P3" : "SRGB")});
    w.node_changes.push_back(KiwiValue::object(std::move(d)));
    // What the pages' write draws, as it stands before it: the one-thread write starts again from here
    // when pieces can't give its bytes.
    const auto warnings = w.warnings;
    const auto warning_counts = w.warning_counts;
    const auto counter = w.definition_counter;
    if (!write_pages(w, true)) {
        w.node_changes.resize(1);
        w.blobs.clear();
        w.blob_total = 0;
        w.images.clear();
        w.image_digests.clear();
        w.grid_tracks.clear();
        w.warnings = warnings;
        w.warning_counts = warning_counts;
        w.definition_counter = counter;
        write_pages(w, false);
    }
    if (!w.style_ids.empty() || !w.collection_ids.empty()) fig_write_internal_canvas(w);
    if (!doc.comments.get().empty()) fig_warn(w, "comments were left out");

    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> ordered;
    ordered.reserve(w.blobs.size());
    for (auto& [bytes, index] : w.blobs) ordered.emplace_back(index, bytes);
    w.blobs.clear();
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<KiwiValue> blobs;
    blobs.reserve(ordered.size());
    for (auto& [index, bytes] : ordered) {
        std::vector<KiwiEntry> blob;
        blob.push_back({"bytes", KiwiValue::bytes(std::move(bytes))});
        blobs.push_back(KiwiValue::object(std::move(blob)));
    }

    // Entries moved in one by one: a braced list would copy the whole node list.
    std::vector<KiwiEntry> root;
    root.reserve(4);
    root.push_back({"type", KiwiValue::enumeration("NODE_CHANGES")});
    root.push_back({"sessionID", KiwiValue::uint(0)});
    root.push_back({"nodeChanges", KiwiValue::array(std::move(w.node_changes))});
    root.push_back({"blobs", KiwiValue::array(std::move(blobs))});
    return KiwiValue::object(std::move(root));
}

}  // namespace zelto
