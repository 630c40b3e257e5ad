/*
 * Builds the tables that tie the JSON member names of annotations, annotation categories, code
 * links and dev resources to struct members. Each table is a function-local static, built on the
 * first call and handed out by reference afterwards, so callers share one instance.
 */
#include "zelto/codec/annotation_codec.hpp"
#include "zelto/codec/source_read.hpp"

namespace zelto {

// The lambdas answer true for an empty member, which is then left out of the JSON; an annotation
// with nothing set becomes an object without members.
const RecordDef<Annotation>& RecordTraits<Annotation>::def() {
    using A = Annotation;
    static const RecordDef<A> d{
        "Annotation",
        {field<A, &A::label>("label", Absent::defaulted, {}, +[](const A& a) { return a.label.empty(); }),
         field<A, &A::properties>("properties", Absent::defaulted, {}, +[](const A& a) { return a.properties.empty(); }),
         field<A, &A::category>("category", Absent::defaulted, {}, +[](const A& a) { return !a.category; })},
        {}};
    return d;
}

const RecordDef<AnnotationCategory>& RecordTraits<AnnotationCategory>::def() {
    using C = AnnotationCategory;
    static const RecordDef<C> d{"AnnotationCategory",
                                {field<C, &C::id>("id", Absent::required), field<C, &C::name>("name", Absent::required),
                                 field<C, &C::color>("color", Absent::required)},
                                {}};
    return d;
}

// `template` is a C++ keyword, so the member carries a trailing underscore that the JSON name
// drops.
const RecordDef<CodeLink>& RecordTraits<CodeLink>::def() {
    using L = CodeLink;
    static const RecordDef<L> d{
        "CodeLink",
        {field<L, &L::language>("language", Absent::required),
         field<L, &L::import_path>("import_path", Absent::defaulted, {}, +[](const L& l) { return l.import_path.empty(); }),
         field<L, &L::name>("name", Absent::required), field<L, &L::template_>("template", Absent::required)},
        {}};
    return d;
}

const RecordDef<DevResource>& RecordTraits<DevResource>::def() {
    using R = DevResource;
    static const RecordDef<R> d{
        "DevResource", {field<R, &R::url>("url", Absent::required), field<R, &R::name>("name", Absent::required)}, {}};
    return d;
}

}  // namespace zelto
