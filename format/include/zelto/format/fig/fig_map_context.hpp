#pragma once
// The state of one mapping run and the rules by which every mapper reads the decoded message: the
// first field of a name decides, a text is a Str or an enum name, a number is a bool, int, uint or
// float taken as f64 (not finite counts as absent), and a layer's property is read from its layer
// stack, last record first.
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zelto/document/vector_network.hpp"
#include "zelto/format/mapped_geometry.hpp"
#include "zelto/format/fig/fig_map_tree.hpp"
#include "zelto/format/fig/kiwi_value.hpp"
#include "zelto/format/fig/fig_layer_limit.hpp"
#include "zelto/format/rest/rest_paint_record.hpp"

namespace zelto {

// The deciding field of each name among a layer's records, tabled once: a layer is asked for over a
// hundred names, most of which its records lack, and each such question walked every entry.
class FigFieldIndex {
public:
    explicit FigFieldIndex(std::span<const KiwiValue* const> records);
    // The field of the last record that has one of the name (its first of them), or none.
    const KiwiValue* find(std::string_view name) const noexcept;

private:
    struct Slot {
        std::string_view name;
        const KiwiValue* value = nullptr;
    };
    std::vector<Slot> slots_;
};

// The records that stand for one layer, least specific first (the node, then its overrides).
// Also called the record chain. It may carry the table of its fields, which the layer's own walk
// keeps while it maps the layer and its children.
class FigLayerStack {
public:
    FigLayerStack() noexcept = default;
    template <class Records>
        requires std::constructible_from<std::span<const KiwiValue* const>, const Records&>
    FigLayerStack(const Records& records) noexcept : records_(records) {}
    FigLayerStack(std::span<const KiwiValue* const> records, const FigFieldIndex* index) noexcept
        : records_(records), index_(index) {}

    auto begin() const noexcept { return records_.begin(); }
    auto end() const noexcept { return records_.end(); }
    auto rbegin() const noexcept { return records_.rbegin(); }
    auto rend() const noexcept { return records_.rend(); }
    std::size_t size() const noexcept { return records_.size(); }
    bool empty() const noexcept { return records_.empty(); }
    const KiwiValue* operator[](std::size_t i) const noexcept { return records_[i]; }
    const KiwiValue* front() const noexcept { return records_.front(); }
    const KiwiValue* back() const noexcept { return records_.back(); }
    const FigFieldIndex* index() const noexcept { return index_; }

private:
    std::span<const KiwiValue* const> records_;
    const FigFieldIndex* index_ = nullptr;
};

struct FigChildEntry {
    std::string position;
    std::string guid;
};

inline constexpr std::uint64_t kFigMaxDepth = 256;
// Every call of the node walk counts, produced or not: records that never become layers (under a
// component instanced many times) would otherwise cost unbounded time.
inline constexpr std::uint64_t kFigMaxVisits = 10 * kFigMaxLayers;
inline constexpr std::size_t kFigMaxWarnings = 200;
// Path commands, network records and override entries written, over the whole import.
inline constexpr std::uint64_t kFigOutputBudget = 50'000'000;

struct FigLimits {
    std::uint64_t depth = kFigMaxDepth;
    std::uint64_t layers = kFigMaxLayers;
    std::uint64_t visits = kFigMaxVisits;
    std::uint64_t output = kFigOutputBudget;
    // Records in the message from which a page's layers are mapped side by side.
    std::uint64_t side_by_side_records = 4096;
};

// A path blob decoded once per run, however many layers refer to it.
struct FigPath {
    std::shared_ptr<const BezPath> path;
    std::uint64_t commands = 0;
    bool damaged = false;
};

// A vector network blob decoded once per run.
struct FigNetwork {
    struct Vertex {
        double x = 0, y = 0;
        std::uint32_t style = 0;
    };
    struct Segment {
        std::uint64_t a = 0, b = 0;
        double ta_x = 0, ta_y = 0, tb_x = 0, tb_y = 0;
    };
    struct Region {
        std::vector<std::vector<std::uint64_t>> loops;
        std::uint32_t style = 0;
        bool non_zero = false;
    };
    std::vector<Vertex> vertices;
    std::vector<Segment> segments;
    std::vector<Region> regions;
    bool damaged = false;
};

// Hashes texts and views alike, so a warning is looked up without building its text.
struct FigTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view t) const noexcept { return std::hash<std::string_view>{}(t); }
};

// The fields of a node record that the passes over every record ask for, read in one walk of its
// entries: most records lack most of them, and each absent one asked for walked them all.
struct FigRecordKeys {
    const KiwiValue* guid = nullptr;
    const KiwiValue* phase = nullptr;
    const KiwiValue* type = nullptr;
    const KiwiValue* parent_index = nullptr;
    const KiwiValue* prop_defs = nullptr;         // componentPropDefs
    const KiwiValue* soft_deleted = nullptr;      // isSoftDeleted
    const KiwiValue* soft_deleted_style = nullptr;  // isSoftDeletedStyle
    const KiwiValue* style_type = nullptr;
};
// Each the record's first field of its name, as `find` gives.
FigRecordKeys fig_record_keys(const KiwiValue& record) noexcept;

// What the message's records say, written while they are indexed and only read afterwards: the
// workers that map one run's layers side by side read their run's.
// The node records by id in id order, as one sorted list: built at once from the records sorted side
// by side, walked in order without a node per record, and searched by halves.
class FigNodeTable {
public:
    using Entry = std::pair<std::string, const KiwiValue*>;
    using const_iterator = std::vector<Entry>::const_iterator;

    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }
    std::size_t size() const noexcept { return entries_.size(); }
    const_iterator find(std::string_view id) const noexcept {
        const auto at = lower(id);
        return at != entries_.end() && at->first == id ? at : entries_.end();
    }
    bool contains(std::string_view id) const noexcept { return find(id) != end(); }
    // The record of an id, placed in its order when absent (one record at a time, as tests give them).
    const KiwiValue*& operator[](std::string_view id) {
        const auto at = entries_.begin() + (lower(id) - entries_.cbegin());
        if (at != entries_.end() && at->first == id) return at->second;
        return entries_.insert(at, Entry{std::string(id), nullptr})->second;
    }
    // Entries already in id order, each id once.
    void assign_sorted(std::vector<Entry> entries) noexcept { entries_ = std::move(entries); }
    std::span<const Entry> entries() const noexcept { return entries_; }

private:
    const_iterator lower(std::string_view id) const noexcept {
        std::size_t low = 0, high = entries_.size();
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (std::string_view(entries_[mid].first) < id) low = mid + 1;
            else high = mid;
        }
        return entries_.begin() + static_cast<std::ptrdiff_t>(low);
    }
    std::vector<Entry> entries_;
};

struct FigRecordIndex {
    std::vector<std::span<const std::uint8_t>> blobs;
    FigNodeTable nodes;  // nodes_by_guid
    // The keys of the message's node records by their place in its list, which starts at `records`.
    const KiwiValue* records = nullptr;
    std::vector<FigRecordKeys> record_keys;
    std::map<std::string, std::vector<FigChildEntry>, std::less<>> children;     // children_by_parent
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> prop_defs;  // property_defs
    // Two records of one id: a layer may then be listed under two parents, which only a walk in
    // order tells apart.
    bool repeated_ids = false;
};

// The tree nodes that hold a place in one of the side lists, so a worker's tree merged into the
// run's has them renumbered.
struct FigPlaces {
    std::vector<FlatRef> paint_lists, effect_lists, networks, geometries;
};

// What the pieces of a page mapped side by side spend together.
struct FigSharedSpending;

// Also called the import state: one per run, dropped when the run returns. It refers to records and
// blobs of the decoded message, which outlives it.
struct FigMapContext {
    FigRecordIndex records_index;
    // A worker's context reads its run's index instead of its own.
    const FigRecordIndex* shared_index = nullptr;
    const FigRecordIndex& index() const noexcept { return shared_index ? *shared_index : records_index; }
    // A piece's context tells its run's pieces what it spent, and stops once they spent what the run
    // had left: each piece may spend all of it alone, so unchecked they could spend it many times over.
    FigSharedSpending* shared_spending = nullptr;
    std::uint64_t visits_told = 0, layers_told = 0;

    std::vector<std::string> warnings;
    // The mapped tree; every value below is a node of it.
    FlatJson tree;
    FigKeyed styles;
    FigKeyed components;
    FigKeyed component_sets;
    std::uint64_t mapped_count = 0;  // layer_count

    FigLimits limits;
    std::uint64_t visits = 0;
    std::uint64_t output_spent = 0;
    // Which of the index's records were produced as layers outside instances, by their place in its
    // table, so one record listed under two parents is produced once: 0 for none, else the mark of the
    // context that produced it. The pieces of a page mark their run's, each with a mark of its own.
    std::vector<std::uint32_t> produced;
    std::vector<std::uint32_t>* shared_produced = nullptr;
    std::uint32_t produced_mark = 1;
    // The run's next mark for a piece.
    std::uint32_t next_piece_mark = 2;
    // Each warning's place in `warnings`, and how many times each was met.
    std::unordered_map<std::string, std::size_t, FigTextHash, std::equal_to<>> warning_set;
    std::vector<std::uint64_t> warning_counts;
    // Whether each warning's first report counted (a merged worker's first report adds to the run's).
    std::vector<bool> warning_first_counted;
    std::unordered_map<std::uint64_t, FigPath> path_cache;
    std::unordered_map<std::uint64_t, FigNetwork> network_cache;
    // The vector networks and outlines mapped, each named in its layer by its place here.
    std::vector<VectorNetwork> networks;
    std::vector<MappedGeometry> geometries;
    // The layers' paint lists read as the import's records, each named in its layer by its place.
    RestMappedRecords import_records;
    FigPlaces places;
};

// The warning once per text, in order of first report, counted each time; past 200 distinct texts one
// closing note stands for the rest. Also called fig_map_warn.
void fig_warn(FigMapContext& ctx, std::string_view text);
// A note of a limit met, listed once and never counted: what it stands for isn't a number of things.
void fig_warn_once(FigMapContext& ctx, std::string_view text);
// Whether every warning a context met is in its list (none fell under the closing note).
bool fig_warnings_complete(const FigMapContext& ctx) noexcept;
// A complete list of warnings met after those of `into`, added as if `into` had met them in turn.
void fig_merge_warnings(FigMapContext& into, const FigMapContext& from);
// The warnings as the mapping reports them: a repeated kind with its count.
std::vector<std::string> fig_counted_warnings(const FigMapContext& ctx);
// A text of the file as it goes into a warning: control characters dropped.
std::string fig_warn_placeholder(std::string_view text);
// A place in a side list, written under the key and noted in `places`.
void fig_put_place(FigOut node, std::vector<FlatRef>& places, std::string_view key, std::uint64_t at);
// Marks a record of the index (by its table entry) produced; false when it was already. A piece that
// meets a record another piece of its page produced tells its run, which then walks the page in turn.
bool fig_mark_produced(FigMapContext& ctx, FigNodeTable::const_iterator record);
// No record is produced any more.
void fig_forget_produced(FigMapContext& ctx);
// A piece tells its visits and layers so far, every so many visits; false once the pieces together
// spent what their run had left (the piece's limits are then spent too).
bool fig_piece_tells_visits(FigMapContext& ctx);
inline constexpr std::uint64_t kFigPieceTells = 64;
// A piece tells n more units of output; false once the pieces together spent what their run had left.
bool fig_piece_tells_output(FigMapContext& ctx, std::uint64_t n);
// Takes n units of the output budget; false (and the warning) once it is spent.
bool fig_spend_output(FigMapContext& ctx, std::uint64_t n);

// Reading rules.
const KiwiValue* fig_field(const KiwiValue* v, std::string_view name) noexcept;
std::optional<std::string_view> fig_text(const KiwiValue* v) noexcept;
std::optional<double> fig_number(const KiwiValue* v) noexcept;
bool fig_flag(const KiwiValue* v) noexcept;
// A record with at least one field.
bool fig_has_fields(const KiwiValue* v) noexcept;
inline std::optional<std::string_view> fig_text_field(const KiwiValue* v, std::string_view name) noexcept {
    return fig_text(fig_field(v, name));
}

// A number as an unsigned 64-bit integer: fraction dropped, below 0 gives 0, 2^64 and above the largest.
std::uint64_t fig_saturate_u64(double d) noexcept;
// A number value so converted (ids, blob indexes); none when it isn't a finite number.
std::optional<std::uint64_t> fig_u64(const KiwiValue* v) noexcept;

// "{sessionID}:{localID}" of an id record, each saturated to an unsigned 64-bit integer.
std::optional<std::string> fig_guid_id(const KiwiValue* v);
inline constexpr std::string_view kFigNullGuid = "4294967295:4294967295";
// The id of a reference record's `guid`; the null GUID names nothing.
std::optional<std::string> fig_ref_guid_id(const KiwiValue* v);

// Layered lookup: the field of the last record in the stack that has it, or none.
const KiwiValue* fig_layer_field(FigLayerStack stack, std::string_view name) noexcept;
std::optional<std::string_view> fig_layer_text(FigLayerStack stack, std::string_view name) noexcept;
std::optional<bool> fig_layer_flag(FigLayerStack stack, std::string_view name) noexcept;
inline const KiwiValue* fig_layer_arc_data(FigLayerStack stack) noexcept { return fig_layer_field(stack, "arcData"); }
// Writes the deciding field's text under the key; a field of another kind writes nothing.
// Also called fig_copy_text.
void fig_copy_text_field(FigOut object, FigLayerStack stack, std::string_view field, std::string_view key);
// The characters of the nearest `textData`, when they are not blank.
std::optional<std::string> fig_nearest_characters(FigLayerStack stack);
// The characters of a record's `textValue`, an empty text included. Also called fig_assigned_text.
std::optional<std::string> fig_text_value_characters(const KiwiValue* v);

// The children of a parent in their sorted order; empty when it has none. Also called fig_child_guids.
const std::vector<FigChildEntry>& fig_children_of(const FigMapContext& ctx, std::string_view parent);

// A record's keys: from the table when it is one of the message's records, else read from it.
FigRecordKeys fig_keys_of(const FigMapContext& ctx, const KiwiValue& record) noexcept;

struct FigTypedNode {
    std::string_view key;
    std::string_view id;
    const KiwiValue* record;
};
// The index's records that pass `keep`, in id order. The table is asked in stretches side by side:
// `keep` only reads.
std::vector<const FigNodeTable::Entry*> fig_nodes_where(const FigMapContext& ctx,
                                                        const std::function<bool(const FigNodeTable::Entry&)>& keep);
// Every live record of a type, by its order field's text (or that field's `position`) then by id.
std::vector<FigTypedNode> fig_nodes_of_type(const FigMapContext& ctx, std::string_view type,
                                            std::string_view order_field);

}  // namespace zelto
