// The model's headers see the JSON library only through its forward declaration: a layer record
// and everything it holds compile without it.
#include "zelto/document/bool_path_op.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/color_profile.hpp"
#include "zelto/document/color_profile_set.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/comment_pins.hpp"
#include "zelto/document/doc_repair.hpp"
#include "zelto/document/doc_value.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/document/enum_names.hpp"
#include "zelto/document/export_setting.hpp"
#include "zelto/document/expr.hpp"
#include "zelto/document/expr_display.hpp"
#include "zelto/document/expr_eval.hpp"
#include "zelto/document/expr_parse.hpp"
#include "zelto/document/expr_type.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/document/icc.hpp"
#include "zelto/document/image_keys.hpp"
#include "zelto/document/key_names.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/document/node_map.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/document/render_bounds.hpp"
#include "zelto/document/shared.hpp"
#include "zelto/document/stroke.hpp"
#include "zelto/document/style.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/text_style.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/value_ranges.hpp"
#include "zelto/document/var_modes.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/document/vector_faces.hpp"
#include "zelto/document/vector_network.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/document/width_profile.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
// The macro tested above is the include guard of nlohmann's full json.hpp, so it is defined here
// as soon as one header included earlier pulls that file in, directly or through others. Including
// the full library in this file for any other reason would also choose this branch.
constexpr bool kModelHeadersPullInJson = true;
#else
// The library's forward header, json_fwd.hpp, has a guard of its own, so naming the JSON type
// through it still ends in this branch.
constexpr bool kModelHeadersPullInJson = false;
#endif

// Holding the preprocessor's answer in a constant turns a stray include into a failed test instead
// of a stopped build. Compiling the file is the other half of the check: a model header that needs
// the complete JSON type without including it breaks the build here.
TEST(ModelHeaders, NameJsonOnlyByItsForwardDeclaration) { EXPECT_FALSE(kModelHeadersPullInJson); }

}  // namespace
}  // namespace zelto
