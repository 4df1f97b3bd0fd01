/*
 * Resets the FPGA through the root; a false condition skips this and counts as success.
 */
#include "krdll/description/actions/Action_Fpga_Reset.h"

#include "krdll/description/tree/Root.h"

bool Action_Fpga_Reset::execute() { return !condition() || root_->reset_fpga(); }
