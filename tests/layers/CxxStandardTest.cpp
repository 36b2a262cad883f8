// Built with C++17 as its own setting, as a program outside the tree may be: linking the
// libraries makes it C++20, which their headers need.
#include "idf/qbtIDFModel.h"
#include "outline/qbtIDFPolygonsOutline.h"

static_assert(__cplusplus >= 202002L, "the libraries' usage requirement did not apply");

int main() {
  qbt::TQBTIDFFile File;
  return File.BoardFile.Kind == qbt::fkBoard ? 0 : 1;
}
