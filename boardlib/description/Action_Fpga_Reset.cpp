/*
 * Resets the FPGA through the root only when the condition holds; an unmet condition counts as
 * success.
 */
#include "boardlib/description/Action_Fpga_Reset.h"

#include "boardlib/description/Root.h"

bool Action_Fpga_Reset::execute() { return !condition() || root_->reset_fpga(); }
