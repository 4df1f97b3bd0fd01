#pragma once

#include <QString>

// What a plot window's caption adds after the plot's name to name its active
// channel: the channel's name alone when it already says which channel it is
// (it contains "Channel ", is short, or carries a digit where a channel
// number would follow "Channel "), else the name and the channel's number.
// A channel named by a file's path is named by the file's name.
QString ActiveChannelCaption(const QString& channelName, int channelNumber);
