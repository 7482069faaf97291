#include "account/stagingmerge.h"

// Bodies follow.
