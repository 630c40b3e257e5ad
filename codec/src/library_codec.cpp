/*
 * Describes library manifests and a document's library records as field tables, and reads and
 * writes manifests through the common record codec. The tables of the manifest's parts and their
 * codecs come first, then the manifest's own table, then the calls that use them. A manifest can
 * be read from a Json tree or straight from text, and written to either, with the same table
 * behind all four ways. The second half defines the tables for links and imported items, with a
 * codec of its own for the map between node ids.
 */
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/library_codec.hpp"

#include "zelto/codec/json_text.hpp"
#include "zelto/codec/text_write.hpp"

namespace zelto {

// An explicit specialisation has to be declared before the first use that would instantiate the
// general template, or the program is ill-formed. Keep these above the code that reads or writes
// the types.
template <>
struct RecordTraits<LibraryAsset> {
    static const RecordDef<LibraryAsset>& def() {
        using R = LibraryAsset;
        // The id is the one required field here; the style, variable and collection tables below
        // require none.
        static const RecordDef<R> d{"LibraryAsset",
                                    {field<R, &R::id>("id", Absent::required), field<R, &R::name>("name"),
                                     field<R, &R::set>("set"), field<R, &R::version>("version"),
                                     field<R, &R::published>("published")},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<LibraryStyle> {
    static const RecordDef<LibraryStyle>& def() {
        using R = LibraryStyle;
        static const RecordDef<R> d{"LibraryStyle",
                                    {field<R, &R::id>("id"), field<R, &R::name>("name"), field<R, &R::type>("type"),
                                     field<R, &R::version>("version"), field<R, &R::published>("published")},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<LibraryVariable> {
    static const RecordDef<LibraryVariable>& def() {
        using R = LibraryVariable;
        static const RecordDef<R> d{"LibraryVariable",
                                    {field<R, &R::id>("id"), field<R, &R::name>("name"),
                                     field<R, &R::collection>("collection"), field<R, &R::type>("type"),
                                     field<R, &R::version>("version"), field<R, &R::published>("published")},
                                    {}};
        return d;
    }
};
template <>
struct RecordTraits<LibraryCollection> {
    static const RecordDef<LibraryCollection>& def() {
        using R = LibraryCollection;
        static const RecordDef<R> d{"LibraryCollection",
                                    {field<R, &R::id>("id"), field<R, &R::name>("name"),
                                     field<R, &R::version>("version"), field<R, &R::published>("published")},
                                    {}};
        return d;
    }
};
// Makes the record usable wherever a codec is looked up by value type. The static functions are
// inherited from RecordCodec, so nothing has to be forwarded. These four stand ahead of the
// manifest table for the same reason of order as the tables above.
template <>
struct ValueCodec<LibraryAsset> : RecordCodec<LibraryAsset> {};
template <>
struct ValueCodec<LibraryStyle> : RecordCodec<LibraryStyle> {};
template <>
struct ValueCodec<LibraryVariable> : RecordCodec<LibraryVariable> {};
template <>
struct ValueCodec<LibraryCollection> : RecordCodec<LibraryCollection> {};
template <>
struct RecordTraits<LibraryManifest> {
    static const RecordDef<LibraryManifest>& def() {
        using R = LibraryManifest;
        // No field is marked required, so the presence of an id or a version is not enforced by
        // this table. A caller that depends on one has to look at it after reading.
        static const RecordDef<R> d{"LibraryManifest",
                                    {field<R, &R::id>("id"), field<R, &R::name>("name"), field<R, &R::version>("version"),
                                     field<R, &R::description>("description"), field<R, &R::time>("time"),
                                     field<R, &R::components>("components"), field<R, &R::styles>("styles"),
                                     field<R, &R::collections>("collections"), field<R, &R::variables>("variables")},
                                    {}};
        return d;
    }
};

CodecResult<LibraryAsset> json_de_library_asset_e(const Json& v) { return RecordCodec<LibraryAsset>::read(v, {}); }
CodecResult<LibraryStyle> json_de_library_style_e(const Json& v) { return RecordCodec<LibraryStyle>::read(v, {}); }
CodecResult<LibraryVariable> json_de_library_variable_e(const Json& v) {
    return RecordCodec<LibraryVariable>::read(v, {});
}
CodecResult<LibraryCollection> json_de_library_collection_e(const Json& v) {
    return RecordCodec<LibraryCollection>::read(v, {});
}
CodecResult<std::vector<LibraryAsset>> json_de_vec_library_asset_e(const Json& v) {
    // The list readers use the element's own type, so a rule set in a record's table, such as the
    // required asset id, holds for each element as well.
    return codec_read_list<LibraryAsset>(v, {});
}
CodecResult<std::vector<LibraryStyle>> json_de_vec_library_style_e(const Json& v) {
    return codec_read_list<LibraryStyle>(v, {});
}
CodecResult<std::vector<LibraryVariable>> json_de_vec_library_variable_e(const Json& v) {
    return codec_read_list<LibraryVariable>(v, {});
}
CodecResult<std::vector<LibraryCollection>> json_de_vec_library_collection_e(const Json& v) {
    return codec_read_list<LibraryCollection>(v, {});
}
// For a manifest that has already been parsed into a tree; the text form below needs no tree.
CodecResult<LibraryManifest> json_de_library_manifest_value_e(const Json& v) {
    return RecordCodec<LibraryManifest>::read(v, {});
}

// Straight from the text through the table: errors placed, unlisted keys skipped unread.
CodecResult<LibraryManifest> json_de_library_manifest_e(std::string_view text) {
    return codec_read_text<LibraryManifest>(text);
}

// Both writers draw on the manifest table, so a field added there reaches the tree and the text
// together.
Json json_ser_library_manifest_e(const LibraryManifest& m) { return RecordCodec<LibraryManifest>::write(m); }
void json_text_library_manifest(JsonSink& s, const LibraryManifest& m) { RecordCodec<LibraryManifest>::write_text(s, m); }

// ---- the document's library records

namespace {

// A map from node ids to node ids: an object keyed by the quoted decimal id.
struct IdIdMapCodec {
    using V = std::map<NodeId, NodeId>;
    // The tree is first turned into Content and then read by read_content(), so the two share one
    // set of rules for ids. A failed conversion returns its error before any entry is read.
    [[nodiscard]] static CodecResult<V> read(const Json& v, const ReadCtx& ctx) {
        auto c = codec_tree_content(v, ctx);
        if (!c) return std::unexpected(std::move(c.error()));
        return read_content(*c, ctx);
    }
    [[nodiscard]] static CodecResult<V> read_text(JsonReader& r, const ReadCtx& ctx) {
        return codec_read_id_map_text<NodeId>(r, ctx);
    }
    [[nodiscard]] static CodecResult<V> read_content(const Content& c, const ReadCtx& ctx) {
        return codec_read_id_map_content<NodeId>(c, ctx);
    }
    static Json write(const V& m) {
        Json o = Json::object();
        // JSON keys are strings, so the id 7 mapped to 9 becomes {"7": 9}. The map runs in numeric
        // order, but the Json object sorts its keys as bytes, which puts "10" before "9".
        for (const auto& [k, v] : m) o[std::to_string(k)] = json_u64(v);
        return o;
    }
    static void write_text(JsonSink& s, const V& m) { codec_write_id_map_text(s, m); }
};

}  // namespace

const RecordDef<LibraryLink>& RecordTraits<LibraryLink>::def() {
    using R = LibraryLink;
    // All four fields may be absent, so a link can be read with its id or path left at the
    // default.
    static const RecordDef<R> d{"LibraryLink",
                                {field<R, &R::id>("id"), field<R, &R::name>("name"), field<R, &R::path>("path"),
                                 field<R, &R::version>("version")},
                                {}};
    return d;
}

const RecordDef<ImportedComponent>& RecordTraits<ImportedComponent>::def() {
    using R = ImportedComponent;
    // The library, key and root are required, while the version and the id map may be missing. The
    // map names IdIdMapCodec because its keys are numbers that have to pass through quoted text.
    static const RecordDef<R> d{"ImportedComponent",
                                {field<R, &R::library>("library", Absent::required), field<R, &R::key>("key", Absent::required),
                                 field<R, &R::root>("root", Absent::required), field<R, &R::version>("version"),
                                 field<R, &R::ids, IdIdMapCodec>("ids")},
                                {}};
    return d;
}

const RecordDef<ImportedRecord>& RecordTraits<ImportedRecord>::def() {
    using R = ImportedRecord;
    // Unlike an imported component, this record requires nothing, not even the library and key it
    // came from.
    static const RecordDef<R> d{"ImportedRecord",
                                {field<R, &R::library>("library"), field<R, &R::key>("key"), field<R, &R::local>("local"),
                                 field<R, &R::version>("version")},
                                {}};
    return d;
}

const RecordDef<Libraries>& RecordTraits<Libraries>::def() {
    using R = Libraries;
    // Two of the lists, collections and variables, carry a predicate that holds when they are
    // empty. The components and styles have none, so an empty list there is treated like a filled
    // one.
    static const RecordDef<R> d{
        "Libraries",
        {field<R, &R::enabled>("enabled"), field<R, &R::store>("store"), field<R, &R::components>("components"),
         field<R, &R::styles>("styles"),
         field<R, &R::collections>("collections", Absent::defaulted, {}, +[](const R& l) { return l.collections.empty(); }),
         field<R, &R::variables>("variables", Absent::defaulted, {}, +[](const R& l) { return l.variables.empty(); })},
        {}};
    return d;
}

}  // namespace zelto
