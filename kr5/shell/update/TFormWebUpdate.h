#pragma once

#include "kr5/core/CrossThreadQueue.h"
#include "kr5/shell/update/UpdateTransfer.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;
class TMyCodeSiteObject;

// The window through which one update check runs: it fetches the control
// file and the what's-new text off the user-interface thread (over https
// with the server's certificate checked, or from a local folder; anything
// else is refused), offers a newer version, streams the setup program to
// the desktop, keeps it only when its SHA-256 matches the control file's,
// and starts it only when the user clicks "Install Now". Every transfer is
// limited in size and time, and can be cancelled from the first moment.
// Failures (no answer, a malformed control file, a wrong checksum) are shown
// in the window with their reason.
class TFormWebUpdate : public QDialog {
  Q_OBJECT
public:
  enum Phase { Checking, Offered, NoUpdate, Failed, Downloading, InstallOffer, Done };

  TFormWebUpdate(QWidget* owner, const QString& caption);
  ~TFormWebUpdate() override;

  // Starts the check and returns at once; finished() tells when it is over.
  void StartCheck();
  // Runs one check; returns when it and the user's choices are over, the
  // program's other windows staying live meanwhile.
  void CheckForUpdate();
  void SetUpdateInterval(int days);
  Phase CurrentPhase() const { return phase_; }
  // A download's progress: the progress's hint names the file and the whole
  // percentage done, changed only when that number changes.
  void WebUpdateFileProgress(const QString& fileName, qint64 position, qint64 size);

  QSpinBox* AdvSpinEditInterval;
  QPlainTextEdit* Memo;
  QLabel* HTMLabelUpdate;
  QPushButton* AdvGlowButtonDo;
  QProgressBar* AdvCircularProgress;
  QPushButton* AdvGlowButtonDont;

  bool Cancelled = false;
  bool UpdateAvailable = false;
  QString OfferedVersion;
  QString FTPDirectory;
  QString Host; // the server folder's URL
  QString UserID;
  QString Password;
  QString URL;
  int IntervalDays = 0;
  QString SetupFileName;
  QString DesktopFolder;
  QString LogFolder;
  QString SetupLogFileName;
  QString SetupOptionsLogFileName;
  QString InstallHelpFileName;
  QString WhatsNewFileName;
  QString CurrentVersion;
  QString ProgramFolder;
  int StallSeconds = 30;
  // The largest setup program taken.
  qint64 MaxSetupBytes = qint64{1} << 30;

signals:
  void finished();

public:
  // What a transfer off the user-interface thread brings back.
  struct Result;

private:
  void runOffThread(std::function<void(Result&, const std::atomic<bool>&)> work,
                    void (TFormWebUpdate::*done)(const Result&));
  void checkDone(const Result& result);
  void downloadDone(const Result& result);
  void showText(const QString& html);
  void fail(const QString& reason, int status, int error);
  void setButtons(const QString& doText, const QString& dontText, const QString& dontHint);
  void finish();
  QString fileUrl(const QString& name) const;
  UpdateTransfer textTransfer(const QString& url) const;

  void AdvGlowButtonDoDownloadClick();
  void AdvGlowButtonDontDownloadClick();
  void AdvGlowButtonCancelCheckClick();
  void AdvGlowButtonCancelDownloadClick();
  void AdvGlowButtonInstallNowClick();
  void AdvGlowButtonDontInstallNowClick();
  void AdvGlowButtonClose();

  Phase phase_ = Checking;
  QByteArray expectedSha256_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  TMyCodeSiteObject* Logger = nullptr;
  // What the transfer threads tell the window; declared last, so it is gone
  // (and their news dropped) before anything it reaches.
  kr::CrossThreadQueue<std::function<void(TFormWebUpdate&)>> news_{
      [this](const std::function<void(TFormWebUpdate&)>& news) { news(*this); }};
};
