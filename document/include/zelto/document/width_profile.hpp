#pragma once
// Records of variable stroke width and brushes are the outliner's own (their operations live
// beside them in other headers).
#include "zelto/curves/stroke_style.hpp"
#include "zelto/curves/width_profile.hpp"
