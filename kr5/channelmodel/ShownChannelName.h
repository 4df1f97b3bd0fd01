#pragma once

#include <QString>

// How a channel's name reads where the screen names the channel: a channel
// imported from a file is named by the file's path, of which its rows and
// captions show the file's own name.
QString ShownChannelName(const QString& channelName);
