/*
 * Writes document changes, entries and peer presence as JSON trees. Small codec structs cover the
 * members whose JSON shape differs from their C++ type, and the record tables name them as the
 * third argument of `out_field`. A change or an entry becomes an object with one member, whose key
 * says which alternative of the variant it holds. Nothing here reads JSON back.
 */
#include "zelto/codec/change_codec.hpp"

namespace zelto {

namespace {

// A change's value as its tree, whichever way it is held.
struct ValueOfChange {
    static Json write(const CompactJson& v) { return v.json(); }
};
struct EntryCodec {
    static Json write(const Entry& e) { return json_ser_entry_e(e); }
};
// Writes the props as an array of two-element arrays, name then value, and not as an object, so
// the list's order is kept and a repeated property would stay visible.
struct PropsCodec {
    static Json write(const CreateProps& props) {
        // Starting from an explicit array makes an empty list come out as `[]` and not as null.
        Json a = Json::array();
        for (const auto& [p, v] : props) a.push_back(Json::array({json_ser_node_prop_e(p), v.json()}));
        return a;
    }
};
// The page comes first, then x and y; with no cursor the whole value is null, never a partly
// filled array.
struct CursorCodec {
    static Json write(const std::optional<PresenceCursor>& c) {
        if (!c) return nullptr;
        return Json::array({json_u64(c->page), json_f64(c->x), json_f64(c->y)});
    }
};
// Same layout as the cursor with width and height appended, five elements in a fixed order that
// readers depend on.
struct ViewCodec {
    static Json write(const std::optional<PresenceViewport>& v) {
        if (!v) return nullptr;
        return Json::array({json_u64(v->page), json_f64(v->x), json_f64(v->y), json_f64(v->width), json_f64(v->height)});
    }
};
// The two ends are written as they are held, without ordering them or checking that the first is
// not the larger.
struct RangeCodec {
    static Json write(const std::optional<std::pair<std::uint64_t, std::uint64_t>>& r) {
        if (!r) return nullptr;
        return Json::array({json_u64(r->first), json_u64(r->second)});
    }
};
struct EditingCodec {
    // The explicit `Json(nullptr)` gives both branches of the conditional the same type.
    static Json write(const std::optional<EditingText>& t) { return t ? json_ser_editing_text_e(*t) : Json(nullptr); }
};

}  // namespace

ZELTO_CODEC_RECORD_TABLE(ChangeCreate);
// `kind` and the values of the other changes go through `ValueOfChange`, since a `CompactJson` may
// hold either text or a tree and has to be turned into a tree here.
const RecordDef<ChangeCreate>& RecordTraits<ChangeCreate>::def() {
    using T = ChangeCreate;
    return codec_out_record<T>(
        "Create", {out_field<T, &T::id>("id"), out_field<T, &T::kind, ValueOfChange>("kind"), out_field<T, &T::parent>("parent"),
                   out_field<T, &T::position>("position"), out_field<T, &T::props, PropsCodec>("props")});
}
ZELTO_CODEC_RECORD_TABLE(ChangeSet);
const RecordDef<ChangeSet>& RecordTraits<ChangeSet>::def() {
    using T = ChangeSet;
    return codec_out_record<T>(
        "Set", {out_field<T, &T::id>("id"), out_field<T, &T::prop>("prop"), out_field<T, &T::value, ValueOfChange>("value")});
}
ZELTO_CODEC_RECORD_TABLE(ChangeDelete);
const RecordDef<ChangeDelete>& RecordTraits<ChangeDelete>::def() {
    using T = ChangeDelete;
    return codec_out_record<T>("Delete", {out_field<T, &T::id>("id")});
}
ZELTO_CODEC_RECORD_TABLE(ChangeSetDoc);
const RecordDef<ChangeSetDoc>& RecordTraits<ChangeSetDoc>::def() {
    using T = ChangeSetDoc;
    return codec_out_record<T>("SetDoc", {out_field<T, &T::prop>("prop"), out_field<T, &T::value, ValueOfChange>("value")});
}
ZELTO_CODEC_RECORD_TABLE(ChangePut);
const RecordDef<ChangePut>& RecordTraits<ChangePut>::def() {
    using T = ChangePut;
    return codec_out_record<T>("Put", {out_field<T, &T::entry, EntryCodec>("entry"), out_field<T, &T::value, ValueOfChange>("value")});
}
ZELTO_CODEC_RECORD_TABLE(ChangeRemove);
const RecordDef<ChangeRemove>& RecordTraits<ChangeRemove>::def() {
    using T = ChangeRemove;
    return codec_out_record<T>("Remove", {out_field<T, &T::entry, EntryCodec>("entry")});
}
ZELTO_CODEC_RECORD_TABLE(EditingText);
const RecordDef<EditingText>& RecordTraits<EditingText>::def() {
    using T = EditingText;
    return codec_out_record<T>("EditingText", {out_field<T, &T::node>("node"), out_field<T, &T::caret>("caret"),
                                               out_field<T, &T::selection, RangeCodec>("selection")});
}
ZELTO_CODEC_RECORD_TABLE(PeerPresence);
// No member has a skip condition, so a peer without a cursor, viewport or text being edited still
// gets those keys, with null as their value.
const RecordDef<PeerPresence>& RecordTraits<PeerPresence>::def() {
    using T = PeerPresence;
    return codec_out_record<T>(
        "PeerPresence", {out_field<T, &T::cursor, CursorCodec>("cursor"), out_field<T, &T::selection>("selection"),
                         out_field<T, &T::viewport, ViewCodec>("viewport"),
                         out_field<T, &T::editing_text, EditingCodec>("editing_text")});
}

// Wraps the record in an object keyed by the alternative's `kName`. The key is picked at compile
// time, so an alternative added to `ChangeOp` needs both a `kName` and a record table before this
// compiles.
Json json_ser_change_op_e(const ChangeOp& c) {
    return std::visit(
        [](const auto& alt) {
            using K = std::decay_t<decltype(alt)>;
            Json o = Json::object();
            codec_put(o, K::kName, codec_write_record(RecordTraits<K>::def(), alt));
            return o;
        },
        c);
}

Json json_ser_change_ops_e(const std::vector<ChangeOp>& list) {
    Json a = Json::array();
    // The reserve goes through the underlying array type because `Json` itself offers none; it
    // only saves reallocations.
    a.get_ref<Json::array_t&>().reserve(list.size());
    for (const auto& c : list) a.push_back(json_ser_change_op_e(c));
    return a;
}

Json json_ser_node_prop_e(NodeProp p) { return json_ser_enum_e(p); }
Json json_ser_doc_key_e(DocKey k) { return json_ser_enum_e(k); }
std::string_view change_node_prop_name(NodeProp p) { return doc_enum_name(p); }
std::string_view change_doc_key_name(DocKey k) { return doc_enum_name(k); }

// The id keeps its own type: comments and dev snapshots have a number as their value, the other
// entries a string.
Json json_ser_entry_e(const Entry& e) {
    return std::visit(
        [](const auto& alt) {
            Json o = Json::object();
            codec_put(o, std::decay_t<decltype(alt)>::kName, Json(alt.id));
            return o;
        },
        e);
}

Json json_ser_editing_text_e(const EditingText& t) { return codec_write_record(RecordTraits<EditingText>::def(), t); }

Json json_ser_peer_presence_e(const PeerPresence& p) {
    return codec_write_record(RecordTraits<PeerPresence>::def(), p);
}

}  // namespace zelto
