#include "platform/dataflow/SharedValues.h"

#include "platform/dataflow/RealBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

using namespace kr;

namespace {

// A reader handed a non-const array must not be able to take a writable
// vector (it would copy on every call), nor write an element.
static_assert(!std::is_convertible_v<SharedValues&, std::vector<double>&>);
static_assert(std::is_same_v<decltype(std::declval<SharedValues&>()[0]), const double&>);

const double* address(const std::vector<double>& values) { return values.data(); }

// Copies share their values; a reader takes them as they are, without a copy.
TEST(SharedValues, CopiesAndReadersShareTheValues) {
  SharedValues model{1, 2, 3};
  const SharedValues copy = model;
  EXPECT_TRUE(copy.SharesWith(model));
  EXPECT_EQ(address(model), model.data());
  EXPECT_EQ(model.Share()->data(), model.data());
  EXPECT_EQ(copy, (std::vector<double>{1, 2, 3}));

  const SharedValues none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(static_cast<const std::vector<double>&>(none).empty());
  EXPECT_EQ(none.Share(), nullptr);
}

// Writing through the model's array while the plot shares it gives the
// model a copy of its own: the plot keeps the values it was given. Once
// nobody else holds them, writing needs no copy.
TEST(SharedValues, WritingCopiesOnlyValuesSharedWithAnotherHolder) {
  SharedValues model{1, 2, 3};
  std::shared_ptr<const std::vector<double>> plot = model.Share();
  model.Writable()[0] = 10;
  model.push_back(4);
  EXPECT_EQ(*plot, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(model, (std::vector<double>{10, 2, 3, 4}));

  plot.reset();
  const double* own = model.data();
  model.Writable()[1] = 20;
  EXPECT_EQ(model.data(), own);
  EXPECT_EQ(model, (std::vector<double>{10, 20, 3, 4}));
}

// The members that replace the values never copy the shared values they
// replace (the new vector is no larger than what it holds), and leave the
// other holder's values as they were; values nobody else holds are replaced
// in their own memory, which a channel reuses block after block.
TEST(SharedValues, ReplacingCopiesNothingAndReusesOwnMemory) {
  std::vector<double> thousand(1000);
  for (std::size_t i = 0; i < thousand.size(); ++i)
    thousand[i] = static_cast<double>(i);
  std::vector<double> grown = thousand;
  grown.resize(1002, -1.0);
  struct Case {
    const char* what;
    std::function<void(SharedValues&)> replace;
    std::vector<double> result;
  };
  const Case cases[] = {
      {"assign a count", [](SharedValues& v) { v.assign(2, 7.0); }, {7, 7}},
      {"assign a range",
       [](SharedValues& v) {
         const std::vector<double> from{5, 6};
         v.assign(from.begin(), from.end());
       },
       {5, 6}},
      {"shrink", [](SharedValues& v) { v.resize(2); }, {0, 1}},
      {"grow", [](SharedValues& v) { v.resize(1002, -1.0); }, grown},
      {"clear", [](SharedValues& v) { v.clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedValues values(thousand);
    const std::shared_ptr<const std::vector<double>> other = values.Share();
    c.replace(values);
    EXPECT_EQ(values, c.result);
    EXPECT_EQ(*other, thousand);
    EXPECT_LE(values.Writable().capacity(), std::max<std::size_t>(c.result.size(), 2));

    SharedValues own(thousand);
    own.Writable().reserve(1002);
    const double* memory = own.data();
    c.replace(own);
    EXPECT_EQ(own, c.result);
    own.Writable().resize(1);
    EXPECT_EQ(own.data(), memory);
  }
}

} // namespace

// A block kept as a trace, and a trace sent as a block, share their values;
// whichever side writes gets its own copy and the other keeps its values.
TEST(SharedValues, BlocksAndArraysShareTheirValues) {
  const RealBuffer block(std::vector<double>{1, 2, 3});
  SharedValues trace(block);
  EXPECT_EQ(trace.data(), block.Data());
  trace.Writable()[0] = 10;
  EXPECT_EQ(block.Values()[0], 1.0);
  EXPECT_EQ(trace, (std::vector<double>{10, 2, 3}));

  RealBuffer resent(trace);
  EXPECT_EQ(resent.Data(), trace.data());
  EXPECT_TRUE(resent.Shared());
  resent.Writable()[1] = 20;
  EXPECT_EQ(trace, (std::vector<double>{10, 2, 3}));
  EXPECT_EQ(resent.Values()[1], 20.0);

  EXPECT_TRUE(RealBuffer(SharedValues()).Empty());
  EXPECT_TRUE(SharedValues(RealBuffer()).empty());
}

// Released values are the array's own memory only when nobody else reads
// them: a plot still drawing them keeps them as they are.
TEST(SharedValues, ReleaseGivesUpOnlyValuesNobodyElseHolds) {
  SharedValues own{1, 2, 3};
  const double* memory = own.data();
  const std::vector<double> released = own.Release();
  EXPECT_EQ(released.data(), memory);
  EXPECT_TRUE(own.empty());

  SharedValues model{4, 5};
  const std::shared_ptr<const std::vector<double>> plot = model.Share();
  EXPECT_TRUE(model.Release().empty());
  EXPECT_TRUE(model.empty());
  EXPECT_EQ(*plot, (std::vector<double>{4, 5}));
}
