/*
 * Defines the one shared TData pointer, null until something assigns it.
 */
#include "app/core/Data.h"

TData* Data = nullptr;
