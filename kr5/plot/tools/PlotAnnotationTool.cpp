/*
 * Adds, edits and deletes text annotations on the plot surface and keeps one AnnotationInfo record
 * in the window's Annotations list for each annotation it adds. Surface callbacks turn an
 * annotation handle into an index and store it in LastSelectedAnnotation; the edit and delete
 * actions later find the matching record through selectedInfo. An annotation is tied either to a
 * channel, positioned in axis units, or to the data view, positioned in percent, and editing
 * converts between the two. Adding, editing and deleting set PlotModified once they have changed
 * something.
 */
#include "kr5/plot/tools/PlotAnnotationTool.h"

#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"

#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/Exception.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/plot/AnnotationStyleCode.h"
#include "kr5/plot/TFormAnnotationEdit.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

QString displayName(const TFormPlotChannel& channel) { return channel.Row->LabelName->text(); }

kr::PlotAnnotationStyle chosenStyle(const TFormAnnotationEdit& editor) {
  return editor.HTMLRadioButtonBoxed->isChecked() ? kr::PlotAnnotationStyle::TextBox : kr::PlotAnnotationStyle::Text;
}

// The vertical major grid stands for the whole major grid here; the appearance tool writes the
// same colour to both directions.
QColor majorGridColor(const kr::PlotSurface& plot) { return plot.Grid(kr::PlotGridKind::MajorX).Color; }

// The annotation follows the channel: its data coordinates, its colour.
void tieToChannel(kr::PlotAnnotation& annotation, AnnotationInfo& info, TFormPlotChannel& channel) {
  annotation.SetReference(kr::PlotReference::Channel);
  annotation.SetChannelName(channel.PlotChannel->Name());
  annotation.SetPenColor(channel.PlotChannel->Color());
  // The record only refers to the channel and does not own it. The editor compares this pointer
  // with the window's channels to preselect the current association.
  info.Channel = &channel;
}

// The counterpart of tieToChannel. The null channel marks the annotation as belonging to the plot,
// and the DataView reference is what lets later grid colour changes reach its pen.
void tieToPlot(kr::PlotAnnotation& annotation, AnnotationInfo& info, const kr::PlotSurface& plot) {
  annotation.SetReference(kr::PlotReference::DataView);
  annotation.SetPenColor(majorGridColor(plot));
  info.Channel = nullptr;
}

} // namespace

PlotAnnotationTool::PlotAnnotationTool(TFormPlot& window, kr::PlotSurface& surface) : PlotTool(window, surface) {
  // The surface reports handles, while this tool works with indexes, so both callbacks translate
  // before storing the selection.
  surface_.OnAnnotationClick = [this](kr::PlotHandle handle) { OnAnnotationClick(surface_.IndexOfAnnotation(handle)); };
  surface_.OnAnnotationPopupMenu = [this](kr::PlotHandle handle, QPoint) {
    OnAnnotationPopupMenu(surface_.IndexOfAnnotation(handle));
  };
}

void PlotAnnotationTool::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  // Only the Control bit is tested, so Ctrl+Shift+A counts as well. Other keys leave the key value
  // untouched for the caller.
  if (!(shift & Qt::ControlModifier) || key != Qt::Key_A)
    return;
  // The shortcut obeys the enabled state set by DataChanged, so it adds nothing to a plot without
  // points.
  if (window_.Action("ActionAnnotationAdd")->isEnabled())
    ActionAnnotationAddExecute();
  // The key is cleared even when the action is disabled.
  key = 0;
}

void PlotAnnotationTool::DataChanged(bool hasPoints) {
  for (const char* command : {"ActionAnnotationAdd", "ActionAnnotationEdit", "ActionAnnotationDelete"})
    window_.Action(command)->setEnabled(hasPoints);
}

void PlotAnnotationTool::ActionAnnotationAddExecute() {
  const TMethodLog log(logger_, "ActionAnnotationAddExecute");
  TFormAnnotationEdit editor(nullptr);
  editor.AdvOfficeComboBoxAssociation->clear();
  editor.Memo->clear();
  editor.AdvOfficeComboBoxAssociation->addItem(QStringLiteral("Plot"));
  // Null and empty channels are skipped, so combo positions do not match positions in Channels.
  // With channels A, null, an empty one and C, the list holds A and C, and combo item 2 means
  // listed[1], which is C.
  std::vector<TFormPlotChannel*> listed;
  for (TFormPlotChannel* channel : window_.Channels)
    if (channel && channel->PlotChannel->Count() > 0) {
      listed.push_back(channel);
      editor.AdvOfficeComboBoxAssociation->addItem(displayName(*channel));
    }
  editor.AdvOfficeComboBoxAssociation->setCurrentIndex(0);
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;
  // The annotation is created only after the editor is accepted, so cancelling leaves the surface
  // and the window's list unchanged.
  kr::PlotAnnotation& annotation = *surface_.Annotation(surface_.AddAnnotation());
  // The window's Annotations list holds this raw pointer from the push_back below until
  // ActionAnnotationDeleteExecute deletes it.
  auto* info = new AnnotationInfo{&annotation, nullptr};
  annotation.SetBrushColor(surface_.BackgroundColor());
  annotation.SetBrushStyle(GetAnnotationBrushStyle(window_.AnnotationBackgroundStyle));
  annotation.SetPenStyle(Qt::SolidLine);
  annotation.SetOuterMargin(5);
  annotation.SetUserCanMove(true);
  annotation.SetPopupEnabled(true);
  annotation.SetText(editor.Memo->toPlainText());
  annotation.SetFontColor(TFormPlotChannel::ToQColor(window_.Appearance().AxisColor));
  annotation.SetName(QStringLiteral("Annotation %1").arg(surface_.AnnotationCount()));
  annotation.SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  annotation.SetSelectModeOnlyInteraction(false);
  annotation.SetStyle(chosenStyle(editor));
  annotation.SetPenWidth(1);
  const int chosen = editor.AdvOfficeComboBoxAssociation->currentIndex();
  // Item 0 is "Plot", and -1 (no selection) is treated the same way; channel items start at 1,
  // hence the subtraction.
  if (chosen > 0 && chosen <= static_cast<int>(listed.size())) {
    tieToChannel(annotation, *info, *listed[static_cast<std::size_t>(chosen - 1)]);
    annotation.SetLayer(120);
    // Channel annotations use axis units, so this is the middle of the visible range: a minimum of
    // 10 and a span of 40 give 30.
    annotation.SetPosition(surface_.XAxis().Min() + surface_.XAxis().Span() / 2.0,
                           surface_.YAxis().Min() + surface_.YAxis().Span() / 2.0);
  } else {
    tieToPlot(annotation, *info, surface_);
    annotation.SetLayer(121);
    // Data view positions are percentages, so this is the centre whatever the axes show.
    annotation.SetPosition(50.0, 50.0);
  }
  window_.Annotations.push_back(info);
  window_.PlotModified = true;
}

void PlotAnnotationTool::OnAnnotationClick(int index) { LastSelectedAnnotation = index; }

void PlotAnnotationTool::OnAnnotationPopupMenu(int index) {
  // Opening the menu also selects the annotation, so that the menu's edit and delete commands act
  // on the one under the cursor.
  LastSelectedAnnotation = index;
  window_.Menu("AdvPopupMenuAnnotation")->popup(QCursor::pos());
}

void PlotAnnotationTool::ActionAnnotationEditExecute() {
  const TMethodLog log(logger_, "ActionAnnotationEditExecute");
  if (LastSelectedAnnotation < 0) {
    if (logger_)
      logger_->Error("LastSelectedAnnotation < 0");
    return;
  }
  const auto found = selectedInfo();
  // A selection without a record is an error here and throws, whereas deleting only logs it.
  if (found == window_.Annotations.end())
    throw Exception("PlotAnnotationTool::ActionAnnotationEditExecute: Can't find Info object!");
  AnnotationInfo& info = **found;
  kr::PlotAnnotation* annotation = info.Annotation;
  TFormAnnotationEdit editor(nullptr);
  editor.AdvOfficeComboBoxAssociation->clear();
  editor.Memo->clear();
  editor.AdvOfficeComboBoxAssociation->addItem(QStringLiteral("Plot"));
  // Zero stands for "Plot". Unlike the add dialog, this one lists the channels without filtering,
  // so item k + 1 is Channels[k].
  int oldAssociation = 0;
  for (std::size_t k = 0; k < window_.Channels.size(); ++k) {
    editor.AdvOfficeComboBoxAssociation->addItem(displayName(*window_.Channels[k]));
    if (info.Channel == window_.Channels[k] && oldAssociation == 0)
      oldAssociation = static_cast<int>(k) + 1;
  }
  editor.AdvOfficeComboBoxAssociation->setCurrentIndex(oldAssociation);
  editor.Memo->setPlainText(ConvertLineBreaks(annotation->Text()));
  (annotation->Style() == kr::PlotAnnotationStyle::Text ? editor.HTMLRadioButtonUnBoxed : editor.HTMLRadioButtonBoxed)
      ->setChecked(true);
  // The old coordinates are in the units of the old association and are needed for the conversion
  // after the dialog.
  const double oldX = annotation->X();
  const double oldY = annotation->Y();
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;
  annotation->SetBrushColor(surface_.BackgroundColor());
  annotation->SetText(NormalizeLineBreaks(editor.Memo->toPlainText()));
  annotation->SetStyle(chosenStyle(editor));
  const int chosen = editor.AdvOfficeComboBoxAssociation->currentIndex();
  const kr::PlotAxis& x = surface_.XAxis();
  const kr::PlotAxis& y = surface_.YAxis();
  if (chosen > 0 && chosen <= static_cast<int>(window_.Channels.size())) {
    tieToChannel(*annotation, info, *window_.Channels[static_cast<std::size_t>(chosen - 1)]);
    // Moving from the plot to a channel turns percent into axis units so the annotation stays in
    // place: 25 percent with a span of 40 and a minimum of 10 gives 20. Going from one channel to
    // another keeps the position, as both use the same axes.
    if (oldAssociation == 0)
      annotation->SetPosition(0.01 * oldX * x.Span() + x.Min(), 0.01 * oldY * y.Span() + y.Min());
  } else {
    tieToPlot(*annotation, info, surface_);
    // The reverse conversion: 20 on that axis gives (20 - 10) / 40 * 100 = 25 percent. A zero span
    // would divide by zero, so the position is then left alone.
    if (oldAssociation > 0 && x.Span() != 0.0 && y.Span() != 0.0)
      annotation->SetPosition((oldX - x.Min()) / x.Span() * 100.0, (oldY - y.Min()) / y.Span() * 100.0);
  }
  window_.PlotModified = true;
}

void PlotAnnotationTool::ActionAnnotationDeleteExecute() {
  const TMethodLog log(logger_, "ActionAnnotationDeleteExecute");
  if (LastSelectedAnnotation < 0) {
    if (logger_)
      logger_->Error("LastSelectedAnnotation < 0");
    return;
  }
  const auto found = selectedInfo();
  if (found == window_.Annotations.end()) {
    if (logger_)
      logger_->Error("Index not found");
    return;
  }
  // The record was looked up first because the search needs the surface's annotation, which is
  // gone after this call.
  surface_.DeleteAnnotation(LastSelectedAnnotation);
  // The record must be freed before the erase, which invalidates the iterator.
  delete *found;
  window_.Annotations.erase(found);
  window_.PlotModified = true;
}

// Matches by annotation pointer, not by index, so the window's list need not be in the surface's
// order. Callers must check for the end iterator before dereferencing.
std::vector<AnnotationInfo*>::iterator PlotAnnotationTool::selectedInfo() {
  kr::PlotAnnotation* annotation = surface_.Annotation(LastSelectedAnnotation);
  if (annotation == nullptr)
    return window_.Annotations.end();
  return std::find_if(window_.Annotations.begin(), window_.Annotations.end(),
                      [annotation](const AnnotationInfo* info) { return info->Annotation == annotation; });
}
