#include "board/Own.h"
#include "geometry/Any.h"
