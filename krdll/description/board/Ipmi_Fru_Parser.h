#pragma once

#include "krdll/api/ipmi_def.h"

// Parses the IPMI FRU information image of request->stream into
// *request->ipmi_eeprom: the common header, the chassis, board and product
// areas and the multi-records. Custom fields go to the request's field pool
// (shared by the areas: the pool pointer and count advance), multi-records
// to the request's arrays of their kind. Allocates nothing and never reads
// outside the image or a record; checksums are not verified. Anything
// malformed gives IPMI_RET_ERROR, keeping what was filled before it.
Ipmi_Return ipmi_parse_fru(Ipmi_Parse_Request* request);
