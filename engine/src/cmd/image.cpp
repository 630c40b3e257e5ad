// The image area: placing images (image_place*.cpp). The adjustment rows have no handler until
// the style module is part of the build.
#include "image.hpp"
#include "image_place.hpp"

namespace zelto {

// The image area's rows in catalogue order.
std::span<const CommandSpec> image_rows() {
    static const CommandSpec kRows[] = {
        {"image.place", "Place image",
         "{data (base64) | path, x?, y?, width?, height?, parent?, mode? (fill|fit|crop|tile)} → {id, image, width, "
         "height, imageProfile (its embedded colour profile; null: taken as sRGB)}",
         cmd_image_place, true},
        {"image.adjust", "Adjust image", R"~({ids?, target? (fill|stroke, default fill), index? (default every image paint), preset? (vivid|muted|warm|cool|blackAndWhite|fade|reset, or the name of a preset saved in the file), filters? ({exposure, contrast, saturation, temperature, tint, highlights, shadows}: each -1..1, applied over the preset)}  sets the adjustments of the layers' image paints; returns {changed})~", nullptr, true},
        {"image.savePreset", "Save image preset", R"~({name, filters? (default the adjustments of the first image paint of `ids`/the selection), ids?, target?, index?}  saved in the file; a preset with the same name is replaced)~", nullptr, true},
        {"image.deletePreset", "Delete image preset", R"~({name})~", nullptr, true},
        {"image.presets", "Image presets", R"~({} → {builtIn: [{id, label, filters}], saved: [{name, filters}]})~", nullptr, false},
    };
    return kRows;
}

}  // namespace zelto
