#include "kr5/shell/report/TReportCopies.h"

#include "kr5/core/UserFile.h"
#include "platform/sys/SafeFileWrite.h"

#include <QFile>

TReportCopies::TReportCopies(QString listFile) : listFile_(std::move(listFile)) {
  // A list that cannot be read (missing, not a regular file, too large) is
  // empty: its copies stay where they are.
  QByteArray bytes;
  QString refusal;
  if (kr::readUserFile(listFile_, MaxListBytes, bytes, refusal))
    copies_ = Parse(bytes);
}

QStringList TReportCopies::Parse(const QByteArray& bytes) {
  QStringList paths;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r'))
      line.chop(1);
    // A line with a break of its own inside was never written here.
    if (!line.isEmpty() && !line.contains('\r'))
      paths << QString::fromUtf8(line);
  }
  return paths;
}

bool TReportCopies::Contains(const QString& path) const { return copies_.contains(path); }

void TReportCopies::Add(const QString& path) {
  if (!copies_.contains(path) && !path.contains(u'\n') && !path.contains(u'\r'))
    copies_ << path;
}

void TReportCopies::Remove(const QString& path) { copies_.removeAll(path); }

void TReportCopies::Save() const {
  const QByteArray text = copies_.join('\n').toUtf8() + '\n';
  kr::ReplaceFileSafely(QFile::encodeName(listFile_).toStdString(), std::string_view(text.constData(), text.size()),
                        kr::Sync::Skip);
}
