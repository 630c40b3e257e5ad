#pragma once
// Read in place of qpdf's own JSON.hh by clang builds only (see the top CMakeLists.txt): clang 16 with libstdc++ 12
// refuses that header, which holds a vector of its class inside the class's own definition. The project never uses
// qpdf's JSON, so the class is declared only; any use of it fails to compile rather than pass unseen.
#include <qpdf/DLL.h>
#include <qpdf/Types.h>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class JSON;
