/*
 * Writes the records of a scan, and the settings of a capture request, to the log as aligned text.
 * The dump runs down the hierarchy: a board prints its devices, and a device prints the channels
 * of its own kind, each level closing with a ruled line. Nothing here changes a record or calls
 * the library. Each method tests Logger itself, so it can also be called on its own.
 */
#include "kr5/acquisition/THardware.h"

#include "kr5/core/TMyCodeSiteObject.h"

#include <QLocale>
#include <QString>

namespace {

QString version(const KrVersionNumber& v) {
  return QString("%1.%2.%3.%4").arg(v.Major).arg(v.Minor).arg(v.Release).arg(v.Build);
}

QString yesNo(bool on) { return on ? "Yes" : "No"; }

// "%n": thousands separators and two decimals, as the user's locale writes them.
QString number(double value) { return QLocale().toString(value, 'f', 2); }

// Gives the number first and the name in brackets after it. Whatever is neither of the two binary
// formats is named Two's Complement, so for an unexpected value the number is the part to rely on.
QString dataFormat(int format) {
  const QString name = format == KrBinaryFormat         ? "Binary"
                       : format == KrOffsetBinaryFormat ? "Offset Binary"
                                                        : "Two's Complement";
  return QString("%1 (%2)").arg(format).arg(name);
}

} // namespace

// scanBoard calls this after the board's devices were scanned, so channel counts already reflect
// configurations that were refused. A device skipped after an earlier one failed is still listed,
// with little more than its name and index filled in.
void THardware::DumpBoardInfo(const TBoardInfo& board) {
  if (!Logger)
    return;
  Logger->Info("Board Name:   " + board.Name);
  Logger->Info(QString("Board Index:  %1").arg(board.Index));
  Logger->Info("FW Version:   " + version(board.FirmwareVersion));
  // There is one FPGA version per board, and each device's image load writes to it, so with
  // several devices this is what the last load left.
  Logger->Info("FPGA Version: " + version(board.FPGAVersion));
  Logger->Info(QString("Device Count: %1").arg(board.DeviceCount));
  for (const TDUTInfo& dut : board.DUTInfo)
    DumpDeviceInfo(dut);
  Logger->Info("------------ End of Board ------------");
}

void THardware::DumpDeviceInfo(const TDUTInfo& dut) {
  if (!Logger)
    return;
  Logger->Info("   Device Name:   " + dut.Name);
  Logger->Info(QString("   Device Index:  %1").arg(dut.Index));
  Logger->Info(QString("   Device Type:   ") + (dut.Type == 1 ? "ADC" : "DAC"));
  Logger->Info("   FPGA Temp:     " + yesNo(dut.FPGATemp));
  Logger->Info("   DUT Version:   " + version(dut.DUTVersion));
  Logger->Info(QString("   Channel Count: %1").arg(dut.ChannelCount));
  // The type decides which channel vector is printed. A scan stores only 0 or 1 here, and fills
  // only the vector that goes with it.
  if (dut.Type == 1) {
    DumpADCInfo(dut);
    // Runs over the stored records rather than up to ChannelCount, so a device without channels
    // prints none.
    for (const TADCChannelInfo& channel : dut.ADCChannelInfo)
      DumpADCChannelInfo(channel);
  } else {
    DumpDACInfo(dut);
    for (const TDACChannelInfo& channel : dut.DACChannelInfo)
      DumpDACChannelInfo(channel);
  }
  Logger->Info("----------- End of Device ------------");
}

void THardware::DumpADCInfo(const TDUTInfo& dut) {
  if (!Logger)
    return;
  Logger->Info(QString("ADC Channel Count: %1").arg(dut.ChannelCount));
  Logger->Info("ADC HW Histogram:  " + yesNo(dut.HWHistogram));
  Logger->Info(QString("ADC Max Bin Count: %1").arg(dut.MaxBinCount));
}

void THardware::DumpDACInfo(const TDUTInfo& dut) {
  if (Logger)
    Logger->Info(QString("DAC Channel Count: %1").arg(dut.ChannelCount));
}

void THardware::DumpADCChannelInfo(const TADCChannelInfo& channel) {
  if (!Logger)
    return;
  Logger->Info("      Channel Name:  " + channel.Name);
  Logger->Info(QString("      Channel Index: %1").arg(channel.Index));
  Logger->Info(QString("      Acq. Channels: %1").arg(channel.AcquiredChannels));
  Logger->Info(QString("      Min Xfer Size: %1").arg(channel.MinTransferSize));
  Logger->Info(QString("      Max Xfer Size: %1").arg(channel.MaxTransferSize));
  Logger->Info("      Data Format:   " + dataFormat(channel.DataFormat));
  // Goes through the locale: 80000000 reads "80,000,000.00" under US English settings and is
  // punctuated differently elsewhere, so the text is for people and not for parsing.
  Logger->Info("      Clock Freq:    " + number(channel.ClockFrequency));
  Logger->Info(QString("      Sample Width:  %1").arg(channel.SampleWidth));
  Logger->Info("----------- End of Channel -----------");
}

void THardware::DumpDACChannelInfo(const TDACChannelInfo& channel) {
  if (!Logger)
    return;
  Logger->Info("      Channel Name:  " + channel.Name);
  Logger->Info(QString("      Channel Index: %1").arg(channel.Index));
  Logger->Info(QString("      Max Channels:  %1").arg(channel.MaxChannels));
  Logger->Info(QString("      Min Xfer Size: %1").arg(channel.MinTransferSize));
  Logger->Info(QString("      Max Xfer Size: %1").arg(channel.MaxTransferSize));
  Logger->Info("      Min Frequency: " + number(channel.MinFrequency));
  Logger->Info("      Max Frequency: " + number(channel.MaxFrequency));
  Logger->Info(QString("      Sample Width:  %1").arg(channel.SampleWidth));
  Logger->Info("----------- End of Channel -----------");
}

// The buffer size comes from the caller because it is not read from the request; the other values
// are the request's own.
void THardware::DumpCaptureInfo(const Kr_Capture_Request& request, int sampleCount) {
  if (!Logger)
    return;
  Logger->Info(QString("Capture Xfer Size:  %1").arg(request.TransferSize));
  Logger->Info(QString("Buffer Size:        %1").arg(sampleCount));
  Logger->Info(QString("Channel Data Index: %1").arg(request.ChannelDataIndex));
  // Only exactly 1 counts as enabled; any other value prints "No".
  Logger->Info("Histogram Enabled:  " + yesNo(request.HistogramEnable == 1));
  Logger->Info(QString("Histogram Max Bin:  %1").arg(request.HistogramMaxBin));
  Logger->Info("Data Format:        " + dataFormat(static_cast<int>(request.DataFormat)));
}
