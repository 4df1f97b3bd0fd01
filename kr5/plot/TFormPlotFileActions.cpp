// The plot window's file commands: save and load the plot, save its image,
// and the menus and buttons that reach them and the annotation commands.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/RichText.h"
#include "kr5/core/Session.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/TFormOpenPlotDialog.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>

// Creates the file and annotation actions and places them in the toolbar and menus. The toolbar,
// the plot's popup menu, the plot itself, ActionResetZoom and ActionClosePlot must exist before
// this runs, as new entries are placed relative to them. The window owns the actions, so they go
// when it goes.
void TFormPlot::buildFileActions() {
  auto makeAction = [this](const char* caption, const char* hint, const char* shortcut, auto handler) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setToolTip(QString::fromUtf8(hint));
    // A null shortcut means that the command has none; only the caption and the hint are always
    // given.
    if (shortcut)
      action->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
    // The shortcut works only while the focus is in this window or one of its children. Several
    // plot windows can therefore use the same keys without making them ambiguous to Qt.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Qt takes the shortcut's reach from the widgets an action is added to, so being a child of
    // the window is not enough.
    addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  ActionLoadPlot =
      makeAction("Load Plot", "Load a plot into this window", "Ctrl+L", [this] { ActionLoadPlotExecute(); });
  ActionSavePlot =
      makeAction("Save Plot", "Edit plot information & save to disk", "Ctrl+S", [this] { ActionSavePlotExecute(); });
  ActionSaveImageEMF = makeAction("Save as EMF", "Save the plot image as a Windows enhanced metafile (EMF)", nullptr,
                                  [this] { ActionSaveImageEMFExecute(); });
  ActionSaveImageJPG =
      makeAction("Save as JPG", "Save the plot image as a JPG file", nullptr, [this] { ActionSaveImageJPGExecute(); });
  ActionSaveImagePNG =
      makeAction("Save as PNG", "Save the plot image as a PNG file", "Ctrl+I", [this] { ActionSaveImagePNGExecute(); });
  ActionSaveImageBitmap = makeAction("Save as BMP", "Save the plot image as a bitmap file", nullptr,
                                     [this] { ActionSaveImageBitmapExecute(); });
  ActionAnnotationAdd = makeAction("Add Annotation", "Add a new annotation to the plot", "Ctrl+A",
                                   [this] { ActionAnnotationAddExecute(); });
  ActionAnnotationEdit = makeAction("Edit", "Edit this annotation", nullptr, [this] { ActionAnnotationEditExecute(); });
  ActionAnnotationDelete =
      makeAction("Delete", "Delete this annotation", nullptr, [this] { ActionAnnotationDeleteExecute(); });

  ActionLoadPlot->setObjectName(QStringLiteral("AdvGlowButtonLoad"));
  ActionSavePlot->setObjectName(QStringLiteral("AdvGlowButtonSave"));
  // The file commands lead the plot's own commands, after the plot types.
  ToolBar->insertAction(ActionResetZoom, ActionLoadPlot);
  // Both are inserted in front of ActionResetZoom, so the order of the two calls is the order on
  // the toolbar: load, then save.
  ToolBar->insertAction(ActionResetZoom, ActionSavePlot);

  // The first entry is fetched before anything is inserted, so the new command and its separator
  // both land above it. In an empty menu it is null, and Qt then appends.
  QAction* before = AdvPopupMenuPlot->actions().isEmpty() ? nullptr : AdvPopupMenuPlot->actions().front();
  auto* add = new QAction(QStringLiteral("Add Annotation..."), AdvPopupMenuPlot);
  add->setObjectName(QStringLiteral("PopupMenuPlotAddAnnotation"));
  // The menu has its own action because the caption differs. It only triggers the window's action,
  // so the command keeps a single handler.
  connect(add, &QAction::triggered, ActionAnnotationAdd, &QAction::trigger);
  AdvPopupMenuPlot->insertAction(before, add);
  AdvPopupMenuPlot->insertSeparator(before);
  auto* load = new QAction(QStringLiteral("Load Plot..."), AdvPopupMenuPlot);
  connect(load, &QAction::triggered, ActionLoadPlot, &QAction::trigger);
  auto* save = new QAction(QStringLiteral("Save Plot..."), AdvPopupMenuPlot);
  connect(save, &QAction::triggered, ActionSavePlot, &QAction::trigger);
  // Load, save, the image submenu and a separator each go directly in front of ActionClosePlot,
  // and so appear in the order of these calls.
  AdvPopupMenuPlot->insertAction(ActionClosePlot, load);
  AdvPopupMenuPlot->insertAction(ActionClosePlot, save);
  QMenu* image = new QMenu(QStringLiteral("Save Image"), AdvPopupMenuPlot);
  for (auto [action, caption] :
       {std::pair{ActionSaveImageEMF, "Save as EMF..."}, std::pair{ActionSaveImageJPG, "Save as JPG..."},
        std::pair{ActionSaveImagePNG, "Save as PNG..."}, std::pair{ActionSaveImageBitmap, "Save as BMP..."}}) {
    QAction* entry = image->addAction(QString::fromUtf8(caption));
    // Of the four image actions only PNG has a shortcut, Ctrl+I; the other entries receive an
    // empty key sequence.
    entry->setShortcut(action->shortcut());
    connect(entry, &QAction::triggered, action, &QAction::trigger);
  }
  AdvPopupMenuPlot->insertMenu(ActionClosePlot, image);
  AdvPopupMenuPlot->insertSeparator(ActionClosePlot);

  // Unlike the plot's menu, this one holds the window's actions themselves, so their captions and
  // enabled states show here directly.
  AdvPopupMenuAnnotation = new QMenu(this);
  AdvPopupMenuAnnotation->addAction(ActionAnnotationEdit);
  AdvPopupMenuAnnotation->addSeparator();
  AdvPopupMenuAnnotation->addAction(ActionAnnotationDelete);
  // The plot names an annotation by its handle while the handlers take an index, so the index is
  // looked up at the moment of the click.
  Plot->OnAnnotationClick = [this](kr::PlotHandle handle) { OnAnnotationClick(Plot->IndexOfAnnotation(handle)); };
  Plot->OnAnnotationPopupMenu = [this](kr::PlotHandle handle, QPoint) {
    OnAnnotationPopupMenu(Plot->IndexOfAnnotation(handle));
  };
}

// Lets the user edit name, comment and file name, and then saves. The window's members change only
// after the dialog is accepted, so cancelling leaves them as they were. Save reports its own
// failures, so its result is not needed here.
void TFormPlot::ActionSavePlotExecute() {
  const TMethodLog log(Logger, "ActionSavePlotExecute");
  TFormInfoEdit editor(nullptr, true, Environment.DataFolder);
  if (!Comment.isEmpty())
    PutRichText(*editor.RichEdit->document(), Comment, QStringLiteral(" "));
  editor.setWindowTitle(QStringLiteral("Save Plot Data"));
  editor.SetNameField(PlotName, QStringLiteral("Plot Name"), QStringLiteral("Edit the descriptive name of the plot"));
  editor.SetDataFileField(Environment.PlotPath + PlotFileName, QStringLiteral("Plot Data File Name"),
                          QStringLiteral("Enter the name of the plot file to which to save"));
  editor.AdvGlowButtonSave->setToolTip(QStringLiteral("Save the plot data file"));
  editor.AdvGlowButtonCancel->setToolTip(QStringLiteral("Don't save the plot data file"));
  editor.AdvGlowButtonSelectFile->setToolTip(QStringLiteral("Click to browse for a plot data file"));
  editor.SaveDialogTitle = QStringLiteral("Select Plot File to Save");
  editor.SaveDialogFilter =
      QStringLiteral("Plot Files | *%1").arg(QString::fromLatin1(TDataFileKeys::PlotDataExtension));
  // The editor also has controls for sample width and sampling rate, which are hidden because none
  // of them is read back for a plot.
  editor.ShowSampleWidthControls(false);
  editor.LabelSamplingRate->hide();
  editor.AdvEditSamplingRate->hide();
  editor.LabelSamplingRateUnits->hide();
  editor.DefaultFolder = QStringLiteral("PlotData/");
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;
  PlotName = editor.AdvEditName->text();
  // The text comes back as one string with CRLF line ends and is kept as a list of lines without
  // the empty ones, the form in which the plot file's content carries it.
  Comment = GetRichText(*editor.RichEdit->document()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The plot is kept under the plot-file extension: the open dialog lists
  // no other file.
  const QFileInfo file(PlotDataFileName(editor.AdvEditDataFile->text()));
  // The chosen path is split into name and folder. The folder gets its closing slash here because
  // other code joins the two without adding one.
  PlotFileName = file.fileName();
  Environment.PlotPath = file.path() + QLatin1Char('/');
  emit AppSession.plotFolderChosen(Environment.PlotPath);
  updateCaption();
  Save(Environment.PlotPath + PlotFileName);
}

// The window is emptied only after a file was chosen, so cancelling keeps the current plot.
// Clearing has to come before Load, which adds the file's annotations to those already present.
void TFormPlot::ActionLoadPlotExecute() {
  const TMethodLog log(Logger, "ActionLoadPlotExecute");
  TFormOpenPlotDialog dialog(nullptr, Environment);
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted)
    return;
  emit AppSession.plotFolderChosen(dialog.PlotPath());
  ClearPlot();
  Load(dialog.SelectedPlotFile);
}

// Shared by the four image commands. The extension is passed with its dot, and the filter is a
// list of name filters separated by vertical bars.
void TFormPlot::exportImage(kr::PlotImageFormat format, const char* extension, const char* title, const char* filter) {
  const QString ext = QString::fromLatin1(extension);
  // An earlier image name keeps all but its last suffix: trace.v2.png exported as JPG is offered
  // as trace.v2.jpg. Without one the plot's name is used, so run becomes run.jpg.
  PlotImageName = PlotImageName.isEmpty() ? PlotName + ext : QFileInfo(PlotImageName).completeBaseName() + ext;
  QFileDialog dialog(this, QString::fromLatin1(title), Environment.ImagePath);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(QString::fromLatin1(filter).split(QLatin1Char('|'), Qt::SkipEmptyParts));
  // The dialog gets the suffix without its dot, png for .png, and adds it to a typed name that has
  // none.
  dialog.setDefaultSuffix(ext.mid(1));
  dialog.selectFile(Environment.ImagePath + PlotImageName);
  // The second test protects the call of front below from an empty list.
  if (UiServices::Current().ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  const QFileInfo chosen(dialog.selectedFiles().front());
  // Name and folder are remembered before the image is written, so the next export starts from
  // this choice even if the writing fails.
  PlotImageName = chosen.fileName();
  Environment.ImagePath = chosen.path() + QLatin1Char('/');
  emit AppSession.imageFolderChosen(Environment.ImagePath);
  // The format comes from the command the user picked, not from the suffix of the chosen name.
  if (!Plot->SaveImage(chosen.filePath(), format))
    UiServices::Current().MessageBox(QStringLiteral("Can't save the plot image to %1").arg(chosen.filePath()),
                                     QString::fromLatin1(title), UiServices::mkError, UiServices::mbOK);
}

void TFormPlot::ActionSaveImageEMFExecute() {
  const TMethodLog log(Logger, "ActionSaveImageEMFExecute");
  exportImage(kr::PlotImageFormat::Emf, ".emf", "Save plot to EMF file", "EMF (*.emf)|Enhanced Metafiles (*.emf)");
}

void TFormPlot::ActionSaveImageJPGExecute() {
  const TMethodLog log(Logger, "ActionSaveImageJPGExecute");
  exportImage(kr::PlotImageFormat::Jpeg, ".jpg", "Save plot to JPG file", "JPG (*.jpg)|JPEG Image File (*.jpg)");
}

void TFormPlot::ActionSaveImagePNGExecute() {
  const TMethodLog log(Logger, "ActionSaveImagePNGExecute");
  exportImage(kr::PlotImageFormat::Png, ".png", "Save plot to PNG file",
              "PNG (*.png)|Portable Network Graphics (*.png)");
}

void TFormPlot::ActionSaveImageBitmapExecute() {
  const TMethodLog log(Logger, "ActionSaveImageBitmapExecute");
  exportImage(kr::PlotImageFormat::Bmp, ".bmp", "Save plot to BMP file", "BMP (*.bmp)|Bitmaps (*.bmp)");
}
