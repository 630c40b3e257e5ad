// The reading rules every mapper shares, and the warning list.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "zelto/base/parallel_loop.hpp"
#include "zelto/codec/json_reader.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/format/fig/fig_map_context.hpp"
#include "zelto/format/flat_json.hpp"
#include "zelto/format/rest/import_warnings.hpp"

namespace zelto {

namespace {

// Split in two because a hex escape takes every hex digit after it: in one literal, the "a" of
// "and" would be read as part of \xA6.
constexpr std::string_view kWarningsLeftOut = "\xE2\x80\xA6" "and more warnings were left out";
constexpr std::string_view kOutputSpent = "the file is too large to import completely; the rest was skipped";

}  // namespace

// Drops the fraction and clamps at both ends: 3.9 gives 3, -2 gives 0, 1e30 gives the largest
// value. Casting a double outside the range of the integer type is undefined, so both ends are
// settled before the cast.
std::uint64_t fig_saturate_u64(double d) noexcept {
    // Negated rather than d <= 0 so that NaN, which fails every comparison, gives 0 too.
    if (!(d > 0)) return 0;
    // The bound is 2^64, which a double holds exactly; the largest uint64 itself has no exact
    // double.
    if (d >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(d);
}

// Reads through a double, so true gives 1, a negative number gives 0, and whole numbers are exact
// up to 2^53. Nullopt means there was no finite number, which is not the same as 0.
std::optional<std::uint64_t> fig_u64(const KiwiValue* v) noexcept {
    const auto d = fig_number(v);
    if (!d) return std::nullopt;
    return fig_saturate_u64(*d);
}

namespace {

// warnings, warning_counts and warning_first_counted run in parallel, and warning_set maps a text
// to its place in them, so an entry must be added to all four together. The first report counts 1
// either way; counted decides whether a repeat raises that, and is kept so that a merge can replay
// the first report as it was made.
void fig_map_add_warning(FigMapContext& ctx, std::string_view text, bool counted) {
    if (const auto it = ctx.warning_set.find(text); it != ctx.warning_set.end()) {
        // The closing note stands for kinds, not for a count of them.
        if (counted && text != kWarningsLeftOut) ++ctx.warning_counts[it->second];
        return;
    }
    // Only new texts are turned away here; those already listed were counted above. The closing
    // note goes in once, since its second emplace fails, so the list can hold kFigMaxWarnings + 1
    // entries.
    if (ctx.warnings.size() >= kFigMaxWarnings) {
        if (ctx.warning_set.emplace(kWarningsLeftOut, ctx.warnings.size()).second) {
            ctx.warnings.emplace_back(kWarningsLeftOut);
            ctx.warning_counts.push_back(1);
            ctx.warning_first_counted.push_back(false);
        }
        return;
    }
    // The set goes first: the list's size before the push is the place the text will have.
    ctx.warning_set.emplace(text, ctx.warnings.size());
    ctx.warnings.emplace_back(text);
    ctx.warning_counts.push_back(1);
    ctx.warning_first_counted.push_back(counted);
}

}  // namespace

void fig_warn(FigMapContext& ctx, std::string_view text) { fig_map_add_warning(ctx, text, true); }
void fig_warn_once(FigMapContext& ctx, std::string_view text) { fig_map_add_warning(ctx, text, false); }

// False as soon as the list is full, even if nothing has been turned away yet. pieces_fit relies
// on this to give up pieces whose list may lack something.
bool fig_warnings_complete(const FigMapContext& ctx) noexcept { return ctx.warnings.size() < kFigMaxWarnings; }

// The merged list reads as if from's reports had been made on into, after its own. With 2 in into
// and 3 in from, a counted first report gives 2 + 1 + 2 = 5; an uncounted one gives 2 + 2 = 4.
void fig_merge_warnings(FigMapContext& into, const FigMapContext& from) {
    for (std::size_t i = 0; i < from.warnings.size(); ++i) {
        const std::string& text = from.warnings[i];
        // Its first report as it came, then the others, each of which counted.
        fig_map_add_warning(into, text, from.warning_first_counted[i]);
        // The text is absent when into's list was already full, and its count is then dropped.
        // Counts start at 1, so the subtraction can't go below zero.
        if (const auto it = into.warning_set.find(text); it != into.warning_set.end() && text != kWarningsLeftOut)
            into.warning_counts[it->second] += from.warning_counts[i] - 1;
    }
}

// Writes a place in a side list and remembers the node that holds it. renumber_piece shifts just
// the remembered nodes, so place 2 of a piece whose list starts at 10 becomes 12; a place written
// any other way would keep the piece's own numbering. places must be the vector that belongs to
// the same side list.
void fig_put_place(FigOut node, std::vector<FlatRef>& places, std::string_view key, std::uint64_t at) {
    const FlatRef value = node.tree().unsigned_integer(at);
    places.push_back(value);
    node.put(key, value);
}

// Counts join the texts only here, since the bare text is the key by which repeats are found and
// merged.
std::vector<std::string> fig_counted_warnings(const FigMapContext& ctx) {
    std::vector<std::string> out;
    out.reserve(ctx.warnings.size());
    for (std::size_t i = 0; i < ctx.warnings.size(); ++i) out.push_back(counted_warning(ctx.warnings[i], ctx.warning_counts[i]));
    return out;
}

std::string fig_warn_placeholder(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are kept, and UTF-8 text stays whole.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

// Call before producing the output and produce nothing on false. With a limit of 100 and 90 spent,
// 10 more is granted and 11 is refused.
bool fig_spend_output(FigMapContext& ctx, std::uint64_t n) {
    // Compares with what is left instead of adding, so a huge n can't wrap around; the first test
    // keeps that subtraction from going below zero.
    if (ctx.output_spent > ctx.limits.output || n > ctx.limits.output - ctx.output_spent) {
        // One past the limit makes every later call fail, even for n = 0, and makes pieces_fit see
        // a piece that ran out.
        ctx.output_spent = ctx.limits.output + 1;
        fig_warn_once(ctx, kOutputSpent);
        return false;
    }
    // A piece also reports to the total it shares with the others. A refusal there has already set
    // this context's limits to 0, so the next line leaves output_spent at 1, still over the limit.
    if (ctx.shared_spending && !fig_piece_tells_output(ctx, n)) {
        ctx.output_spent = ctx.limits.output + 1;
        fig_warn_once(ctx, kOutputSpent);
        return false;
    }
    ctx.output_spent += n;
    return true;
}

const KiwiValue* fig_field(const KiwiValue* v, std::string_view name) noexcept {
    return v ? v->find(name) : nullptr;
}

// Accepts a string or an enum's name, so callers needn't know which form a field came in. The
// result is a view; callers that keep the text copy it, as fig_nearest_characters does.
std::optional<std::string_view> fig_text(const KiwiValue* v) noexcept {
    if (!v) return std::nullopt;
    if (v->is(KiwiValue::Kind::Str)) return std::string_view(v->as_str());
    if (v->is(KiwiValue::Kind::Enum)) return v->enum_name();
    return std::nullopt;
}

std::optional<double> fig_number(const KiwiValue* v) noexcept {
    if (!v) return std::nullopt;
    double d = 0;
    switch (v->kind()) {
        case KiwiValue::Kind::Bool: d = v->as_bool() ? 1.0 : 0.0; break;
        case KiwiValue::Kind::Int: d = static_cast<double>(v->as_int()); break;
        case KiwiValue::Kind::Uint: d = static_cast<double>(v->as_uint()); break;
        case KiwiValue::Kind::Float: d = static_cast<double>(v->as_float()); break;
        default: return std::nullopt;
    }
    // An infinite or NaN float reads as if the field were missing, so callers get finite numbers
    // only.
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Strictly a Bool: a number 1 is not a set flag. Missing and false look alike here; fig_layer_flag
// tells them apart.
bool fig_flag(const KiwiValue* v) noexcept { return v && v->is(KiwiValue::Kind::Bool) && v->as_bool(); }

bool fig_has_fields(const KiwiValue* v) noexcept {
    return v && v->is(KiwiValue::Kind::Object) && !v->entries().empty();
}

// Joins the two numbers in decimal: sessionID 12 and localID 345 give "12:345". Without either
// number there is no id.
std::optional<std::string> fig_guid_id(const KiwiValue* v) {
    if (!v || !v->is(KiwiValue::Kind::Object)) return std::nullopt;
    const auto session = fig_u64(v->find("sessionID"));
    if (!session) return std::nullopt;
    const auto local = fig_u64(v->find("localID"));
    if (!local) return std::nullopt;
    // Every record, parent and reference is named by one: written directly, not through a format.
    char text[41];
    // A uint64 has at most 20 digits, so two of them and the colon fill the 41 bytes exactly and
    // to_chars can't run out of room. No terminator is written; the string is built from the two
    // pointers.
    char* end = std::to_chars(text, text + 20, *session).ptr;
    *end++ = ':';
    end = std::to_chars(end, text + sizeof text, *local).ptr;
    return std::string(text, end);
}

std::optional<std::string> fig_ref_guid_id(const KiwiValue* v) {
    if (!v || !v->is(KiwiValue::Kind::Object)) return std::nullopt;
    auto id = fig_guid_id(v->find("guid"));
    // The null guid stands for no reference, so callers get the same nullopt as for a missing one.
    if (id && *id == kFigNullGuid) return std::nullopt;
    return id;
}

namespace {

bool same_name(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && json_same_bytes(a.data(), b.data(), a.size());
}

// The names of a message's fields are camel case, as the keys of the value tree are.
std::size_t field_hash(std::string_view name) noexcept { return static_cast<std::size_t>(flat_key_hash(name) >> 32); }

}  // namespace

// A hash table with linear probing over the fields of all the records. Slots point at the values
// inside the records, which must therefore stay alive and in place as long as the index is used.
FigFieldIndex::FigFieldIndex(std::span<const KiwiValue* const> records) {
    std::size_t count = 0;
    for (const KiwiValue* r : records)
        if (r && r->is(KiwiValue::Kind::Object)) count += r->entries().size();
    // At most half full, so a probe for an absent name ends at an empty slot soon.
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    // The size is a power of two so that the mask can replace a modulo: 9 fields give 32 slots,
    // and no fields still give 16. A slot is empty while its value is null.
    slots_.resize(size);
    const std::size_t mask = size - 1;
    // The last record first, and in each its first entry of a name: what a walk of the records decides.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (!*it || !(*it)->is(KiwiValue::Kind::Object)) continue;
        for (const KiwiEntry& e : (*it)->entries()) {
            // The layer's mappers go on to read most of its nested records.
            e.value.prefetch_elements();
            for (std::size_t i = field_hash(e.name) & mask;; i = (i + 1) & mask) {
                Slot& slot = slots_[i];
                if (!slot.value) {
                    slot = Slot{e.name, &e.value};
                    break;
                }
                // The name is already held by a later record, or by an earlier entry of this one,
                // and that entry stays.
                if (same_name(slot.name, e.name)) break;
            }
        }
    }
}

// Ends without a bound on the loop because at least half the slots are empty and none is ever
// cleared.
const KiwiValue* FigFieldIndex::find(std::string_view name) const noexcept {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = field_hash(name) & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.value) return nullptr;
        if (same_name(slot.name, name)) return slot.value;
    }
}

// The last record that has the field wins, whatever the kind of its value: callers that find the
// wrong kind report nothing rather than look further down the stack. Both paths must give the same
// answer.
const KiwiValue* fig_layer_field(FigLayerStack stack, std::string_view name) noexcept {
    if (stack.index()) return stack.index()->find(name);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!fig_has_fields(*it)) continue;
        if (const KiwiValue* f = (*it)->find(name)) return f;
    }
    return nullptr;
}

std::optional<std::string_view> fig_layer_text(FigLayerStack stack, std::string_view name) noexcept {
    return fig_text(fig_layer_field(stack, name));
}

// Nullopt means no usable flag, so a caller can tell it from false; a false in a later record
// hides a true in an earlier one.
std::optional<bool> fig_layer_flag(FigLayerStack stack, std::string_view name) noexcept {
    const KiwiValue* f = fig_layer_field(stack, name);
    if (!f || !f->is(KiwiValue::Kind::Bool)) return std::nullopt;
    return f->as_bool();
}

void fig_copy_text_field(FigOut object, FigLayerStack stack, std::string_view field, std::string_view key) {
    if (const auto t = fig_layer_text(stack, field)) object.put(key, *t);
}

// Only the nearest textData is asked. If its characters are missing or blank, the result is
// nullopt even when an earlier record has some.
std::optional<std::string> fig_nearest_characters(FigLayerStack stack) {
    const KiwiValue* data = fig_layer_field(stack, "textData");
    const auto chars = fig_text_field(data, "characters");
    if (!chars || doc_unicode_is_blank(*chars)) return std::nullopt;
    return std::string(*chars);
}

// Unlike fig_nearest_characters, this keeps blank text: an empty string is a value here, nullopt
// is none.
std::optional<std::string> fig_text_value_characters(const KiwiValue* v) {
    const KiwiValue* value = fig_field(v, "textValue");
    if (!value || !value->is(KiwiValue::Kind::Object)) return std::nullopt;
    const auto chars = fig_text_field(value, "characters");
    if (!chars) return std::nullopt;
    return std::string(*chars);
}

// Returns a reference in both cases, so a parent without children gets one shared empty list and
// nothing is copied.
const std::vector<FigChildEntry>& fig_children_of(const FigMapContext& ctx, std::string_view parent) {
    static const std::vector<FigChildEntry> none;
    const auto it = ctx.index().children.find(parent);
    return it == ctx.index().children.end() ? none : it->second;
}

// Collects the fields in one pass instead of one search for each. The first entry of a name wins,
// and a field not found stays null.
FigRecordKeys fig_record_keys(const KiwiValue& record) noexcept {
    FigRecordKeys k;
    if (!record.is(KiwiValue::Kind::Object)) return k;
    const auto take = [](const KiwiValue*& slot, const KiwiValue& v) {
        if (!slot) slot = &v;
    };
    for (const KiwiEntry& e : record.entries()) {
        const std::string_view n = e.name;
        // Sorting by length first spares most names a comparison. A new key must go under the case
        // of its exact length, or it is never matched.
        switch (n.size()) {
            case 4:
                if (n == "guid") take(k.guid, e.value);
                if (n == "type") take(k.type, e.value);
                break;
            case 5:
                if (n == "phase") take(k.phase, e.value);
                break;
            case 9:
                if (n == "styleType") take(k.style_type, e.value);
                break;
            case 11:
                if (n == "parentIndex") take(k.parent_index, e.value);
                break;
            case 13:
                if (n == "isSoftDeleted") take(k.soft_deleted, e.value);
                break;
            case 17:
                if (n == "componentPropDefs") take(k.prop_defs, e.value);
                break;
            case 18:
                if (n == "isSoftDeletedStyle") take(k.soft_deleted_style, e.value);
                break;
            default: break;
        }
    }
    return k;
}

// A record inside the index's array has its keys stored at the same position, found from its
// address; a record held elsewhere is scanned afresh.
FigRecordKeys fig_keys_of(const FigMapContext& ctx, const KiwiValue& record) noexcept {
    if (ctx.index().records && &record >= ctx.index().records && &record < ctx.index().records + ctx.index().record_keys.size())
        return ctx.index().record_keys[static_cast<std::size_t>(&record - ctx.index().records)];
    return fig_record_keys(record);
}

// keep can run on several threads at once, so it must not change shared state unguarded. The
// result still follows the table's order and points into the table.
std::vector<const FigNodeTable::Entry*> fig_nodes_where(const FigMapContext& ctx,
                                                        const std::function<bool(const FigNodeTable::Entry&)>& keep) {
    // Each entry's record and keys lie apart from its neighbours': the walk waits on memory, so it spreads.
    constexpr std::size_t kStretch = 2048;
    const std::span<const FigNodeTable::Entry> entries = ctx.index().nodes.entries();
    // Rounded up so the last, shorter stretch counts: 5000 entries make 3 stretches, the last from
    // 4096 to 4999. Each stretch fills a vector of its own, so the threads need no lock.
    std::vector<std::vector<const FigNodeTable::Entry*>> kept((entries.size() + kStretch - 1) / kStretch);
    parallel_for_pieces(
        kept.size(), 1,
        [&](std::size_t begin, std::size_t end_stretch) {
            for (std::size_t s = begin; s != end_stretch; ++s) {
                const std::size_t end = std::min(entries.size(), (s + 1) * kStretch);
                for (std::size_t i = s * kStretch; i < end; ++i)
                    if (keep(entries[i])) kept[s].push_back(&entries[i]);
            }
        },
        "zelto-fig-index");
    std::vector<const FigNodeTable::Entry*> out;
    // Joined by stretch number, not by which finished first, which keeps the order the same from
    // run to run.
    for (const auto& stretch : kept) out.insert(out.end(), stretch.begin(), stretch.end());
    return out;
}

std::vector<FigTypedNode> fig_nodes_of_type(const FigMapContext& ctx, std::string_view type,
                                            std::string_view order_field) {
    std::vector<FigTypedNode> out;
    const auto live_of_type = [&](const FigNodeTable::Entry& e) {
        if (!e.second->is(KiwiValue::Kind::Object)) return false;
        const FigRecordKeys keys = fig_keys_of(ctx, *e.second);
        const KiwiValue* t = keys.type;
        // The type may be stored as a string or as an enum, and either form may match.
        if (!t || !t->is(KiwiValue::Kind::Str) || t->as_str() != type) {
            if (!t || !t->is(KiwiValue::Kind::Enum) || t->enum_name() != type) return false;
        }
        return !fig_flag(keys.soft_deleted);
    };
    for (const FigNodeTable::Entry* e : fig_nodes_where(ctx, live_of_type)) {
        const KiwiValue* order = e->second->find(order_field);
        // The order field holds its key either directly or in an object's "position". With
        // neither, the key is empty and the node sorts to the front.
        if (order && order->is(KiwiValue::Kind::Object)) order = order->find("position");
        out.push_back({fig_text(order).value_or(std::string_view()), e->first, e->second});
    }
    // Equal keys fall back to the id, so the order doesn't hang on how the table happens to be
    // laid out.
    std::stable_sort(out.begin(), out.end(), [](const FigTypedNode& a, const FigTypedNode& b) {
        return a.key != b.key ? a.key < b.key : a.id < b.id;
    });
    return out;
}

}  // namespace zelto
