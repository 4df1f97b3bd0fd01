/*
 * Pins down the text format of signal generator data files in both directions. WriteSigGenDataFile
 * turns a content struct into comment lines that name a key, each followed by its value;
 * ReadSigGenDataFile turns such bytes into a flat list of items, a list of errors and a flag for
 * completeness. The reader applies nothing itself: an item only carries its key, index and value.
 * The tests compare exact texts, exact doubles and exact error messages, so a change in wording or
 * number format shows up here.
 */
#include "kr5/siggen/SigGenDataFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The three lines that open a written file. The reading tests put them in front of their bodies,
// so that each case holds only the keys it is about.
const char Header[] = "//\r\n// Kestrion Signal Generator data file, please do not hand-edit.\r\n//\r\n";

// The whole file is compared as one string, which fixes the order of the keys, the CRLF line ends
// and the form of each number.
TEST(SigGenDataFile, WritesTheKeysInTheirOrderWithExactReals) {
  SigGenFileContent c;
  c.Name = "Bank A";
  c.BufferSize = 4096;
  c.SampleWidth = 12;
  c.SamplingRate = 1e8;
  c.DistortionEnabled = true;
  c.DistortionCoefficients = {0.0, 1.0, 0.5, -0.25, 1e-6, 0.0};
  // Filled by position: waveform type, frequency, coherent, amplitude, phase, noise, thermal SNR,
  // phase SNR, bandwidth, enabled, expanded. Two swapped flags would still compile, so check a new
  // field against the keys below.
  c.Units.push_back({1, 1e7, true, -1.0, 0.785398, false, 80.0, 90.0, 0.001, true, false});
  // The empty line in the middle is not written: the expected text goes straight from the first
  // line of the notes to the last.
  c.Comment = QStringList{"{\\rtf1 notes}", "", "\\par}"};
  // Rates, frequencies, amplitudes and SNRs are padded to two decimals, so 1e8 becomes
  // 100000000.00. Coefficients, phase and bandwidth are not: 1.0 becomes 1 and 1e-6 becomes 1e-06.
  // A blank line parts the coefficients from the units.
  const std::string expected = std::string(Header) + "// Signal Generator Name\r\nBank A\r\n"
                                                     "// Signal Generator Buffer Size\r\n4096\r\n"
                                                     "// Signal Generator Sample Width\r\n12\r\n"
                                                     "// Signal Generator Sampling Rate\r\n100000000.00\r\n"
                                                     "// Signal Generator Distortion Enabled\r\n1\r\n"
                                                     "// Signal Generator Quantization Enabled\r\n0\r\n"
                                                     "// Signal Generator Distortion Coefficient 0\r\n0\r\n"
                                                     "// Signal Generator Distortion Coefficient 1\r\n1\r\n"
                                                     "// Signal Generator Distortion Coefficient 2\r\n0.5\r\n"
                                                     "// Signal Generator Distortion Coefficient 3\r\n-0.25\r\n"
                                                     "// Signal Generator Distortion Coefficient 4\r\n1e-06\r\n"
                                                     "// Signal Generator Distortion Coefficient 5\r\n0\r\n"
                                                     "\r\n"
                                                     "// Signal Generator Unit Waveform Type 0\r\n1\r\n"
                                                     "// Signal Generator Unit Frequency 0\r\n10000000.00\r\n"
                                                     "// Signal Generator Unit Coherent Enabled 0\r\n1\r\n"
                                                     "// Signal Generator Unit Amplitude 0\r\n-1.00\r\n"
                                                     "// Signal Generator Unit Phase 0\r\n0.785398\r\n"
                                                     "// Signal Generator Unit Noise Enabled 0\r\n0\r\n"
                                                     "// Signal Generator Unit Thermal Noise SNR 0\r\n80.00\r\n"
                                                     "// Signal Generator Unit Phase Noise SNR 0\r\n90.00\r\n"
                                                     "// Signal Generator Unit Phase Noise Bandwidth 0\r\n0.001\r\n"
                                                     "// Signal Generator Unit Enabled 0\r\n1\r\n"
                                                     "// Signal Generator Unit Expanded 0\r\n0\r\n"
                                                     "// Signal Generator Comment\r\n{\\rtf1 notes}\r\n\\par}\r\n";
  EXPECT_EQ(WriteSigGenDataFile(c), expected);

  // Without notes the key itself is left out, and the file ends with the last unit's Expanded
  // value.
  c.Comment.clear();
  const std::string bare = WriteSigGenDataFile(c);
  EXPECT_EQ(bare.find("Comment"), std::string::npos);
  EXPECT_TRUE(bare.ends_with("// Signal Generator Unit Expanded 0\r\n0\r\n"));
}

// These values need more than two decimals, so a writer that cut them to the padded form would
// lose digits. The comparisons are exact, with no tolerance.
TEST(SigGenDataFile, WhatIsWrittenReadsBackExactly) {
  SigGenFileContent c;
  c.SamplingRate = 122880000.123456789;
  c.DistortionCoefficients[4] = 1.0 / 3.0;
  c.Units.push_back({2, 1e7 / 3.0, false, -0.123456789, 0.785398163397448, true, 70.1, 85.25, 0.0004, true, true});
  const SigGenFileRead read = ReadSigGenDataFile(QByteArray::fromStdString(WriteSigGenDataFile(c)));
  ASSERT_TRUE(read.Complete);
  EXPECT_TRUE(read.Errors.isEmpty());
  // The map keeps one value per key, but the six coefficients share a key and differ only by
  // index. Without the filter, coefficient 5, which is written after coefficient 4, would replace
  // the 1/3 under test.
  std::map<SigGenKey, double> reals;
  for (const SigGenFileItem& item : read.Items)
    if (item.Key != SigGenKey::DistortionCoefficient || item.Index == 4)
      reals[item.Key] = item.Real;
  EXPECT_EQ(reals[SigGenKey::SamplingRate], c.SamplingRate);
  EXPECT_EQ(reals[SigGenKey::DistortionCoefficient], 1.0 / 3.0);
  EXPECT_EQ(reals[SigGenKey::UnitFrequency], 1e7 / 3.0);
  EXPECT_EQ(reals[SigGenKey::UnitAmplitude], -0.123456789);
  EXPECT_EQ(reals[SigGenKey::UnitPhase], 0.785398163397448);
  EXPECT_EQ(reals[SigGenKey::UnitPhaseNoiseBandwidth], 0.0004);
}

// The flag and the errors are separate results: an unknown key reports an error and still leaves
// the read complete, while a value that cannot be converted makes it incomplete.
struct ReadCase {
  const char* name;
  const char* body;
  QStringList errors;
  bool complete;
  std::vector<std::pair<SigGenKey, int>> items; // key and index, in order
};

// A key is matched by its beginning and with its letter case, so extra words after it do no harm.
// A bad entry costs only itself: after unit 9 fails, the phase of unit 1 is still read. In the
// notes case each kept line is an item of its own with index 0, and the line after the unknown key
// adds no second error.
TEST(SigGenDataFile, ReadsKeysAsPrefixesAndGoesOnAfterAnError) {
  const ReadCase cases[] = {
      {"key followed by words",
       "// Signal Generator Name of the bank\r\nMy bank\r\n",
       {},
       true,
       {{SigGenKey::Name, 0}}},
      {"key in other letter case", "// signal generator name\r\nMy bank\r\n", {"Unknown TSigGenReadState"}, true, {}},
      {"unit 9",
       "// Signal Generator Unit Frequency 9\r\n5\r\n// Signal Generator Unit Phase 1\r\n0.5\r\n",
       {"Error: List index out of bounds (9)\n\nBuffer: 5"},
       false,
       {{SigGenKey::UnitPhase, 1}}},
      {"not an integer",
       "// Signal Generator Buffer Size\r\n4k\r\n// Signal Generator Sample Width\r\n12\r\n",
       {"Error: '4k' is not a valid integer value\n\nBuffer: 4k"},
       false,
       {{SigGenKey::SampleWidth, 0}}},
      {"not a number",
       "// Signal Generator Sampling Rate\r\nnan\r\n",
       {"Error: 'nan' is not a valid floating point value\n\nBuffer: nan"},
       false,
       {}},
      {"coefficient 6",
       "// Signal Generator Distortion Coefficient 6\r\n1\r\n",
       {"DistortionValues index out of range"},
       true,
       {}},
      {"notes until the next comment line, blank lines skipped",
       "// Signal Generator Comment\r\n{\\rtf1\r\n\r\n  b}\r\n// x\r\ny\r\n",
       {"Unknown TSigGenReadState"},
       true,
       {{SigGenKey::Comment, 0}, {SigGenKey::Comment, 0}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SigGenFileRead read = ReadSigGenDataFile(QByteArray(Header) + c.body);
    EXPECT_EQ(read.Errors, c.errors);
    EXPECT_EQ(read.Complete, c.complete);
    std::vector<std::pair<SigGenKey, int>> items;
    for (const SigGenFileItem& item : read.Items)
      items.emplace_back(item.Key, item.Index);
    // Pairs are compared in file order, so an item that is missing, doubled or out of place fails
    // the case.
    EXPECT_EQ(items, c.items);
  }
}

// The byte e9 is é in Latin-1 and must arrive as the character that UTF-8 writes as c3 a9. The
// lines here end in a bare LF, which the reader takes as well as CRLF.
TEST(SigGenDataFile, ReadsNamesInLatin1AndValuesAsWritten) {
  const SigGenFileRead read = ReadSigGenDataFile(
      QByteArray(Header) + "// Signal Generator Name\nBank \xe9t\xe9\n// Signal Generator Unit Enabled 3\n2\n");
  // Stops here on a wrong count, as the lines below index into the list.
  ASSERT_EQ(read.Items.size(), 2u);
  EXPECT_EQ(read.Items[0].Text, QString::fromUtf8("Bank \xc3\xa9t\xc3\xa9"));
  EXPECT_EQ(read.Items[1].Index, 3);
  // The flag's value stays 2 and is not reduced to 1; what a number other than 0 or 1 means is
  // left to whoever applies the item.
  EXPECT_EQ(read.Items[1].Integer, 2);
}

} // namespace
