// The entry of the import mapping: index the records, order the children, build the pages with
// their flows, then the variables and the style definitions.
#include <algorithm>
#include <unordered_map>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>
#include <tbb/partitioner.h>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Variables and variable sets may carry a parent index too, yet they get no place in a child list.
// They keep their id, so the node table still holds them.
bool never_a_child(const FigRecordKeys& keys) {
    const auto type = fig_text(keys.type);
    return type && (*type == "VARIABLE" || *type == "VARIABLE_SET");
}

// What one record tells the index, read apart from the others.
struct RecordEntry {
    // Stays empty for a record that is not an object, has no readable guid or is marked REMOVED.
    // Building the node table passes over such entries.
    std::optional<std::string> id;
};

// A stretch's children in their records' order, in runs of one parent each, and its records that
// define component properties: the whole index takes them in the stretches' order, as one walk over
// the records would.
struct StretchChildren {
    // Neighbouring children that share a parent. The sizes of a stretch's runs add up to the
    // length of children, and take_children relies on that to cut the list apart.
    struct Run {
        std::string parent;
        std::size_t size = 0;
    };
    std::vector<FigChildEntry> children;
    std::vector<Run> runs;
    // Positions in the whole message, not within the stretch, so that index_records can use them
    // on record_keys directly.
    std::vector<std::size_t> with_prop_defs;
};

// A stretch of records' keys, entries and children. The first walk over the whole message, which lies
// far beyond the caches: a record's keys are read a few records ahead of its turn and its id records
// asked for then, its entries earlier.
void read_record_entries(std::span<const KiwiValue> records, std::size_t begin, FigRecordKeys* keys, RecordEntry* entries,
                         StretchChildren& out) {
    const std::size_t count = records.size();
    constexpr std::size_t kAhead = 4;
    const auto read_keys = [&](std::size_t at) {
        const FigRecordKeys& k = keys[at] = fig_record_keys(records[at]);
        if (k.guid) k.guid->prefetch_elements();
        if (k.parent_index) k.parent_index->prefetch_elements();
    };
    // Fills the window before the main loop: records 0 to 7 are asked for and keys 0 to 3 read.
    // Turn 0 then asks for record 8 and reads keys 4, so keys[i] is always filled before turn i.
    // With three records this part reads all the keys and the loop reads none.
    for (std::size_t j = 0; j < std::min(count, 2 * kAhead); ++j) records[j].prefetch_elements();
    for (std::size_t j = 0; j < std::min(count, kAhead); ++j) read_keys(j);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) records[i + 2 * kAhead].prefetch_elements();
        if (i + kAhead < count) read_keys(i + kAhead);
        if (!records[i].is(KiwiValue::Kind::Object)) continue;
        const FigRecordKeys& k = keys[i];
        RecordEntry& e = entries[i];
        e.id = fig_guid_id(k.guid);
        // Dropping the id and moving on keeps a removed record out of the node table, the child
        // lists and the property definitions alike.
        if (!e.id || fig_text(k.phase) == "REMOVED") {
            e.id.reset();
            continue;
        }
        const KiwiValue* parent_index = k.parent_index;
        if (parent_index && parent_index->is(KiwiValue::Kind::Object) && !never_a_child(k)) {
            if (auto parent = fig_guid_id(parent_index->find("guid"))) {
                // A new run opens only when the parent changes, so children of A, A, B, A give
                // runs of 2, 1 and 1. The comparison has to come before the parent's text is moved
                // away.
                if (out.runs.empty() || out.runs.back().parent != *parent) out.runs.push_back({std::move(*parent), 0});
                ++out.runs.back().size;
                // A missing position becomes empty text, which sorts ahead of the others. The id
                // is copied, as index_records later moves the entry's own into the table.
                out.children.push_back({std::string(fig_text(parent_index->find("position")).value_or(std::string_view())), *e.id});
            }
        }
        // Outside the parent check, so a record without a parent still has its definitions
        // collected.
        if (k.prop_defs && k.prop_defs->is(KiwiValue::Kind::Array)) out.with_prop_defs.push_back(begin + i);
    }
}

// Records read side by side in stretches of this many.
constexpr std::size_t kIndexStretch = 1024;

// The stretches' children appended to their parents' lists in the stretches' order, each list
// reserved once for all of its runs.
void take_children(FigRecordIndex& index, std::vector<StretchChildren>& stretches) {
    // One pointer for each run, in run order over all stretches; the two later passes step through
    // it with next in that same order. The pointers are kept while further parents are added, so
    // index.children must be a container that leaves its values in place as it grows.
    std::vector<std::vector<FigChildEntry>*> lists;
    std::vector<FigChildEntry>* list = nullptr;
    std::string_view list_of;
    for (auto& stretch : stretches) {
        for (auto& run : stretch.runs) {
            // A run that continues the previous one's parent, as happens where a long child list
            // crosses from one stretch into the next, skips the lookup. list_of views the key
            // inside the map, because run.parent may have been moved from.
            if (!list || list_of != run.parent) {
                const auto at = index.children.try_emplace(std::move(run.parent)).first;
                list = &at->second;
                list_of = at->first;
            }
            lists.push_back(list);
        }
    }
    // Sums the runs by list before anything is reserved: runs of A 2, B 1, A 1 ask for 3 places in
    // A's list and 1 in B's.
    std::unordered_map<std::vector<FigChildEntry>*, std::size_t> wanted;
    std::size_t next = 0;
    for (const auto& stretch : stretches)
        for (const auto& run : stretch.runs) wanted[lists[next++]] += run.size;
    for (const auto& [into, size] : wanted) into->reserve(into->size() + size);
    next = 0;
    for (auto& stretch : stretches) {
        auto from = stretch.children.begin();
        for (const auto& run : stretch.runs) {
            const auto to = from + static_cast<std::ptrdiff_t>(run.size);
            auto& into = *lists[next++];
            into.insert(into.end(), std::make_move_iterator(from), std::make_move_iterator(to));
            from = to;
        }
        // Gives back the emptied entries early. The rest of the stretch must stay, since
        // index_records still reads with_prop_defs.
        stretch.children = {};
    }
}

// Reads the records in parallel, then merges one stretch after another so that the result does not
// depend on thread timing. A message without a nodeChanges array leaves the index empty. The index
// keeps pointers into the message, which therefore has to outlive the context.
void index_records(FigMapContext& ctx, const KiwiValue& message) {
    const KiwiValue* list = fig_field(&message, "nodeChanges");
    if (!list || !list->is(KiwiValue::Kind::Array)) return;
    FigRecordIndex& index = ctx.records_index;
    index.records = list->items().data();
    const std::span<const KiwiValue> records = list->items();
    const std::size_t count = records.size();
    index.record_keys.resize(count);
    std::vector<RecordEntry> entries(count);
    // Rounded up, so 2500 records make three stretches of 1024, 1024 and 452.
    std::vector<StretchChildren> stretches((count + kIndexStretch - 1) / kIndexStretch);
    // No lock is needed: each stretch writes to its own slice of record_keys and entries and to
    // its own StretchChildren. All three are sized beforehand, so nothing is reallocated under a
    // running task.
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, stretches.size(), 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
            for (std::size_t s = range.begin(); s != range.end(); ++s) {
                const std::size_t begin = s * kIndexStretch, size = std::min(kIndexStretch, count - begin);
                read_record_entries(records.subspan(begin, size), begin, index.record_keys.data() + begin, entries.data() + begin,
                                    stretches[s]);
            }
        },
        tbb::simple_partitioner());
    take_children(index, stretches);
    for (const auto& stretch : stretches) {
        for (const std::size_t i : stretch.with_prop_defs) {
            // Only records whose definitions are an array were listed, so items() needs no further
            // check here.
            for (const KiwiValue& def : index.record_keys[i].prop_defs->items()) {
                if (!def.is(KiwiValue::Kind::Object)) continue;
                const auto def_id = fig_guid_id(def.find("id"));
                const auto name = fig_text(def.find("name"));
                const auto type = fig_text(def.find("type"));
                if (!def_id || !name || !type) continue;
                // The key shown to users of the index joins name and id: a definition Size with id
                // 4:2 is stored as Size#4:2. When an id is defined twice, the later one in record
                // order replaces the earlier.
                index.prop_defs[*def_id] = {std::string(*name) + "#" + *def_id, std::string(*type)};
            }
        }
    }
    // The records by id, sorted side by side, make the table in its order. Of records of one id the
    // last stands.
    std::vector<std::uint32_t> by_id;
    // Sorting record numbers leaves the entries where they are, so number i still leads to both
    // entries[i] and records[i].
    by_id.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].id) by_id.push_back(static_cast<std::uint32_t>(i));
    // parallel_sort is not stable, so equal ids are ordered by record number to put the latest one
    // last. Ids compare as text, which places 10:1 before 9:1.
    tbb::parallel_sort(by_id.begin(), by_id.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = entries[a].id->compare(*entries[b].id);
        return c != 0 ? c < 0 : a < b;
    });
    std::vector<FigNodeTable::Entry> table;
    table.reserve(by_id.size());
    for (std::size_t k = 0; k < by_id.size(); ++k) {
        const std::uint32_t i = by_id[k];
        // If records 3 and 7 share an id, 3 is skipped and 7 goes into the table. The id is moved
        // out only after this comparison, and the neighbour's is still whole at that point.
        if (k + 1 < by_id.size() && *entries[by_id[k + 1]].id == *entries[i].id) {
            index.repeated_ids = true;
            continue;
        }
        table.emplace_back(std::move(*entries[i].id), &records[i]);
    }
    index.nodes.assign_sorted(std::move(table));
}

// Positions are compared as text. The guid settles ties, which gives a fixed order and brings a
// child listed twice at one position side by side, where unique can drop the repeat.
bool child_before(const FigChildEntry& a, const FigChildEntry& b) {
    return a.position != b.position ? a.position < b.position : a.guid < b.guid;
}

void order_children(FigMapContext& ctx) {
    for (auto& [parent, list] : ctx.records_index.children) {
        // A file mostly lists a parent's children in their order already.
        if (!std::is_sorted(list.begin(), list.end(), child_before)) std::stable_sort(list.begin(), list.end(), child_before);
        list.erase(std::unique(list.begin(), list.end(),
                               [](const FigChildEntry& a, const FigChildEntry& b) { return a.guid == b.guid; }),
                   list.end());
    }
}

// Vector data refers to blobs by number, so each list item takes one place here, whatever it
// holds.
void collect_blobs(FigMapContext& ctx, const KiwiValue& message) {
    const KiwiValue* list = fig_field(&message, "blobs");
    if (!list || !list->is(KiwiValue::Kind::Array)) return;
    ctx.records_index.blobs.reserve(list->items().size());
    for (const KiwiValue& blob : list->items()) {
        const KiwiValue* bytes = blob.is(KiwiValue::Kind::Object) ? blob.find("bytes") : nullptr;
        if (bytes && bytes->is(KiwiValue::Kind::Bytes)) {
            ctx.records_index.blobs.emplace_back(bytes->as_bytes());
        } else {
            // An empty placeholder for an item without bytes; skipping it would shift the number
            // of every later blob.
            ctx.records_index.blobs.emplace_back();
        }
    }
}

// A prototype starting point found on a layer of a page. The position serves only to sort; point
// is the finished object in the tree.
struct Flow {
    std::string position;
    FlatRef point;
};

// Gives nothing for a record that is not a page, with a warning, and nothing for an internal page,
// without one. The caller then leaves it out of the children.
std::optional<FlatRef> build_page(FigMapContext& ctx, const std::string& id) {
    const auto found = ctx.index().nodes.find(id);
    if (found == ctx.index().nodes.end()) return std::nullopt;
    const KiwiValue* record = found->second;
    if (!fig_has_fields(record) || fig_text(record->find("type")) != "CANVAS") {
        fig_warn(ctx, "document children other than pages were skipped");
        return std::nullopt;
    }
    if (fig_flag(record->find("internalOnly"))) return std::nullopt;
    // The shared field helpers take a stack of records; for a page that stack is the page's record
    // alone.
    const KiwiValue* const chain[] = {record};
    FlatJson& t = ctx.tree;
    const FigOut page = fig_new_object(t);
    page.put("id", id);
    page.put("type", "CANVAS");
    fig_copy_text_field(page, chain, "name", "name");
    if (const KiwiValue* bg = record->find("backgroundColor")) page.put("backgroundColor", fig_map_color(t, bg));
    if (const KiwiValue* bg = record->find("prototypeBackgroundColor")) {
        page.put("prototypeBackgrounds", fig_array(t, fig_map_color(t, bg)));
    }
    std::vector<Flow> flows;
    const auto& layers = fig_children_of(ctx, id);
    const FigOut children = fig_new_array(t);
    const auto mapped = fig_map_page_layers(ctx, layers);
    // mapped runs parallel to layers, so mapped[i] belongs to layers[i]. The layer and its
    // starting point are tested separately, as either may be absent.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (mapped[i].layer) children.push(*mapped[i].layer);
        if (const KiwiValue* start = mapped[i].starting_point) {
            const auto name = fig_text(fig_field(start, "name"));
            flows.push_back({std::string(fig_text(fig_field(start, "position")).value_or(std::string_view())),
                             fig_object(t, "nodeId", layers[i].guid, "name",
                                        name && !name->empty() ? *name : std::string_view("Flow"))});
        }
    }
    // The key is left out when the page has no flows. A stable sort keeps flows with equal
    // positions in layer order.
    if (!flows.empty()) {
        std::stable_sort(flows.begin(), flows.end(), [](const Flow& a, const Flow& b) { return a.position < b.position; });
        const FigOut points = page.array("flowStartingPoints");
        for (const auto& f : flows) points.push(f.point);
    }
    page.put("children", children);
    fig_map_bound_variables(ctx, page, chain);
    return page.ref();
}

// Takes the pages from the children of the first DOCUMENT record. Without such a record it falls
// back to the id 0:0 and gathers the CANVAS records from the whole table, in id order rather than
// by position.
FlatRef build_document(FigMapContext& ctx) {
    std::string doc_id = "0:0";
    std::vector<std::string> candidates;
    bool has_document = false;
    for (const auto& [id, record] : ctx.index().nodes) {
        if (fig_text(fig_keys_of(ctx, *record).type) == "DOCUMENT") {
            doc_id = id;
            has_document = true;
            break;
        }
    }
    if (has_document) {
        for (const auto& c : fig_children_of(ctx, doc_id)) candidates.push_back(c.guid);
    } else {
        for (const auto& [id, record] : ctx.index().nodes) {
            if (fig_text(fig_keys_of(ctx, *record).type) == "CANVAS") candidates.push_back(id);
        }
    }
    const FigOut pages = fig_new_array(ctx.tree);
    for (const auto& id : candidates) {
        if (auto page = build_page(ctx, id)) pages.push(*page);
    }
    // Only a warning: the document is still returned, with an empty list of children.
    if (pages.empty()) fig_warn(ctx, "the file has no pages");
    return fig_object(ctx.tree, "id", doc_id, "type", "DOCUMENT", "children", pages);
}

// An absent type equals none of the texts, so a record without a style type is not a style.
bool is_style_type(std::optional<std::string_view> t) {
    return t == "FILL" || t == "TEXT" || t == "EFFECT" || t == "GRID";
}

// Runs after the pages are mapped, because it makes the context forget which records were already
// produced and maps the style records afresh.
void build_style_definitions(FigMapContext& ctx, FigOut out) {
    struct StyleRecord {
        // Views into the message and the node table, both of which outlast this function.
        std::string_view position;
        std::string_view id;
        const KiwiValue* record;
    };
    std::vector<StyleRecord> styles;
    const auto live_style = [&](const FigNodeTable::Entry& e) {
        if (!fig_has_fields(e.second)) return false;
        const FigRecordKeys keys = fig_keys_of(ctx, *e.second);
        return !fig_flag(keys.soft_deleted) && !fig_flag(keys.soft_deleted_style) && is_style_type(fig_text(keys.style_type));
    };
    for (const FigNodeTable::Entry* e : fig_nodes_where(ctx, live_style))
        styles.push_back({fig_text(e->second->find("sortPosition")).value_or(std::string_view()), e->first, e->second});
    // Styles without a sort position come first, and the id decides between equal positions.
    std::stable_sort(styles.begin(), styles.end(), [](const StyleRecord& a, const StyleRecord& b) {
        return a.position != b.position ? a.position < b.position : a.id < b.id;
    });
    // Style records are trees of their own: a layer of the pages may stand as a style as well.
    fig_forget_produced(ctx);
    FlatJson& t = ctx.tree;
    const FigOut definitions = fig_new_array(t);
    for (const auto& s : styles) {
        // An empty result ends the loop instead of skipping one style; the definitions made so far
        // are still written.
        auto node = map_fig_node(ctx, s.id, nullptr, FigAffine{}, {}, 0);
        if (!node) break;
        // The older field is consulted only when styleDescription is absent. If that is present
        // but is not text, the description comes out empty.
        const KiwiValue* description = s.record->find("styleDescription");
        if (!description) description = s.record->find("description");
        // styleType is dereferenced unchecked because live_style has let through only records with
        // one of the known style types.
        definitions.push(fig_object(t, "id", s.id, "name", fig_text(s.record->find("name")).value_or("Style"),
                                    "description", fig_text(description).value_or(""),
                                    "styleType", *fig_text(s.record->find("styleType")), "node", *node));
    }
    if (!definitions.empty()) out.put("styleDefinitions", definitions);
}

}  // namespace

// The steps depend on their order: the index must be complete before children are sorted, and
// children and blobs must be ready before any layer is mapped.
FigMapped map_fig_message_limited(const KiwiValue& message, std::string_view name, const FigLimits& limits) {
    FigMapContext ctx;
    ctx.limits = limits;
    index_records(ctx, message);
    order_children(ctx);
    collect_blobs(ctx, message);

    FlatJson& t = ctx.tree;
    const FigOut out = fig_new_object(t);
    out.put("name", name);
    // Comes before the styles, components and component sets are written out, since mapping the
    // layers is what collects them in the context.
    out.put("document", build_document(ctx));
    // What the style definitions' own trees record afterwards stays out of the file.
    if (!ctx.styles.empty()) out.put("styles", fig_keyed_object(t, ctx.styles));
    if (!ctx.components.empty()) out.put("components", fig_keyed_object(t, ctx.components));
    if (!ctx.component_sets.empty()) out.put("componentSets", fig_keyed_object(t, ctx.component_sets));
    ctx.styles.clear();
    ctx.components.clear();
    ctx.component_sets.clear();
    if (auto meta = fig_map_variables(ctx)) out.put("meta", *meta);
    build_style_definitions(ctx, out);
    // Braced values are evaluated left to right, so the tree is handed over before out.ref() is
    // called; ref() must not need the tree's contents.
    return {std::move(ctx.tree), out.ref(), fig_counted_warnings(ctx), std::move(ctx.networks),
            std::move(ctx.geometries), std::move(ctx.import_records)};
}

FigMapped map_fig_message(const KiwiValue& message, std::string_view name) {
    return map_fig_message_limited(message, name, FigLimits{});
}

}  // namespace zelto
