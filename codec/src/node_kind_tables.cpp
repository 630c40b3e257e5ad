// The field tables of the layer kinds with members. Each is built here only: a table built in every
// road's file compiled its fields' readers for every road there.
#include "node_kind_tables.hpp"

#include "zelto/codec/tree_read.hpp"
#include "node_member_readers.hpp"

namespace zelto::node_codec {

// Defines, for each kind that has members of its own, the table its readers and writers share.
// Each table is a function-local static, built on first use and returned by reference for the rest
// of the run. None lists `type`, so the readers have to deal with the tag apart from the record. A
// kind that gains members needs its specialization declared in the header as well, or users of
// kind_def would get the empty general table.
template <>
const RecordDef<PageKind>& kind_def<PageKind>() {
    using R = PageKind;
    // Within a layer the `guides` key is claimed by the layer's table and moved here afterwards;
    // this entry serves a page kind read on its own, and the writing of both.
    static const RecordDef<R> d{
        "PageKind",
        {tree_field<R, &R::background>("background"), tree_field<R, &R::flows, ListOf<FlowCodec>>("flows"),
         tree_field<R, &R::prototype, PrototypeSettingsCodec>("prototype"),
         tree_field<R, &R::guides, ListOf<GuideCodec>>("guides")},
        {}};
    return d;
}
template <>
const RecordDef<SectionKind>& kind_def<SectionKind>() {
    using R = SectionKind;
    // With no skip test, the flag is written even when false.
    static const RecordDef<R> d{"SectionKind", {tree_field<R, &R::contents_hidden>("contents_hidden")}, {}};
    return d;
}
template <>
const RecordDef<EllipseKind>& kind_def<EllipseKind>() {
    using R = EllipseKind;
    static const RecordDef<R> d{
        "EllipseKind",
        {tree_field<R, &R::start>("start"), tree_field<R, &R::sweep>("sweep"), tree_field<R, &R::inner>("inner")},
        {}};
    return d;
}
template <>
const RecordDef<PolygonKind>& kind_def<PolygonKind>() {
    using R = PolygonKind;
    // kReq makes a polygon without `count` fail to read.
    static const RecordDef<R> d{"PolygonKind", {tree_field<R, &R::count>("count", kReq)}, {}};
    return d;
}
template <>
const RecordDef<StarKind>& kind_def<StarKind>() {
    using R = StarKind;
    static const RecordDef<R> d{
        "StarKind", {tree_field<R, &R::count>("count", kReq), tree_field<R, &R::inner_ratio>("inner_ratio", kReq)}, {}};
    return d;
}
template <>
const RecordDef<VectorKind>& kind_def<VectorKind>() {
    using R = VectorKind;
    static const RecordDef<R> d{"VectorKind", {tree_field<R, &R::network, VectorNetworkCodec>("network", kReq)}, {}};
    return d;
}
template <>
const RecordDef<BooleanOpKind>& kind_def<BooleanOpKind>() {
    using R = BooleanOpKind;
    static const RecordDef<R> d{"BooleanOpKind", {tree_field<R, &R::op>("op", kReq)}, {}};
    return d;
}
template <>
const RecordDef<ComponentKind>& kind_def<ComponentKind>() {
    using R = ComponentKind;
    // `props` goes through PropDefCodec here but through the member's own codec in an instance, so
    // the kind must be known before that key can be read.
    static const RecordDef<R> d{
        "ComponentKind",
        {tree_field<R, &R::description>("description"), tree_field<R, &R::props, MapOf<PropDefCodec>>("props")},
        {}};
    return d;
}
template <>
const RecordDef<ComponentSetKind>& kind_def<ComponentSetKind>() {
    using R = ComponentSetKind;
    static const RecordDef<R> d{"ComponentSetKind", {tree_field<R, &R::description>("description")}, {}};
    return d;
}
template <>
const RecordDef<InstanceKind>& kind_def<InstanceKind>() {
    using R = InstanceKind;
    // Only `component` is marked as required.
    static const RecordDef<R> d{
        "InstanceKind", {tree_field<R, &R::component>("component", kReq), tree_field<R, &R::props>("props")}, {}};
    return d;
}

}  // namespace zelto::node_codec
