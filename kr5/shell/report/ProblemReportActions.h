#pragma once

class QAction;
class QObject;
class QWidget;
class TData;

// The main window's report commands. Sending a problem report (comments
// when the sender is not actionSendReport) lets the user write it, lists
// what it holds (the program's own windows as a picture among it), then
// builds its archives in the log folder and hands them to the desktop's mail
// program, or tells where they were saved. Nothing is stored or sent when
// the editor is closed without OK or the list is declined.
void ActionSendReportExecute(QObject* sender, const QAction* actionSendReport);
// Deletes an old "Report.zip" first, then sends comments or a suggestion.
void ActionContactSupportExecute(QObject* sender, const QAction* actionSendReport);
// Makes the problem-report builder the crash reporter's handler and sets the
// destination mailbox from the settings.
void RegisterProblemReportHandler(TData& data);
// Offers the crash report a previous run left in the log folder; when the
// user agrees it goes out as a problem report.
void OfferPendingCrashReport(TData& data);
