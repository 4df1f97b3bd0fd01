#pragma once

#include <QString>

class TReportCopies;

// Adds the files of the mask ("folder/pattern"), in the folder and its
// subfolders, to the report's attachments: a daily log file into an archive
// of its own, a ".zip" file not at all, any other file with a copy named
// after its folder beside it into "Report.zip". A copy an earlier report
// made is deleted, not attached. clearFirst empties the attachments first.
void AddMadExceptAttachments(const QString& fileMask, bool clearFirst, TReportCopies& copies);
