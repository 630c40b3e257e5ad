/*
 * Writes the results of the developer views as JSON: handoff items, inspect sections and assets,
 * plus the prototype data of a layer. The def() tables name the keys of each record, and the
 * json_ser functions write single records from them. The json_dev functions put a whole list under
 * one key of an object, while dev_describe_prototype() adds keys to an object the caller has
 * already begun.
 */
#include "zelto/codec/dev_result_codec.hpp"

#include "zelto/codec/proto_codec.hpp"

namespace zelto {

namespace {

// A document record, written here only; its readers belong to the document file.
template <class T>
Json wrapped(std::string_view key, const std::vector<T>& list) {
    // The list is always put in, so no items give an object whose "items" is an empty array rather
    // than an object without the key.
    Json o = Json::object();
    codec_put(o, key, ValueCodec<std::vector<T>>::write(list));
    return o;
}

}  // namespace

const RecordDef<HandoffItem>& RecordTraits<HandoffItem>::def() {
    using T = HandoffItem;
    return codec_out_record<T>("HandoffItem", {out_field<T, &T::id>("id"), out_field<T, &T::name>("name"),
                                               out_field<T, &T::page>("page"), out_field<T, &T::status>("status")});
}

const RecordDef<InspectRow>& RecordTraits<InspectRow>::def() {
    using T = InspectRow;
    // Label and value are written for each row; color and token appear only when set. A row with
    // neither has just two keys.
    return codec_out_record<T>("InspectRow", {out_field<T, &T::label>("label"), out_field<T, &T::value>("value"),
                                              out_field<T, &T::color>("color", &skip_if_none<T, &T::color>),
                                              out_field<T, &T::token>("token", &skip_if_none<T, &T::token>)});
}

const RecordDef<InspectSection>& RecordTraits<InspectSection>::def() {
    using T = InspectSection;
    return codec_out_record<T>("InspectSection", {out_field<T, &T::title>("title"), out_field<T, &T::rows>("rows")});
}

const RecordDef<DevAsset>& RecordTraits<DevAsset>::def() {
    using T = DevAsset;
    return codec_out_record<T>("DevAsset", {out_field<T, &T::id>("id"), out_field<T, &T::name>("name"),
                                            out_field<T, &T::kind>("kind"), out_field<T, &T::exports>("exports")});
}

Json json_ser_handoff_item_e(const HandoffItem& i) { return ValueCodec<HandoffItem>::write(i); }
Json json_ser_inspect_row_e(const InspectRow& r) { return ValueCodec<InspectRow>::write(r); }
Json json_ser_inspect_section_e(const InspectSection& s) { return ValueCodec<InspectSection>::write(s); }
Json json_ser_dev_asset_e(const DevAsset& a) { return ValueCodec<DevAsset>::write(a); }
Json json_ser_flow_e(const Flow& f) { return ValueCodec<Flow>::write(f); }
Json json_ser_flows_e(const std::vector<Flow>& flows) {
    // Starting from an explicit array makes an empty list come out as [] and not as null, which is
    // what a plain Json would be.
    Json a = Json::array();
    for (const auto& f : flows) a.push_back(json_ser_flow_e(f));
    return a;
}

Json json_dev_handoff_items(const std::vector<HandoffItem>& items) { return wrapped("items", items); }
Json json_dev_inspect_sections(const std::vector<InspectSection>& s) { return wrapped("sections", s); }
Json json_dev_assets(const std::vector<DevAsset>& assets) { return wrapped("assets", assets); }

// Adds to the description in place and leaves its other keys to the caller. Empty data adds no
// key: a page with two flows and no interactions gains only "flows".
void dev_describe_prototype(Json& description, const Node& layer) {
    if (!layer.interactions().empty()) codec_put(description, "interactions", json_ser_interactions_e(layer.interactions()));
    // Flows exist only on pages, so the cast doubles as the test: for any other kind of layer it
    // gives null and the list is not touched.
    if (const auto* page = layer.as<PageKind>(); page && !page->flows.empty())
        codec_put(description, "flows", json_ser_flows_e(page->flows));
}

}  // namespace zelto
