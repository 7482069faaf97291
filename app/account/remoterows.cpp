#include "account/remoterows.h"

// Bodies follow.
