/*
 * Has the root read the FPGA clock counts; a false condition skips this and counts as success.
 */
#include "krdll/description/actions/Action_Get_Detected_Freq.h"

#include "krdll/description/tree/Root.h"

bool Action_Get_Detected_Freq::execute() { return !condition() || root_->get_fpga_clock_counts(); }
