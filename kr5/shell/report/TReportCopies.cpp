#include "kr5/shell/report/TReportCopies.h"

#include <QFile>

TReportCopies::TReportCopies(QString listFile) : listFile_(std::move(listFile)) {
  QFile file(listFile_);
  if (file.open(QIODevice::ReadOnly | QIODevice::Text))
    copies_ = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool TReportCopies::Contains(const QString& path) const { return copies_.contains(path); }

void TReportCopies::Add(const QString& path) {
  if (!copies_.contains(path))
    copies_ << path;
}

void TReportCopies::Remove(const QString& path) { copies_.removeAll(path); }

void TReportCopies::Save() const {
  QFile file(listFile_);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    file.write(copies_.join('\n').toUtf8() + '\n');
}
