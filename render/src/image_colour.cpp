/*
 * Turns the colour facts a decoder collected into an lcms profile and a display name, and builds
 * the profile that pictures are converted to. An embedded ICC profile comes first, then the PNG
 * sRGB marker, then PNG gamma with its primaries. The result can hold a name without a profile,
 * and the pixels then stay unconverted. Profiles are created in the caller's LcmsContext, so that
 * context has to outlive them.
 */
#include "image_colour.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "zelto/document/icc.hpp"

namespace zelto::image_codecs {

namespace {

// 4 MiB; a profile of exactly this size is still opened.
constexpr std::size_t kMaxProfileBytes = 4194304;

// Failures already show up as null results at the calls, so the messages are dropped.
void lcms_quiet(cmsContext, cmsUInt32Number, const char*) {}


std::string profile_description(cmsHPROFILE profile) {
    auto* mlu = static_cast<cmsMLU*>(cmsReadTag(profile, cmsSigProfileDescriptionTag));
    if (!mlu) return {};
    const cmsUInt32Number bytes = cmsMLUgetWide(mlu, "en", cmsNoCountry, nullptr, 0);
    if (bytes == 0) return {};
    // The first call returned a size in bytes, not characters. The extra zeroed element guarantees
    // a terminator for the loop below.
    std::vector<wchar_t> buf(bytes / sizeof(wchar_t) + 1, 0);
    cmsMLUgetWide(mlu, "en", cmsNoCountry, buf.data(), cmsUInt32Number(buf.size() * sizeof(wchar_t)));
    std::u32string text;
    for (wchar_t c : buf) {
        if (c == 0) break;
        text.push_back(char32_t(c));
    }
    return render_clean_profile_description(text);
}

bool near(double a, double b) { return std::abs(a - b) <= 0.01; }

}  // namespace

LcmsContext::LcmsContext() : ctx(cmsCreateContext(nullptr, nullptr)) {
    if (ctx) cmsSetLogErrorHandlerTHR(ctx, lcms_quiet);
}

LcmsContext::~LcmsContext() {
    if (ctx) cmsDeleteContext(ctx);
}

ImageColourInfo read_colour_info(const LcmsContext& lc, ImageFormat format, const RawColour& colour) {
    ImageColourInfo info;
    if (!lc.ctx) return info;
    if (format != ImageFormat::png && format != ImageFormat::jpeg && format != ImageFormat::webp &&
        format != ImageFormat::tiff)
        return info;
    if (!colour.icc.empty()) {
        // A profile that is too large or cannot be opened ends the search; the PNG chunks are not
        // tried in its place.
        if (colour.icc.size() > kMaxProfileBytes) return info;
        ProfilePtr p{cmsOpenProfileFromMemTHR(lc.ctx, colour.icc.data(), cmsUInt32Number(colour.icc.size()))};
        if (!p) return info;
        info.name = profile_description(p.get());
        info.profile = std::move(p);
        return info;
    }
    if (format != ImageFormat::png) return info;
    if (colour.srgb_chunk) {
        info.name = "sRGB";
        return info;
    }
    if (!colour.gamma) return info;
    const double g = *colour.gamma;
    if (!std::isfinite(g) || g < 0.1 || g > 10) return info;
    bool chrm_valid = false;
    if (colour.chrm) {
        chrm_valid = true;
        for (int i = 0; i < 4; ++i) {
            const double x = (*colour.chrm)[std::size_t(i * 2)], y = (*colour.chrm)[std::size_t(i * 2 + 1)];
            if (!std::isfinite(x) || !std::isfinite(y) || y <= 0.001 || x + y > 1) chrm_valid = false;
        }
    }
    // White, red, green, blue in the order of RawColour::chrm. Serves both as the yardstick for
    // "standard" and as the fallback when the file's values are absent or rejected.
    static constexpr double kStd[8] = {0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
    bool standard = true;
    if (chrm_valid)
        for (int i = 0; i < 8; ++i) standard = standard && near((*colour.chrm)[std::size_t(i)], kStd[i]);
    // gAMA stores the encoding exponent: 0.45455 * 2.2 = 1.00001 counts as sRGB, while 0.55556 *
    // 2.2 = 1.222 goes on to a built profile named "Gamma 1.80".
    if (standard && std::abs(g * 2.2 - 1) < 0.01) {
        info.name = "sRGB";
        return info;
    }
    const double* pts = chrm_valid ? colour.chrm->data() : kStd;
    cmsCIExyY white{pts[0], pts[1], 1.0};
    cmsCIExyYTRIPLE prim{{pts[2], pts[3], 1.0}, {pts[4], pts[5], 1.0}, {pts[6], pts[7], 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(lc.ctx, 1.0 / g);
    if (!curve) return info;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    info.profile = ProfilePtr{cmsCreateRGBProfileTHR(lc.ctx, &white, &prim, curves)};
    // The profile holds its own copy, so the one curve shared by the three channels is freed once
    // here.
    cmsFreeToneCurve(curve);
    char name[64];
    std::snprintf(name, sizeof name, "Gamma %.2f", 1.0 / g);
    info.name = name;
    return info;
}

ProfilePtr target_profile(const LcmsContext& lc, ColorProfile profile) {
    if (profile == ColorProfile::srgb) return ProfilePtr{cmsCreate_sRGBProfileTHR(lc.ctx)};
    // Built on first use and then reused; any value other than srgb ends up with this profile.
    static const std::vector<std::uint8_t> p3 = build_icc_profile(ColorProfile::displayP3);
    return ProfilePtr{cmsOpenProfileFromMemTHR(lc.ctx, p3.data(), cmsUInt32Number(p3.size()))};
}

}  // namespace zelto::image_codecs
