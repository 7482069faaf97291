#include "account/sortnormalization.h"

// Bodies follow.
