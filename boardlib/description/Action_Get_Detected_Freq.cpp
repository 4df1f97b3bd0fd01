/*
 * Asks the root for the FPGA clock counts when the condition holds; an unmet condition counts as
 * success.
 */
#include "boardlib/description/Action_Get_Detected_Freq.h"

#include "boardlib/description/Root.h"

bool Action_Get_Detected_Freq::execute() { return !condition() || root_->get_fpga_clock_counts(); }
