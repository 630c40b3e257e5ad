/*
 * Ties lcms handles to C++ lifetimes and pairs a picture's profile with its name.
 */
#pragma once
// Colour descriptions of pictures as colour-management profiles.
#include <lcms2.h>

#include <memory>
#include <optional>
#include <string>

#include "image_codecs.hpp"

namespace zelto::image_codecs {

// Declare it before the profiles made in it, so that it is destroyed after them.
struct LcmsContext {
    cmsContext ctx;
    LcmsContext();
    ~LcmsContext();
    LcmsContext(const LcmsContext&) = delete;
    LcmsContext& operator=(const LcmsContext&) = delete;
};

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using ProfilePtr = std::unique_ptr<void, ProfileCloser>;

// A null profile means no conversion; the name may still be set, as for a PNG marked sRGB.
struct ImageColourInfo {
    ProfilePtr profile;
    std::optional<std::string> name;
};

ImageColourInfo read_colour_info(const LcmsContext& lc, ImageFormat format, const RawColour& colour);

// Built-in target profile.
ProfilePtr target_profile(const LcmsContext& lc, ColorProfile profile);

}  // namespace zelto::image_codecs
