/*
 * Fills the fixed readout box with text for the current plot type and handles the readout keys.
 * ReadoutChanged is the centre: it looks up the plot type, has the matching getter build the text
 * and then shows or hides the box. The FFT getters read the channels' statistics directly, while
 * the others copy the captions of the readout forms, so those forms must be up to date first. Key
 * commands toggle the readouts and the missing codes display or write the FFT statistics out.
 */
#include "kr5/plot/tools/PlotReadoutTool.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/PlotReadoutText.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "kr5/readouts/TFormHistogramReadouts.h"
#include "kr5/readouts/TFormINLDNLReadouts.h"
#include "kr5/readouts/TFormTimeDomainReadouts.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace {

// A label that does not exist yields an empty string, so callers can pass form members unchecked.
QString caption(const QLabel* label) { return label ? label->text() : QString(); }

} // namespace

TPlotReadoutForms* PlotReadoutTool::readoutForms() const {
  // Gives null when the window has no readouts or they are of another class, so callers test the
  // result before using a form.
  return dynamic_cast<TPlotReadoutForms*>(window_.Readouts.get());
}

std::array<const TFFTStatistics*, 4> PlotReadoutTool::fftColumns() const {
  std::array<const TFFTStatistics*, 4> columns{};
  // A column keeps its channel's position, and a channel that is missing or has no points leaves
  // null there: with data in channels 1 and 3, entries 0 and 2 are set. Channels after the fourth
  // are not included. The pointers refer to statistics inside the channels, so they must not
  // outlive them.
  for (std::size_t i = 0; i < columns.size() && i < window_.Channels.size(); ++i)
    if (window_.Channels[i] && !window_.Channels[i]->Model.PlotData.Y.empty())
      columns[i] = &window_.Channels[i]->FFTStatistics;
  return columns;
}

void PlotReadoutTool::GetBasicFFTReadoutText(QString& text) {
  const TMethodLog log(logger_, "GetBasicFFTReadoutText");
  // The comparison turns the unit setting into a yes or no for the text builder; values other than
  // 1 are treated alike.
  text = BasicFFTReadoutText(fftColumns(), window_.Services().GetdBUnits() == 1);
}

void PlotReadoutTool::GetBasic2ToneFFTReadoutText(QString& text) {
  const TMethodLog log(logger_, "GetBasic2ToneFFTReadoutText");
  text = Basic2ToneFFTReadoutText(fftColumns(), window_.Services().GetdBUnits() == 1);
}

void PlotReadoutTool::GetTimeDomainReadoutText(TFormTimeDomainReadouts* form, QString& text) {
  const TMethodLog log(logger_, "GetTimeDomainReadoutText");
  // The list alternates heading and value, so entries have to be added or removed in pairs. The
  // form is used without a null check; ReadoutChanged tests it before calling.
  text = TimeDomainReadoutText({QStringLiteral("Minimum Code:"), caption(form->LabelLowestCode),
                                QStringLiteral("Maximum Code:"), caption(form->LabelHighestCode),
                                QStringLiteral("Mean Code:"), caption(form->LabelMeanCode),
                                QStringLiteral("Data Points:"), caption(form->LabelDataPoints)});
}

void PlotReadoutTool::GetHistogramReadoutText(TFormHistogramReadouts* form, QString& text) {
  const TMethodLog log(logger_, "GetHistogramReadoutText");
  QStringList lowest, highest;
  // The codes keep the order of the form's labels, and an absent label still adds an empty entry,
  // so positions do not shift.
  for (const QLabel* label : form->LowestMissingCodes)
    lowest << caption(label);
  for (const QLabel* label : form->HighestMissingCodes)
    highest << caption(label);
  text = HistogramReadoutText({QStringLiteral("Lowest Code:"), caption(form->LabelLowestCode),
                               QStringLiteral("Highest Code:"), caption(form->LabelHighestCode),
                               QStringLiteral("Missing Codes:"), caption(form->LabelMissingCodes),
                               QStringLiteral("Data Points:"), caption(form->LabelDataPoints)},
                              lowest, highest);
}

void PlotReadoutTool::GetINLDNLReadoutText(TFormINLDNLReadouts* form, QString& text) {
  const TMethodLog log(logger_, "GetINLDNLReadoutText");
  // The minimum and maximum headings are read from the form as well, so they follow whatever it
  // currently shows, unlike the fixed headings after them.
  text = INLDNLReadoutText({caption(form->LabelMinValueLabel), caption(form->LabelMinValue),
                            caption(form->LabelMaxValueLabel), caption(form->LabelMaxValue), QStringLiteral("Vin:"),
                            caption(form->LabelVin), QStringLiteral("Offset:"), caption(form->LabelOffset),
                            QStringLiteral("NumPoints:"), caption(form->LabelNumPoints)});
}

// The readout box shows the readout form of the plot type.
void PlotReadoutTool::ReadoutChanged() {
  const TMethodLog log(logger_, "ReadoutChanged");
  // Without the box nothing is updated, and that includes the cursor box handled at the end.
  if (FixedReadoutAnnotation == nullptr)
    return;
  kr::PlotAnnotation& box = *FixedReadoutAnnotation->Annotation;
  const TPlotReadoutForms* forms = readoutForms();
  // This lookup reports an unknown type as null, which the branch below turns into a hidden box
  // and a logged error.
  const PlotTypeRow* type = FindPlotType(window_.PlotType);
  // The command's check mark is tested first, so with readouts switched off an unknown plot type
  // is not logged.
  if (!window_.Action("ActionPlotReadouts")->isChecked()) {
    box.SetVisible(false);
  } else if (type == nullptr) {
    box.SetVisible(false);
    if (logger_)
      logger_->Error("Unknown PlotType");
  } else {
    QString text;
    // The plot type's table row chooses the getter. If the form it needs is missing, text stays
    // empty and the box is shown without content.
    switch (type->Readout) {
    case ReadoutFormId::TimeDomain:
      if (forms && forms->TimeDomainReadouts)
        GetTimeDomainReadoutText(forms->TimeDomainReadouts, text);
      break;
    case ReadoutFormId::FFT:
      GetBasicFFTReadoutText(text);
      break;
    case ReadoutFormId::Histogram:
      if (forms && forms->HistogramReadouts)
        GetHistogramReadoutText(forms->HistogramReadouts, text);
      break;
    case ReadoutFormId::INLDNL:
      if (forms && forms->INLDNLReadouts)
        GetINLDNLReadoutText(forms->INLDNLReadouts, text);
      break;
    case ReadoutFormId::TwoToneFFT:
      GetBasic2ToneFFTReadoutText(text);
      break;
    }
    box.SetText(text);
    box.SetVisible(true);
  }
  // Reached whether the readout box was shown or hidden, so the cursor box is matched to its own
  // command each time.
  if (AnnotationInfo* cursor = window_.Pointer().CursorReadoutAnnotation)
    cursor->Annotation->SetVisible(window_.Action("ActionCursorReadout")->isChecked());
}

void PlotReadoutTool::ActionPlotReadoutsExecute() {
  QAction* readouts = window_.Action("ActionPlotReadouts");
  // Only the check mark changes here; ReadoutChanged reads it when it decides whether the box is
  // visible.
  readouts->setChecked(!readouts->isChecked());
}

void PlotReadoutTool::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  if (!(shift & Qt::ControlModifier))
    return;
  // Ctrl+R and Ctrl+M are consumed even if the command is disabled or the plot has no missing
  // codes to show.
  if (key == Qt::Key_R) {
    if (window_.Action("ActionPlotReadouts")->isEnabled())
      ActionPlotReadoutsExecute();
    key = 0;
  } else if (key == Qt::Key_M) {
    toggleMissingCodes();
    key = 0;
  } else if (key == Qt::Key_W) {
    // Not consumed: the window's own handling of the key goes on.
    dumpFFTStats();
  }
}

void PlotReadoutTool::DataChanged(bool hasPoints) { window_.Action("ActionPlotReadouts")->setEnabled(hasPoints); }

void PlotReadoutTool::toggleMissingCodes() {
  // Only plots whose data are code counts react; for other types the key press changes nothing.
  if (PlotTypeOf(window_.PlotType).Data != PlotDataKind::CodeCounts)
    return;
  const TPlotReadoutForms* forms = readoutForms();
  QCheckBox* box =
      forms && forms->HistogramReadouts ? forms->HistogramReadouts->HTMLCheckBoxDisplayMissingCodes : nullptr;
  // A disabled check box keeps its state, so the key can do no more than a click on the form
  // could.
  if (box && box->isEnabled())
    box->setChecked(!box->isChecked());
}

void PlotReadoutTool::dumpFFTStats() {
  const PlotTypeRow& type = PlotTypeOf(window_.PlotType);
  // The second test also protects the call below, which dereferences Readouts. Both cases give the
  // same message and write nothing.
  if (!type.Spectrum() || !window_.Readouts) {
    UiServices::Current().MessageBox(
        QStringLiteral("FFT stats can only be dumped when you are displaying an FFT plot."), QString(),
        UiServices::mkInformation, UiServices::mbOK);
    return;
  }
  // The export path and the type's file name are joined as they stand, with no separator added.
  // The two-tone flag tells the readouts which kind of statistics to write.
  window_.Readouts->DumpFFTStats(window_.Environment.ExportPath + QString::fromLatin1(type.StatsReportFile),
                                 type.TwoTone);
}
