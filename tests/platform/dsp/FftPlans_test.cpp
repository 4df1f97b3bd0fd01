/*
 * Tests how FFT plans are learned and the file that keeps them. The learning tests name a file in
 * a temporary folder, run transforms, and check the file, the log lines or the spectra afterwards.
 * Learning is started and stopped through static calls, so it spans the process, and a small guard
 * object ends it with each test. The last two tests call the file's read and write functions
 * directly, with no learning under way.
 */
#include "platform/dsp/FftPlans.h"

#include "platform/dsp/Fft.h"
#include "platform/dsp/FftWisdomFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// The seed is fixed, so two calls with the same length give the same block and a failure repeats
// with the same numbers.
std::vector<double> randomBlock(int n) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (double& v : x)
    v = dist(gen);
  return x;
}

// A real block of n values has n / 2 + 1 distinct bins, so 6000 values give 3001. A refused
// transform is reported but the vector is still returned, as ASSERT cannot be used in a function
// with a result.
std::vector<kr::Complex> halfSpectrum(const std::vector<double>& x) {
  std::vector<kr::Complex> X(x.size() / 2 + 1);
  EXPECT_TRUE(kr::realForwardHalf(x.data(), X.data(), static_cast<int>(x.size())));
  return X;
}

void writeFile(const std::string& path, const std::string& text, mode_t mode) {
  // The temporary stream closes at the end of this statement, so the text is written before the
  // mode changes. Setting the mode separately gives exactly the bits asked for, where the umask
  // could clear some at creation.
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

// Ends the learning on every way out of a test, an early return by ASSERT included. The
// destructor's body runs before the members are destroyed, so lines still exists while learning
// stops. The callback keeps this object's address, so the object must stay where it was built.
struct Learning {
  explicit Learning(const std::string& path) {
    kr::FftPlans::learnInto(path, [this](const std::string& line) { lines.push_back(line); });
  }
  ~Learning() { kr::FftPlans::stopLearning(); }
  std::vector<std::string> lines;
};

// One process holds one set of plans, so the learning is one test: plans
// made before, measured in the background, the same figures after, and the
// file the user's own.
TEST(FftPlans, LengthsAreMeasuredInTheBackgroundAndKeptOwnerOnly) {
  kr::test::TempFolder folder;
  // Nothing in the test creates the plans folder, so saving has to.
  const std::string path = folder.path() + "/plans/wisdom";
  const std::vector<double> x = randomBlock(6000);
  const std::vector<kr::Complex> estimated = halfSpectrum(x);
  Learning learning(path);
  kr::FftPlans::waitUntilLearned();
  const std::vector<kr::Complex> measured = halfSpectrum(x);
  double largest = 0.0, error = 0.0;
  for (std::size_t k = 0; k < estimated.size(); ++k) {
    largest = std::max(largest, std::abs(estimated[k]));
    error = std::max(error, std::abs(measured[k] - estimated[k]));
  }
  // Another plan may add in another order and round differently, so the limit scales with the
  // largest bin: for a largest of 100 it is 1e-7.
  EXPECT_LE(error, 1e-9 * largest);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0) << "the learned plans were not saved";
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text, reason;
  ASSERT_TRUE(kr::readWisdomFile(path, text, reason)) << reason;
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  EXPECT_EQ(text.rfind("(fftw-", 0), 0u);
  EXPECT_TRUE(learning.lines.empty());
}

TEST(FftPlans, AFileThatIsNotPlansOfThisFftwIsIgnoredWithALogLine) {
  kr::test::TempFolder folder;
  const std::string path = folder.path() + "/wisdom";
  writeFile(path, "(fftw-0.0 not wisdom at all", 0600);
  Learning learning(path);
  // There is no wait before this check, so the file must be judged within learnInto itself, not
  // later in the background.
  ASSERT_EQ(learning.lines.size(), 1u);
  EXPECT_EQ(learning.lines[0], "FFT plans in " + path + " ignored: not FFT plans of this program's FFTW");
  const std::vector<double> x = randomBlock(64);
  // Bin 0 of an unscaled transform is the sum of the block, which shows that transforms still work
  // after the file was turned down.
  EXPECT_NEAR(halfSpectrum(x)[0].real(), std::accumulate(x.begin(), x.end(), 0.0), 1e-12);
}

// A long length is measured only once its transforms stopped (a capture
// of long blocks ended), not while they run; a short length meanwhile is.
TEST(FftPlans, ALongLengthIsMeasuredOnlyOnceItsTransformsStop) {
  kr::test::TempFolder folder;
  const std::string path = folder.path() + "/wisdom";
  const int n = kr::FftPlans::kThreadedFrom;
  // The block stays all zeros, and zeros transform to zeros, so thousands of runs in place cannot
  // make the values grow.
  std::vector<kr::Complex> block(static_cast<std::size_t>(n / 2 + 1));
  Learning learning(path);
  // A failing ASSERT in here leaves only the lambda, not the test.
  const auto runFor = [&](std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end)
      ASSERT_TRUE(kr::realForwardHalfInPlace(block.data(), n));
  };
  runFor(std::chrono::milliseconds(200));
  const std::vector<double> shortBlock = randomBlock(3000);
  halfSpectrum(shortBlock);
  runFor(std::chrono::milliseconds(5000));
  std::string text, reason;
  ASSERT_TRUE(kr::readWisdomFile(path, text, reason)) << "the short length was not measured meanwhile: " << reason;
  const std::string whileRunning = text;
  kr::FftPlans::waitUntilLearned();
  ASSERT_TRUE(kr::readWisdomFile(path, text, reason)) << reason;
  // The first text was read while the long length was still in use. Growth after the wait shows
  // that more plans were added once it had stopped.
  EXPECT_GT(text.size(), whileRunning.size()) << "the long length was measured while its transforms ran";
}

TEST(FftWisdomFile, OnlyAFileOfThisUserThatNobodyElseMayWriteIsRead) {
  kr::test::TempFolder folder;
  const std::string plain = folder.path() + "/plain";
  const std::string shared = folder.path() + "/shared";
  const std::string linked = folder.path() + "/linked";
  writeFile(plain, "(fftw-3 wisdom)", 0600);
  writeFile(shared, "(fftw-3 wisdom)", 0666);
  ASSERT_EQ(::symlink(plain.c_str(), linked.c_str()), 0);
  struct Case {
    std::string path;
    bool read;
    bool reasonGiven;
  };
  // A missing file is an ordinary case and gives no reason, while a refused one must say why. The
  // link is refused although its target is the very file that the first case reads.
  for (const Case& c : {Case{plain, true, false}, Case{folder.path() + "/none", false, false},
                        Case{shared, false, true}, Case{linked, false, true}, Case{folder.path(), false, true}}) {
    std::string text, reason;
    EXPECT_EQ(kr::readWisdomFile(c.path, text, reason), c.read) << c.path;
    EXPECT_EQ(!reason.empty(), c.reasonGiven) << c.path << ": " << reason;
    if (c.read) {
      EXPECT_EQ(text, "(fftw-3 wisdom)");
    }
  }
}

// Under umask 022 a file created with the usual 0666 would end as 0644, so finding 0600 shows that
// the writer sets the mode itself. The second write covers replacing a file that already exists.
TEST(FftWisdomFile, ReplacingKeepsTheFileOwnerOnly) {
  kr::test::TempFolder folder;
  const std::string path = folder.path() + "/wisdom";
  ::umask(022);
  ASSERT_TRUE(kr::writeWisdomFile(path, "first").ok());
  ASSERT_TRUE(kr::writeWisdomFile(path, "second").ok());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text, reason;
  ASSERT_TRUE(kr::readWisdomFile(path, text, reason));
  EXPECT_EQ(text, "second");
}

} // namespace
