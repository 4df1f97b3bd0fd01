#include "kr5/core/Session.h"
