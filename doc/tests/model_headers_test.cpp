// The model's headers see the JSON library only through its forward declaration: a layer record
// and everything it holds compile without it.
#include "zelto/doc/bool_path_op.hpp"
#include "zelto/doc/color.hpp"
#include "zelto/doc/color_profile.hpp"
#include "zelto/doc/color_profile_set.hpp"
#include "zelto/doc/comment.hpp"
#include "zelto/doc/comment_pins.hpp"
#include "zelto/doc/doc_repair.hpp"
#include "zelto/doc/doc_value.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/doc/effect.hpp"
#include "zelto/doc/entry_ids.hpp"
#include "zelto/doc/enum_names.hpp"
#include "zelto/doc/export_setting.hpp"
#include "zelto/doc/expr.hpp"
#include "zelto/doc/expr_display.hpp"
#include "zelto/doc/expr_eval.hpp"
#include "zelto/doc/expr_parse.hpp"
#include "zelto/doc/expr_type.hpp"
#include "zelto/doc/geometry.hpp"
#include "zelto/doc/hit_test.hpp"
#include "zelto/doc/icc.hpp"
#include "zelto/doc/image_keys.hpp"
#include "zelto/doc/key_names.hpp"
#include "zelto/doc/layout_records.hpp"
#include "zelto/doc/library.hpp"
#include "zelto/doc/network_paths.hpp"
#include "zelto/doc/node.hpp"
#include "zelto/doc/node_id.hpp"
#include "zelto/doc/node_map.hpp"
#include "zelto/doc/paint.hpp"
#include "zelto/doc/prototype.hpp"
#include "zelto/doc/render_bounds.hpp"
#include "zelto/doc/shared.hpp"
#include "zelto/doc/stroke.hpp"
#include "zelto/doc/style.hpp"
#include "zelto/doc/text_data.hpp"
#include "zelto/doc/text_style.hpp"
#include "zelto/doc/tree_edit.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/doc/value_ranges.hpp"
#include "zelto/doc/var_modes.hpp"
#include "zelto/doc/variables.hpp"
#include "zelto/doc/vector_faces.hpp"
#include "zelto/doc/vector_network.hpp"
#include "zelto/doc/vector_network_ops.hpp"
#include "zelto/doc/width_ops.hpp"
#include "zelto/doc/width_profile.hpp"

#include <gtest/gtest.h>

namespace zelto {
namespace {

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
// This is the include guard of the main nlohmann/json header. The check has to stay below the
// includes; placed above them it would find the macro undefined whatever they pull in.
constexpr bool kModelHeadersPullInJson = true;
#else
// The library's json_fwd.hpp has a separate guard, so a header that includes only the forward
// declarations still ends up here.
constexpr bool kModelHeadersPullInJson = false;
#endif

// The result is kept in a constant and checked at run time, so a stray include shows as a failed
// test and not as a broken build. The test covers only the headers listed above, so a new model
// header has to be added there. A failure does not say which header is to blame; taking includes
// out one by one finds it.
TEST(ModelHeaders, NameJsonOnlyByItsForwardDeclaration) { EXPECT_FALSE(kModelHeadersPullInJson); }

}  // namespace
}  // namespace zelto
