/*
 * Writes property changes, layer changes and whole comparison results as JSON, and builds the
 * result record from a raw list of changes. The def() tables fix the keys and their order in the
 * table, and the json_ser functions reach those tables through ValueCodec. compare_result_of()
 * decides what a result may carry: nothing beyond its identity when unchanged, otherwise a capped
 * list with matching tallies.
 */
#include "zelto/codec/compare_codec.hpp"

namespace zelto {

const RecordDef<PropertyChange>& RecordTraits<PropertyChange>::def() {
    using T = PropertyChange;
    return codec_out_record<T>(
        "PropertyChange",
        {out_field<T, &T::section>("section"), out_field<T, &T::property>("property"),
         out_field<T, &T::before>("before"), out_field<T, &T::after>("after"), out_field<T, &T::text>("text")});
}

// An empty properties list is left out of the object; no other field here has such a test, so
// readers must accept a missing properties key.
const RecordDef<LayerChange>& RecordTraits<LayerChange>::def() {
    using T = LayerChange;
    return codec_out_record<T>(
        "LayerChange",
        {out_field<T, &T::id>("id"), out_field<T, &T::name>("name"), out_field<T, &T::type>("type"),
         out_field<T, &T::change>("change"), out_field<T, &T::depth>("depth"), out_field<T, &T::layers>("layers"),
         out_field<T, &T::properties>("properties", &skip_if_empty<T, &T::properties>)});
}

const RecordDef<CompareResult>& RecordTraits<CompareResult>::def() {
    using T = CompareResult;
    return codec_out_record<T>(
        "CompareResult",
        {out_field<T, &T::id>("id"), out_field<T, &T::name>("name"), out_field<T, &T::changed>("changed"),
         out_field<T, &T::snapshot>("snapshot"), out_field<T, &T::changes>("changes"), out_field<T, &T::added>("added"),
         out_field<T, &T::removed>("removed"), out_field<T, &T::modified>("modified"),
         out_field<T, &T::truncated>("truncated")});
}

Json json_ser_property_change_e(const PropertyChange& p) { return ValueCodec<PropertyChange>::write(p); }
Json json_ser_layer_change_e(const LayerChange& c) { return ValueCodec<LayerChange>::write(c); }
Json json_ser_layer_changes_e(const std::vector<LayerChange>& list) {
    return ValueCodec<std::vector<LayerChange>>::write(list);
}
Json json_ser_compare_result_e(const CompareResult& r) { return ValueCodec<CompareResult>::write(r); }

CompareResult compare_result_of(NodeId id, std::string name, bool changed, bool snapshot,
                                std::vector<LayerChange> changes) {
    CompareResult r;
    r.id = id;
    r.name = std::move(name);
    // An unchanged result stops after this field: snapshot, tallies, list and truncated keep their
    // defaults even if the caller passed changes.
    r.changed = changed;
    if (!changed) return r;  // nothing is compared for a layer not marked as changed
    r.snapshot = snapshot;
    // The cut comes before the counting, so the tallies describe the list that is sent. With five
    // entries over the limit, the last five are dropped, none of them is counted, and truncated is
    // the only sign of them.
    if (changes.size() > kCompareMaxChanges) {
        changes.resize(kCompareMaxChanges);
        r.truncated = true;
    }
    // Each entry adds one to a single tally, whatever its depth or layers hold.
    for (const auto& c : changes) {
        switch (c.change) {
            case ChangeKind::added: ++r.added; break;
            case ChangeKind::removed: ++r.removed; break;
            case ChangeKind::changed: ++r.modified; break;
        }
    }
    // Moved only now, because the loop above still reads the list.
    r.changes = std::move(changes);
    return r;
}

}  // namespace zelto
