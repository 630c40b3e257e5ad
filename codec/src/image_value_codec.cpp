/*
 * Describes ImageValue as a record whose hash, width and height are all required, in one
 * definition built on the first call and shared by later ones.
 */
#include "zelto/codec/image_value_codec.hpp"
#include "zelto/codec/source_read.hpp"

namespace zelto {

const RecordDef<ImageValue>& RecordTraits<ImageValue>::def() {
    using I = ImageValue;
    static const RecordDef<I> d{"ImageValue",
                                {field<I, &I::hash>("hash", Absent::required), field<I, &I::width>("width", Absent::required),
                                 field<I, &I::height>("height", Absent::required)},
                                {}};
    return d;
}

}  // namespace zelto
