/*
 * Holds the fixed wording for each stage of an update, from checking through an available version
 * to installing, postponing, canceling or failing. Texts with %s are printf formats: they need
 * narrow strings as arguments, in the order in which the text names them, and a literal percent
 * sign added to one must be doubled. The others are complete as they stand.
 */
#pragma once

// What the update window shows, as HTML for its label.
namespace WebUpdateTexts {
// Takes two names: first the setup program to run later, then the HTML file with these
// instructions. Swapping them would still compile but tell the user to run the wrong file. The
// pieces are joined without a separator, so each break between words needs its own space.
inline constexpr char InstallLater[] =
    "<FONT face=\"Tahoma\"><B>Kestrion needs to be closed so the updated files can be installed.</B><BR><BR>Click "
    "\"Install Now\" to run the installer, which will prompt you to close Kestrion (it will restart after the "
    "upgrade).<BR><BR>Click \"Install Later\" to continue running without upgrading. You may upgrade later by exiting "
    "Kestrion and running:<BR><BR><B><IND x=\"10\">%s</B><BR><BR>which you will find on your desktop.<BR><BR><B>Need "
    "to uninstall first?</B><BR><BR><I>(You will only need to do this if the update instructions in the \"Software "
    "Update Available\" window specified that you should uninstall the current version before installing the updated "
    "version.)</I><BR><BR>If so, please click \"Install Later\" and shut down Kestrion after reading the following "
    "instructions.<BR><BR>Save any of your data files that you want to keep, and uninstall Kestrion. Once you have "
    "completed the uninstall, please delete the contents of the application directory and delete all of the "
    "directories below the applications directory. You may then run the updater manually as shown above.<BR><BR>These "
    "instructions have been written to an HTML file called \"%s\" which you will also find on your desktop. You may "
    "read the instructions using your web browser by double-clicking on the icon on your diesktop.</FONT>";
// Gives no cause; the codes and their names come from WebUpdateStatus::ErrorMessage.
inline constexpr char Failed[] = "<FONT face=\"Tahoma\"><B>The Kestrion Web Update has failed.</B><BR><BR>Please "
                                 "contact your Tarvex representative for assistance.</FONT>";
inline constexpr char NoUpdate[] = "<FONT face=\"Tahoma\"><B>There is no update available.</B><BR><BR>You are running "
                                   "the most recent version of Kestrion.";
inline constexpr char NotInstalled[] = "<FONT face=\"Tahoma\"><B>The update will not be installed at this "
                                       "time.</B><BR><BR>Please wait while the setup file is saved to your "
                                       "desktop.</FONT>";
inline constexpr char Canceling[] = "<FONT face=\"Tahoma\"><B>Canceling Download</B><BR><BR>Please wait while the "
                                    "Kestrion download is being cancled.";
inline constexpr char Checking[] = "<FONT face=\"Tahoma\"><B>Checking for Update</B><BR><BR>Please wait while checking "
                                   "to see if a Kestrion update is available for download.";
// Its one argument is the new version number, for an update that comes without a description.
inline constexpr char UpdateNoInfo[] = "<FONT face=\"Tahoma\"><B>There an update available.</B><BR><BR>The new version "
                                       "number is %s. No further information about this update is available.";
// Unlike the others this is plain text without markup; its argument is the version.
inline constexpr char VersionAvailable[] = "Kestrion Version %s is available.";
} // namespace WebUpdateTexts
