#include "board/Any.h"
#include "host/sdk/Any.h"
