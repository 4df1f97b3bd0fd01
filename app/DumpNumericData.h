#pragma once

// The "Log Numeric Data" switch of the logging window: the numeric dumps write
// their files only while it is set. Set on the user-interface thread.
extern bool DumpNumericData;
