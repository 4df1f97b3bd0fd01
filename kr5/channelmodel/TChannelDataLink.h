#pragma once

namespace kr {
class SampleOutput;
}

// What a plot channel needs of the program's data link: where the current
// source's blocks leave it, how many channels the source delivers together,
// and the sample width and sampling rate of each source. The program's data
// link is wrapped in one of these by the unit that creates plot windows;
// tests give their own.
class TChannelDataLink {
public:
  // Data source codes: 0 signal generator, 1 hardware, 2 imported data.
  enum { dsSigGen = 0, dsHardware = 1, dsImported = 2 };

  virtual ~TChannelDataLink() = default;

  virtual int DataSource() const = 0;
  // A loaded channel file makes imported data the source.
  virtual void SetDataSource(int source) = 0;
  virtual int AcquiredChannels() const = 0;
  virtual int GetSampleWidth() const = 0;
  virtual int GetSGSampleWidth() const = 0;
  virtual int GetHWSampleWidth() const = 0;
  virtual int ImportSampleWidth() const = 0;
  virtual void SetImportSampleWidth(int bits) = 0;
  virtual double GetSamplingRate() const = 0;
  virtual void SetImportSamplingRate(double rate) = 0;
  // The output the active channel's raw-data input is linked to.
  virtual kr::SampleOutput& SourceOutput() = 0;
};
