/*
 * Fills the Tools menu with one entry per external tool; an entry runs its tool through
 * externalTools_ when triggered.
 */
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TExternalTools.h"
#include "kr5/shell/forms/TFormMain.h"

#include <QAction>
#include <QMenu>

#include <exception>

void TFormMain::createExternalTools() {
  // The plot is passed as a callback, so GetActivePlot runs when the callback is called, not while
  // the menu is built.
  externalTools_ = std::make_unique<TExternalTools>([this] { return GetActivePlot(); }, Data->ConfigPath);
  for (int index = 0; index < externalTools_->ToolCount; ++index) {
    QAction* entry = MainMenuTools->addAction(externalTools_->GetTitle(index));
    // index is captured by value, so an entry keeps its own number after the loop has moved on.
    connect(entry, &QAction::triggered, this, [this, index] {
      // A fault of the tool's run is shown here: it must not cross the
      // menu's event dispatch.
      try {
        externalTools_->Execute(index);
      } catch (const std::exception& e) {
        UiServices::Current().MessageBox(QString::fromStdString(e.what()), ApplicationTitle, UiServices::mkError,
                                         UiServices::mbOK);
      }
    });
  }
}
