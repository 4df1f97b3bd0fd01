#pragma once

#include "kr5/acquisition/KrBoardApi.h"

#include <QString>

#include <functional>

class TMyCodeSiteObject;

// Binds the board library at run time: the library file is loaded by its full
// path (never through the search path) and every export of KrBoardApiTable is
// bound by name into its field, in table order. A library that is missing,
// cannot be loaded or lacks a function leaves every field null and the loader
// unbound, with FailureText() saying why; the program then closes.
class TFormDLLLoad : public KrBoardApi {
public:
  // libraryFile: the board library's full path (the program's folder + its
  // file name).
  explicit TFormDLLLoad(const QString& libraryFile);
  ~TFormDLLLoad();
  TFormDLLLoad(const TFormDLLLoad&) = delete;
  TFormDLLLoad& operator=(const TFormDLLLoad&) = delete;

  // True when every field is bound.
  bool Bound() const { return bound_; }
  // Why the library could not be bound; empty when it is.
  QString FailureText() const { return failureText_; }

  // Where the functions come from instead of the library file, for tests
  // that stand in for the board library: the source returns a function's
  // address by its export name, or null when it lacks it. An empty source
  // restores the library file.
  using SymbolSource = std::function<void*(const char* name)>;
  static void InstallSymbolSource(SymbolSource source);

private:
  void InitKR5DLL(const QString& libraryFile);
  void* lookUp(const char* name) const;

  void* library_ = nullptr;
  TMyCodeSiteObject* Logger = nullptr;
  bool bound_ = false;
  QString failureText_;
};

// The program's one loader, created and deleted by the data module.
extern TFormDLLLoad* KR5DLL;
