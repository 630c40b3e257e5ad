#pragma once
// Main components that show themselves, broken when a file is opened.
#include <string>
#include <vector>

#include "zelto/document/document.hpp"

namespace zelto {

// Turns an instance into a plain frame of its layers: its own level loses the link to the main,
// nested instances are linked afresh.
void comp_detach_instance(Document& doc, NodeId instance);

// Detaches every instance that closes a loop of main components (a main that shows, through
// instances at any depth, itself) and says which, one text each. A loop is closed, on a walk of the
// pages in tree order, by the instance met last: the one inside a main that is being walked already.
std::vector<std::string> comp_break_main_cycles(Document& doc);

}  // namespace zelto
