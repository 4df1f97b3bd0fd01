#pragma once

#include <QString>

// The settings an ASCII import reads and writes: the import folder, the file
// last imported and how its samples are to be taken.
struct TImportSettings {
  QString DataFolder;  // the default import folder is its "Imports/"
  QString ImportPath;  // ends with '/'
  QString ImportFilePath;
  int SampleWidth = 14;
  double SamplingRate = 100e6;
  bool TwosComplement = false;
};
