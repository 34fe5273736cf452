#include "caScanFilter.h"
