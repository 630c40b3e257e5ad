/*
 * An Effect holds one of seven kinds in a variant plus a visibility flag that applies whatever the
 * kind. Shadows and blurs keep their fields in two base records, while noise, texture and glass
 * carry their own. The kName constants let the generic variant lookups in enum_names.hpp turn a
 * kind into text and back, so changing one changes the text that is produced and accepted.
 */
#pragma once
// Layer effects: shadows, blurs, noise, texture and glass.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "zelto/curves/point.hpp"
#include "zelto/document/color.hpp"

namespace zelto {

// The values index the name list in enum_names.hpp, so a reordered or inserted enumerator needs
// the same change there.
enum class BlurType : std::uint8_t { uniform, progressive };
enum class NoiseMode : std::uint8_t { mono, duo, multi };

struct Shadow {
    Color color{0, 0, 0, 0.25f};
    Point offset{0, 4};
    double radius = 4;
    double spread = 0;
    BlendMode blend = BlendMode::normal;
    bool show_behind = false;

    friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct Blur {
    double radius = 4;
    BlurType blur_type = BlurType::uniform;
    double start_radius = 0;
    Point start{0.5, 0};
    Point end{0.5, 1};

    friend bool operator==(const Blur&, const Blur&) = default;
};

struct Noise {
    static constexpr std::string_view kName = "noise";
    NoiseMode mode = NoiseMode::mono;
    double size = 0.5;
    // Unset differs from a set value equal to size: with size 0.5, an empty size_y and a size_y of
    // 0.5 compare unequal.
    std::optional<double> size_y;
    double density = 0.5;
    Color color{0, 0, 0, 0.25f};
    Color secondary{1, 1, 1, 0.25f};
    float opacity = 0.25f;
    BlendMode blend = BlendMode::normal;

    friend bool operator==(const Noise&, const Noise&) = default;
};

struct Texture {
    static constexpr std::string_view kName = "texture";
    double size = 0.5;
    std::optional<double> size_y;
    double radius = 4;
    bool clip_to_shape = false;

    friend bool operator==(const Texture&, const Texture&) = default;
};

struct Glass {
    static constexpr std::string_view kName = "glass";
    double light_angle = -45;
    double light_intensity = 0.8;
    double refraction = 0.8;
    double depth = 20;
    double dispersion = 0.5;
    double frost = 4;
    double splay = 0;

    friend bool operator==(const Glass&, const Glass&) = default;
};

// The shadow and blur variants share a record; these wrappers keep the variant's alternatives apart.
struct DropShadow : Shadow {
    static constexpr std::string_view kName = "dropShadow";
    // The defaulted comparison includes the Shadow base, so a field added there takes part in
    // equality without a change here.
    friend bool operator==(const DropShadow&, const DropShadow&) = default;
};
struct InnerShadow : Shadow {
    static constexpr std::string_view kName = "innerShadow";
    friend bool operator==(const InnerShadow&, const InnerShadow&) = default;
};
struct LayerBlur : Blur {
    static constexpr std::string_view kName = "layerBlur";
    friend bool operator==(const LayerBlur&, const LayerBlur&) = default;
};
struct BackgroundBlur : Blur {
    static constexpr std::string_view kName = "backgroundBlur";
    friend bool operator==(const BackgroundBlur&, const BackgroundBlur&) = default;
};

using EffectKind = std::variant<DropShadow, InnerShadow, LayerBlur, BackgroundBlur, Noise, Texture, Glass>;

struct Effect {
    // A default-constructed Effect is a visible DropShadow, because that is the variant's first
    // alternative; putting another kind first would change this default.
    EffectKind kind;
    bool visible = true;

    friend bool operator==(const Effect&, const Effect&) = default;
};

std::optional<Effect> doc_effect_from_name(std::string_view name);
double doc_effect_backdrop_radius(const Effect& e);

}  // namespace zelto
