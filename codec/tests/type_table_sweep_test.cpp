// The text records' tables read their text as their value form.
#include <gtest/gtest.h>

#include "zelto/codec/text_codec.hpp"

#include "table_sweep.hpp"

namespace zelto {
namespace {

TEST(TextTables, TypeTablesReadTheirTextAsTheirValue) {
    test::sweep_table<DecorationLook>("DecorationLook");
    test::sweep_table<TextStyle>("TextStyle");
    test::sweep_table<StyleRun>("StyleRun");
    test::sweep_table<TextPath>("TextPath");
}

}  // namespace
}  // namespace zelto
