#include "kr5/plot/ActiveChannelCaption.h"

QString ActiveChannelCaption(const QString& channelName, int channelNumber) {
  const bool namesItself =
      channelName.contains(QStringLiteral("Channel ")) || channelName.size() <= 8 || channelName.at(8).isDigit();
  if (namesItself)
    return QStringLiteral(",  Active Channel: %1").arg(channelName);
  return QStringLiteral(",  Active Channel: %1 (Channel %2)").arg(channelName).arg(channelNumber);
}
