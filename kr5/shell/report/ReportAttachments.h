#pragma once

#include <QString>

class TReportCopies;

// Adds the files of the mask ("folder/pattern"), in the folder and its
// subfolders, to the report's attachments, each file once: a daily log file
// into an archive of its own, a ".zip" file not at all, any other file into
// "Report.zip" under its folder's name and its path below that folder. A copy an earlier report left beside a file is
// deleted, not attached. clearFirst empties the attachments first.
void AddMadExceptAttachments(const QString& fileMask, bool clearFirst, TReportCopies& copies);
