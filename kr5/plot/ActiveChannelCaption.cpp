/*
 * Forms the active-channel part of a window caption from the shown name.
 */
#include "kr5/plot/ActiveChannelCaption.h"

#include "kr5/channelmodel/ShownChannelName.h"

QString ActiveChannelCaption(const QString& channelName, int channelNumber) {
  const QString name = ShownChannelName(channelName);
  // The size test precedes at(8), which needs at least nine characters.
  const bool namesItself = name.contains(QStringLiteral("Channel ")) || name.size() <= 8 || name.at(8).isDigit();
  if (namesItself)
    return QStringLiteral(",  Active Channel: %1").arg(name);
  return QStringLiteral(",  Active Channel: %1 (Channel %2)").arg(name).arg(channelNumber);
}
