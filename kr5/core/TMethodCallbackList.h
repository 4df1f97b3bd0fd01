#pragma once

#include "kr5/core/TMethodCallback.h"

#include <algorithm>
#include <vector>

// An ordered list of change callbacks. Registering appends without looking
// for a duplicate (a callback registered twice runs twice) and runs the new
// callback once at once, so a panel shows the current state from the start;
// unregistering removes only the first equal entry. A callback must not
// register or unregister on the list that is calling it.
class TMethodCallbackList {
public:
  void Register(const TMethodCallback& callback) {
    callbacks_.push_back(callback);
    callback();
  }

  void UnRegister(const TMethodCallback& callback) {
    const auto found = std::find(callbacks_.begin(), callbacks_.end(), callback);
    if (found != callbacks_.end())
      callbacks_.erase(found);
  }

  void Notify() const {
    for (const TMethodCallback& callback : callbacks_)
      callback();
  }

private:
  std::vector<TMethodCallback> callbacks_;
};
