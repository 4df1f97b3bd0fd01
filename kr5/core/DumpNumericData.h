#pragma once

// The "Log Numeric Data" switch of the logging window: the numeric dumps write
// their files only while it is set. Set on the user-interface thread.
extern bool DumpNumericData;

class QString;

// The folder the numeric dumps are written to, ending with '/': the data
// module lends its DataDumpPath for its lifetime (nullptr when it goes), so a
// calculation finds the folder without knowing the data module. Empty while
// no folder is lent.
void setNumericDumpFolder(const QString* folder);
QString numericDumpFolder();
