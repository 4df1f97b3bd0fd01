// The user's annotations of a plot window: adding, selecting, editing and
// deleting them through the annotation editor.
#include "kr5/plot/TFormPlot.h"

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

// Gives an annotation tied to the plot, which has no channel colour to take, the colour of the
// major X grid lines for its pen.
QColor majorGridColor(const kr::PlotSurface& plot) { return plot.Grid(kr::PlotGridKind::MajorX).Color; }

// The annotation follows the channel: its data coordinates, its colour.
void tieToChannel(kr::PlotAnnotation& annotation, AnnotationInfo& info, TFormPlotChannel& channel) {
  annotation.SetReference(kr::PlotReference::Channel);
  annotation.SetChannelName(channel.PlotChannel->Name());
  annotation.SetPenColor(channel.PlotChannel->Color());
  // The edit command reads this pointer back to preselect the association and to tell whether the
  // position needs converting.
  info.Channel = &channel;
}

// Counterpart of tieToChannel: positions now count as percentages of the data view, and a null
// Channel marks the association with the plot. Neither helper moves the annotation, so the caller
// has to set or convert the position to suit the new reference.
void tieToPlot(kr::PlotAnnotation& annotation, AnnotationInfo& info, const kr::PlotSurface& plot) {
  annotation.SetReference(kr::PlotReference::DataView);
  annotation.SetPenColor(majorGridColor(plot));
  info.Channel = nullptr;
}

} // namespace

// Runs the editor first and creates the annotation only once it is accepted, so cancelling leaves
// the plot and the Annotations list as they were.
void TFormPlot::ActionAnnotationAddExecute() {
  const TMethodLog log(Logger, "ActionAnnotationAddExecute");
  TFormAnnotationEdit editor(nullptr);
  editor.AdvOfficeComboBoxAssociation->clear();
  editor.Memo->clear();
  editor.AdvOfficeComboBoxAssociation->addItem(QStringLiteral("Plot"));
  // Holds the channels offered, in combo box order, because channels without points are skipped
  // and the entry index no longer matches Channels. Entry 0 is the plot, so entry n is listed[n -
  // 1]: if only the first and third channels have points, entry 2 is listed[1], the third channel.
  std::vector<TFormPlotChannel*> listed;
  for (TFormPlotChannel* channel : Channels)
    if (channel && channel->PlotChannel->Count() > 0) {
      listed.push_back(channel);
      editor.AdvOfficeComboBoxAssociation->addItem(displayName(*channel));
    }
  editor.AdvOfficeComboBoxAssociation->setCurrentIndex(0);
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;
  kr::PlotAnnotation& annotation = *Plot->Annotation(Plot->AddAnnotation());
  // The window owns this record through the raw pointer in Annotations; the delete command frees
  // it. Its annotation pointer is what the edit and delete commands search by.
  auto* info = new AnnotationInfo{&annotation, nullptr};
  annotation.SetBrushColor(Plot->BackgroundColor());
  annotation.SetBrushStyle(GetAnnotationBrushStyle(AnnotationBackgroundStyle));
  annotation.SetPenStyle(Qt::SolidLine);
  annotation.SetOuterMargin(5);
  annotation.SetUserCanMove(true);
  annotation.SetPopupEnabled(true);
  annotation.SetText(editor.Memo->toPlainText());
  annotation.SetFontColor(TFormPlotChannel::ToQColor(AxisColor));
  annotation.SetName(QStringLiteral("Annotation %1").arg(Plot->AnnotationCount()));
  annotation.SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  annotation.SetSelectModeOnlyInteraction(false);
  annotation.SetStyle(chosenStyle(editor));
  annotation.SetPenWidth(1);
  const int chosen = editor.AdvOfficeComboBoxAssociation->currentIndex();
  // Entry 0, and -1 for no selection, fall through to the plot association.
  if (chosen > 0 && chosen <= static_cast<int>(listed.size())) {
    tieToChannel(annotation, *info, *listed[static_cast<std::size_t>(chosen - 1)]);
    annotation.SetLayer(120);
    // Channel annotations are placed in axis units, here the middle of the visible range: an X
    // axis from 20 to 100 gives 20 + 80 / 2 = 60.
    annotation.SetPosition(Plot->XAxis().Min() + Plot->XAxis().Span() / 2.0,
                           Plot->YAxis().Min() + Plot->YAxis().Span() / 2.0);
  } else {
    tieToPlot(annotation, *info, *Plot);
    annotation.SetLayer(121);
    // The centre of the view, in percent rather than axis units.
    annotation.SetPosition(50.0, 50.0);
  }
  Annotations.push_back(info);
  PlotModified = true;
}

void TFormPlot::OnAnnotationClick(int index) { LastSelectedAnnotation = index; }

void TFormPlot::OnAnnotationPopupMenu(int index) {
  // Set before the menu opens, since the menu's commands act on the stored index.
  LastSelectedAnnotation = index;
  AdvPopupMenuAnnotation->popup(QCursor::pos());
}

void TFormPlot::ActionAnnotationEditExecute() {
  const TMethodLog log(Logger, "ActionAnnotationEditExecute");
  if (LastSelectedAnnotation < 0) {
    if (Logger)
      Logger->Error("LastSelectedAnnotation < 0");
    return;
  }
  kr::PlotAnnotation* annotation = Plot->Annotation(LastSelectedAnnotation);
  // The surface's index need not be the position in Annotations, so the record is found by its
  // annotation pointer.
  const auto found = std::find_if(Annotations.begin(), Annotations.end(),
                                  [annotation](const AnnotationInfo* info) { return info->Annotation == annotation; });
  if (annotation == nullptr || found == Annotations.end())
    throw Exception("TFormPlot::ActionAnnotationEditExecute: Can't find Info object!");
  AnnotationInfo& info = **found;
  TFormAnnotationEdit editor(nullptr);
  editor.AdvOfficeComboBoxAssociation->clear();
  editor.Memo->clear();
  editor.AdvOfficeComboBoxAssociation->addItem(QStringLiteral("Plot"));
  // 0 stands for the plot and k + 1 for Channels[k]. Unlike when adding, channels without points
  // are listed too, so the entry maps straight onto Channels.
  int oldAssociation = 0;
  for (std::size_t k = 0; k < Channels.size(); ++k) {
    editor.AdvOfficeComboBoxAssociation->addItem(displayName(*Channels[k]));
    if (info.Channel == Channels[k] && oldAssociation == 0)
      oldAssociation = static_cast<int>(k) + 1;
  }
  editor.AdvOfficeComboBoxAssociation->setCurrentIndex(oldAssociation);
  editor.Memo->setPlainText(ConvertLineBreaks(annotation->Text()));
  (annotation->Style() == kr::PlotAnnotationStyle::Text ? editor.HTMLRadioButtonUnBoxed : editor.HTMLRadioButtonBoxed)
      ->setChecked(true);
  // Read before the association changes, as the conversions below start from coordinates in the
  // old reference.
  const double oldX = annotation->X();
  const double oldY = annotation->Y();
  if (UiServices::Current().ShowModal(editor) != QDialog::Accepted)
    return;
  annotation->SetBrushColor(Plot->BackgroundColor());
  annotation->SetText(NormalizeLineBreaks(editor.Memo->toPlainText()));
  annotation->SetStyle(chosenStyle(editor));
  const int chosen = editor.AdvOfficeComboBoxAssociation->currentIndex();
  const kr::PlotAxis& x = Plot->XAxis();
  const kr::PlotAxis& y = Plot->YAxis();
  if (chosen > 0 && chosen <= static_cast<int>(Channels.size())) {
    tieToChannel(*annotation, info, *Channels[static_cast<std::size_t>(chosen - 1)]);
    // Percent of the view to axis units, needed only when coming from the plot; a move between
    // channels keeps its coordinates. With an axis from 10 to 50, 25 becomes 0.01 * 25 * 40 + 10 =
    // 20.
    if (oldAssociation == 0)
      annotation->SetPosition(0.01 * oldX * x.Span() + x.Min(), 0.01 * oldY * y.Span() + y.Min());
  } else {
    tieToPlot(*annotation, info, *Plot);
    // The reverse conversion: on the same axis 20 becomes (20 - 10) / 40 * 100 = 25. A zero span
    // would divide by zero, so the position numbers then stay unchanged.
    if (oldAssociation > 0 && x.Span() != 0.0 && y.Span() != 0.0)
      annotation->SetPosition((oldX - x.Min()) / x.Span() * 100.0, (oldY - y.Min()) / y.Span() * 100.0);
  }
  PlotModified = true;
}

// Removes the selected annotation from both the surface and the window's list. An annotation
// without a record is logged and left alone, where the edit command throws.
void TFormPlot::ActionAnnotationDeleteExecute() {
  const TMethodLog log(Logger, "ActionAnnotationDeleteExecute");
  if (LastSelectedAnnotation < 0) {
    if (Logger)
      Logger->Error("LastSelectedAnnotation < 0");
    return;
  }
  kr::PlotAnnotation* annotation = Plot->Annotation(LastSelectedAnnotation);
  const auto found = std::find_if(Annotations.begin(), Annotations.end(),
                                  [annotation](const AnnotationInfo* info) { return info->Annotation == annotation; });
  if (annotation == nullptr || found == Annotations.end()) {
    if (Logger)
      Logger->Error("Index not found");
    return;
  }
  Plot->DeleteAnnotation(LastSelectedAnnotation);
  // The record is freed through the iterator before erase invalidates it.
  delete *found;
  Annotations.erase(found);
  PlotModified = true;
}
