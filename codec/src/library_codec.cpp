#include "zelto/codec/library_codec.hpp"

#include "zelto/codec/json_text.hpp"

namespace zelto {

template <>
struct RecordTraits<LibraryAsset> {
    static const RecordDef<LibraryAsset>& def() {
        using R = LibraryAsset;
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
CodecResult<LibraryManifest> json_de_library_manifest_value_e(const Json& v) {
    return RecordCodec<LibraryManifest>::read(v, {});
}

// Straight from the text through the table: errors placed, unlisted keys skipped unread.
CodecResult<LibraryManifest> json_de_library_manifest_e(std::string_view text) {
    return codec_read_text<LibraryManifest>(text);
}

Json json_ser_library_manifest_e(const LibraryManifest& m) { return RecordCodec<LibraryManifest>::write(m); }
void json_text_library_manifest(JsonSink& s, const LibraryManifest& m) { RecordCodec<LibraryManifest>::write_text(s, m); }

}  // namespace zelto
