// The layout records' tables read their text as their value form.
#include <gtest/gtest.h>

#include "zelto/codec/layout_codec.hpp"

#include "table_sweep.hpp"

namespace zelto {
namespace {

TEST(TextTables, LayoutTablesReadTheirTextAsTheirValue) {
    test::sweep_table<Constraints>("Constraints");
    test::sweep_table<AutoLayout>("AutoLayout");
    test::sweep_table<GridTrack>("GridTrack");
    test::sweep_table<LayoutGrid>("LayoutGrid");
}

}  // namespace
}  // namespace zelto
