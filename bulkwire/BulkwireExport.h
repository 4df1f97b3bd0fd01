#pragma once

// Symbols that leave libBulkwire.so; everything else stays private to it.
#define BULKWIRE_EXPORT __attribute__((visibility("default")))
