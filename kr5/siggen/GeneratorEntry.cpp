#include "kr5/siggen/GeneratorEntry.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Full scale is the top: above it a lone generator only clips. Far below the
// finest converter's floor a tone is lost in any case.
constexpr double kLowestAmplitude = -200.0;
constexpr double kHighestAmplitude = 0.0;
// Below 0 dB the noise is stronger than a full-scale tone; above 300 dB it
// is far under any converter's resolution, and larger values would only
// overflow the noise level's arithmetic.
constexpr double kLowestSNR = 0.0;
constexpr double kHighestSNR = 300.0;

QString shown(double value) { return QLocale().toString(value, 'g', 12); }

} // namespace

std::optional<double> readGeneratorEntry(const QString& text, const GeneratorEntry& entry) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value) || (entry.lowestIncluded ? value < entry.lowest : value <= entry.lowest))
    return std::nullopt;
  if (entry.highestIncluded ? value > entry.highest : value >= entry.highest)
    return std::nullopt;
  return value;
}

QString generatorEntryRefusal(const GeneratorEntry& entry) {
  QString text = QStringLiteral("The %1 must be a number").arg(entry.what);
  if (std::isfinite(entry.lowest) && std::isfinite(entry.highest))
    text += QStringLiteral(" from %1 to %2%3 %4")
                .arg(shown(entry.lowest), entry.highestIncluded ? QString() : QStringLiteral("below "),
                     shown(entry.highest), entry.unit);
  else if (std::isfinite(entry.lowest))
    text += QStringLiteral(" %1 %2 %3")
                .arg(entry.lowestIncluded ? QStringLiteral("of at least") : QStringLiteral("above"),
                     shown(entry.lowest), entry.unit);
  else
    text += QStringLiteral(" of ") + entry.unit;
  if (!entry.note.isEmpty())
    text += QStringLiteral(" (") + entry.note + QLatin1Char(')');
  return text + QLatin1Char('.');
}

GeneratorEntry frequencyEntry(double samplingRate, double multiplier, const QString& unit) {
  return {QStringLiteral("frequency"),
          0.0,
          true,
          samplingRate / 2 / multiplier,
          false,
          unit,
          QStringLiteral("half the sampling rate")};
}

GeneratorEntry amplitudeEntry() {
  return {QStringLiteral("amplitude"), kLowestAmplitude, true, kHighestAmplitude, true, QStringLiteral("dBFS"),
          QStringLiteral("full scale")};
}

GeneratorEntry phaseEntry() {
  return {QStringLiteral("phase"), -kUnbounded, true, kUnbounded, true, QStringLiteral("radians"), {}};
}

GeneratorEntry thermalSNREntry() {
  return {QStringLiteral("thermal noise SNR"), kLowestSNR, true, kHighestSNR, true, QStringLiteral("dBFS"), {}};
}

GeneratorEntry phaseSNREntry() {
  return {QStringLiteral("phase noise SNR"), kLowestSNR, true, kHighestSNR, true, QStringLiteral("dBFS"), {}};
}

GeneratorEntry samplingRateEntry(const QString& unit) {
  return {QStringLiteral("sampling rate"), 0.0, false, kUnbounded, true, unit, {}};
}
