/*
 * Cuts a channel name containing '/' down to what follows the last one.
 */
#include "kr5/channelmodel/ShownChannelName.h"

#include <QFileInfo>

QString ShownChannelName(const QString& channelName) {
  return channelName.contains(QLatin1Char('/')) ? QFileInfo(channelName).fileName() : channelName;
}
