#include "zelto/codec/change_codec.hpp"

namespace zelto {

namespace {

struct EntryCodec {
    static Json write(const Entry& e) { return json_ser_entry_e(e); }
};
struct PropsCodec {
    static Json write(const std::vector<std::pair<NodeProp, Json>>& props) {
        Json a = Json::array();
        for (const auto& [p, v] : props) a.push_back(Json::array({json_ser_node_prop_e(p), v}));
        return a;
    }
};
struct CursorCodec {
    static Json write(const std::optional<PresenceCursor>& c) {
        if (!c) return nullptr;
        return Json::array({json_u64(c->page), json_f64(c->x), json_f64(c->y)});
    }
};
struct ViewCodec {
    static Json write(const std::optional<PresenceViewport>& v) {
        if (!v) return nullptr;
        return Json::array({json_u64(v->page), json_f64(v->x), json_f64(v->y), json_f64(v->width), json_f64(v->height)});
    }
};
struct RangeCodec {
    static Json write(const std::optional<std::pair<std::uint64_t, std::uint64_t>>& r) {
        if (!r) return nullptr;
        return Json::array({json_u64(r->first), json_u64(r->second)});
    }
};
struct EditingCodec {
    static Json write(const std::optional<EditingText>& t) { return t ? json_ser_editing_text_e(*t) : Json(nullptr); }
};

}  // namespace

template <>
struct RecordTraits<ChangeCreate> {
    static const RecordDef<ChangeCreate>& def() {
        using T = ChangeCreate;
        static const RecordDef<T> d{"Create",
                                    {out_field<T, &T::id>("id"), out_field<T, &T::kind>("kind"),
                                     out_field<T, &T::parent>("parent"), out_field<T, &T::position>("position"),
                                     out_field<T, &T::props, PropsCodec>("props")},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<ChangeSet> {
    static const RecordDef<ChangeSet>& def() {
        using T = ChangeSet;
        static const RecordDef<T> d{
            "Set", {out_field<T, &T::id>("id"), out_field<T, &T::prop>("prop"), out_field<T, &T::value>("value")}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ChangeDelete> {
    static const RecordDef<ChangeDelete>& def() {
        static const RecordDef<ChangeDelete> d{"Delete", {out_field<ChangeDelete, &ChangeDelete::id>("id")}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ChangeSetDoc> {
    static const RecordDef<ChangeSetDoc>& def() {
        using T = ChangeSetDoc;
        static const RecordDef<T> d{"SetDoc", {out_field<T, &T::prop>("prop"), out_field<T, &T::value>("value")}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ChangePut> {
    static const RecordDef<ChangePut>& def() {
        using T = ChangePut;
        static const RecordDef<T> d{
            "Put", {out_field<T, &T::entry, EntryCodec>("entry"), out_field<T, &T::value>("value")}, {}};
        return d;
    }
};
template <>
struct RecordTraits<ChangeRemove> {
    static const RecordDef<ChangeRemove>& def() {
        static const RecordDef<ChangeRemove> d{"Remove", {out_field<ChangeRemove, &ChangeRemove::entry, EntryCodec>("entry")}, {}};
        return d;
    }
};
template <>
struct RecordTraits<EditingText> {
    static const RecordDef<EditingText>& def() {
        using T = EditingText;
        static const RecordDef<T> d{"EditingText",
                                    {out_field<T, &T::node>("node"), out_field<T, &T::caret>("caret"),
                                     out_field<T, &T::selection, RangeCodec>("selection")},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<PeerPresence> {
    static const RecordDef<PeerPresence>& def() {
        using T = PeerPresence;
        static const RecordDef<T> d{"PeerPresence",
                                    {out_field<T, &T::cursor, CursorCodec>("cursor"),
                                     out_field<T, &T::selection>("selection"),
                                     out_field<T, &T::viewport, ViewCodec>("viewport"),
                                     out_field<T, &T::editing_text, EditingCodec>("editing_text")},
                                    {}};
        return d;
    }
};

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
    a.get_ref<Json::array_t&>().reserve(list.size());
    for (const auto& c : list) a.push_back(json_ser_change_op_e(c));
    return a;
}

Json json_ser_node_prop_e(NodeProp p) { return json_ser_enum_e(p); }
Json json_ser_doc_key_e(DocKey k) { return json_ser_enum_e(k); }
std::string_view change_node_prop_name(NodeProp p) { return doc_enum_name(p); }
std::string_view change_doc_key_name(DocKey k) { return doc_enum_name(k); }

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
