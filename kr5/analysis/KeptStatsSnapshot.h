#pragma once

#include "kr5/analysis/FFTStatsSnapshot.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QDateTime;

// A snapshot that holds its own copy of the ACPR figures, so that its report
// or log line can be made later on the statistics files' thread while the
// plot's ACPR record goes on changing. The copy leaves out the record's
// traces and spectrum, which no report or line reads. Copies share one
// snapshot.
class KeptStatsSnapshot {
public:
  explicit KeptStatsSnapshot(const FFTStatsSnapshot& snapshot);

  const FFTStatsSnapshot& Snapshot() const;

private:
  struct Held;
  std::shared_ptr<const Held> held_;
};

// The text make gives for the snapshot as it is now, dated by the program's
// clock now, made only when the function returned is called.
std::function<QByteArray()> TextMadeLater(QByteArray (*make)(const FFTStatsSnapshot&, const QDateTime&),
                                          const FFTStatsSnapshot& snapshot);
