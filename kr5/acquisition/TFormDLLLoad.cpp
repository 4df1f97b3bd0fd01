/*
 * Loads the board library and binds its exports by name, all within the constructor, so a caller
 * looks at Bound() or FailureText() right afterwards. Addresses come from the opened file or, if
 * one is installed, from a symbol source shared by every loader. No load failure throws: it is
 * logged and kept as text. The library stays open until the destructor, and its addresses must not
 * be called after that.
 */
#include "kr5/acquisition/TFormDLLLoad.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <utility>

TFormDLLLoad* KR5DLL = nullptr;

namespace {

TFormDLLLoad::SymbolSource& symbolSource() {
  static TFormDLLLoad::SymbolSource source;
  return source;
}

} // namespace

// Takes effect for loaders constructed afterwards; an existing one has already done its look-ups.
void TFormDLLLoad::InstallSymbolSource(SymbolSource source) { symbolSource() = std::move(source); }

TFormDLLLoad::TFormDLLLoad(const QString& libraryFile) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormDLLLoad", "DLL Load Module", false, 0x82A659);
  if (Logger)
    Logger->EnterMethod("TFormDLLLoad constructor");
  InitKR5DLL(libraryFile);
  if (Logger)
    Logger->ExitMethod("TFormDLLLoad constructor");
}

TFormDLLLoad::~TFormDLLLoad() {
  if (Logger)
    Logger->EnterMethod("TFormDLLLoad destructor");
  // Null when a symbol source supplied the functions or the library never opened.
  if (library_)
    dlclose(library_);
  if (Logger) {
    Logger->ExitMethod("TFormDLLLoad destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

// An installed source answers alone: a null from it counts as a missing function, with no second
// try in the library.
void* TFormDLLLoad::lookUp(const char* name) const {
  return symbolSource() ? symbolSource()(name) : dlsym(library_, name);
}

void TFormDLLLoad::InitKR5DLL(const QString& libraryFile) {
  if (Logger)
    Logger->EnterMethod("InitKR5DLL");
  const QString name = QFileInfo(libraryFile).fileName();
  const auto fail = [&](const QString& text) {
    failureText_ = text;
    if (Logger)
      Logger->Error(text);
  };

  if (!symbolSource()) {
    if (!QFileInfo(libraryFile).isFile()) {
      fail(QString("Kestrion 5 requires a DLL, %1, which seems to be missing. Kestrion 5 will close now.").arg(name));
      return;
    }
    // The checked file by its absolute path: a name without a folder would
    // send dlopen through the search path, where a library of the same name
    // could be picked up instead.
    const QByteArray path = QFile::encodeName(QFileInfo(libraryFile).absoluteFilePath());
    // RTLD_NOW resolves the library's own undefined symbols here, so an unmet dependency fails
    // this call and not some later board call.
    library_ = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
      fail(QString("Kestrion 5 requires a DLL, %1, which was found but could not be loaded. Kestrion 5 will close now.")
               .arg(name));
      return;
    }
  }

  // Every name is looked up, so that each missing one is logged.
  bool missing = false;
  for (const KrBoardApiEntry& entry : KrBoardApiTable) {
    void* const address = lookUp(entry.Name);
    entry.Bind(*this, address);
    if (!address) {
      missing = true;
      if (Logger)
        Logger->ErrorFmt("%s is NULL", entry.Name);
    }
  }
  // One null among otherwise good addresses is enough to clear them all; the library itself stays
  // open until the destructor.
  if (missing) {
    // Nothing may be called through a partly bound table.
    static_cast<KrBoardApi&>(*this) = KrBoardApi{};
    fail(QString("Kestrion 5 requires a DLL, %1, which was found to be missing a required function. Reinstalling the "
                 "program may fix this error. Kestrion 5 will close now.")
             .arg(name));
    return;
  }
  bound_ = true;
  if (Logger)
    Logger->ExitMethod("InitKR5DLL");
}
