#include "board/Any.h"
#include "host/sdk/Any.h"
#include "platform/Any.h"
#include <sys/stat.h>
