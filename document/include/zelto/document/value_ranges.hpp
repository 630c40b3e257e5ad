#pragma once
// Ranges of paint and effect fields, applied where values arrive from outside (command
// arguments): a 32-bit field fed a number beyond its range would hold an infinity, which the
// value forms write as null and can then never read back.
#include "zelto/document/effect.hpp"
#include "zelto/document/paint.hpp"

namespace zelto {

// Blur and shadow radii, as the effect fields offer them.
inline constexpr double kEffectRadiusMax = 10'000;

// Opacity and stop positions into 0..1; image adjustments to finite values.
void doc_paint_clamp_ranges(Paint& p);
// Blur and shadow radii into 0..kEffectRadiusMax, noise opacity into 0..1.
void doc_effect_clamp_ranges(Effect& e);

}  // namespace zelto
