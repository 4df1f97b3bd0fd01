#pragma once

// A bound member function without arguments or result: an object and one of
// its methods. Two callbacks are equal when both the object and the method
// are the same, which is how a panel finds its own entry again to remove it.
class TMethodCallback {
public:
  TMethodCallback() = default;

  template <auto Method, class T> static TMethodCallback Bind(T* object) {
    TMethodCallback callback;
    callback.object_ = object;
    callback.invoke_ = &invoke<T, Method>;
    return callback;
  }

  void operator()() const {
    if (invoke_)
      invoke_(object_);
  }
  bool operator==(const TMethodCallback& other) const = default;

private:
  // One instance per class and method, so its address names the method.
  template <class T, auto Method> static void invoke(void* object) { (static_cast<T*>(object)->*Method)(); }

  void* object_ = nullptr;
  void (*invoke_)(void*) = nullptr;
};
