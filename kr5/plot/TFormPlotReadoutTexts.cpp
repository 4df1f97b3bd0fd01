/*
 * Builds the text of the fixed readout box for the current plot type and shows or hides the box.
 * The spectrum types take their figures from the channels' FFT statistics, while the other types
 * copy the captions of the readout forms' labels, so those labels must be up to date before
 * ReadoutChanged runs. ReadoutChanged is the entry point: it chooses the source by PlotType and
 * hands the text to the annotation.
 */
#include "kr5/readouts/TFormHistogramReadouts.h"
#include "kr5/readouts/TFormINLDNLReadouts.h"
#include "kr5/readouts/TFormTimeDomainReadouts.h"
#include "kr5/readouts/TPlotReadoutForms.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/PlotReadoutText.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QLabel>

namespace {

// A missing label gives an empty string, so the alternating titles and values in the lists below
// keep their places.
QString caption(const QLabel* label) { return label ? label->text() : QString(); }

} // namespace

// Gives null when there are no readouts or they are of another class, which ReadoutChanged checks
// before it uses a form.
TPlotReadoutForms* TFormPlot::readoutForms() const { return dynamic_cast<TPlotReadoutForms*>(Readouts.get()); }

// Column i stands for channel slot i and stays null without a channel or data: data in slots 0 and
// 2 gives A, null, C, null. The pointers lead into the channels, so they are good only as long as
// those live.
std::array<const TFFTStatistics*, 4> TFormPlot::fftColumns() const {
  std::array<const TFFTStatistics*, 4> columns{};
  for (std::size_t i = 0; i < columns.size() && i < Channels.size(); ++i)
    if (Channels[i] && !Channels[i]->Model.PlotData.Y.empty())
      columns[i] = &Channels[i]->FFTStatistics;
  return columns;
}

void TFormPlot::GetBasicFFTReadoutText(QString& text) {
  const TMethodLog log(Logger, "GetBasicFFTReadoutText");
  text = BasicFFTReadoutText(fftColumns(), dBUnits == 1);
}

void TFormPlot::GetBasic2ToneFFTReadoutText(QString& text) {
  const TMethodLog log(Logger, "GetBasic2ToneFFTReadoutText");
  text = Basic2ToneFFTReadoutText(fftColumns(), dBUnits == 1);
}

// The form must not be null; ReadoutChanged checks that before the call. Titles and values
// alternate in the list.
void TFormPlot::GetTimeDomainReadoutText(TFormTimeDomainReadouts* form, QString& text) {
  const TMethodLog log(Logger, "GetTimeDomainReadoutText");
  text = TimeDomainReadoutText({QStringLiteral("Minimum Code:"), caption(form->LabelLowestCode),
                                QStringLiteral("Maximum Code:"), caption(form->LabelHighestCode),
                                QStringLiteral("Mean Code:"), caption(form->LabelMeanCode),
                                QStringLiteral("Data Points:"), caption(form->LabelDataPoints)});
}

void TFormPlot::GetHistogramReadoutText(TFormHistogramReadouts* form, QString& text) {
  const TMethodLog log(Logger, "GetHistogramReadoutText");
  // The missing codes travel as two lists of their own, as long as the form's rows of labels.
  QStringList lowest, highest;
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

void TFormPlot::GetINLDNLReadoutText(TFormINLDNLReadouts* form, QString& text) {
  const TMethodLog log(Logger, "GetINLDNLReadoutText");
  // The titles of the minimum and maximum are read from the form too, so plot types 4 and 5 can
  // share this method.
  text = INLDNLReadoutText({caption(form->LabelMinValueLabel), caption(form->LabelMinValue),
                            caption(form->LabelMaxValueLabel), caption(form->LabelMaxValue), QStringLiteral("Vin:"),
                            caption(form->LabelVin), QStringLiteral("Offset:"), caption(form->LabelOffset),
                            QStringLiteral("NumPoints:"), caption(form->LabelNumPoints)});
}

void TFormPlot::ReadoutChanged() {
  const TMethodLog log(Logger, "ReadoutChanged");
  if (FixedReadoutAnnotation == nullptr)
    return;
  kr::PlotAnnotation& box = *FixedReadoutAnnotation->Annotation;
  const TPlotReadoutForms* forms = readoutForms();
  if (!ActionPlotReadouts->isChecked()) {
    box.SetVisible(false);
  } else {
    QString text;
    // Stays true when a form is missing: the box is then shown with an empty text. Only a plot
    // type outside the cases hides the box and logs an error.
    bool known = true;
    switch (PlotType) {
    case 1:
      if (forms && forms->TimeDomainReadouts)
        GetTimeDomainReadoutText(forms->TimeDomainReadouts, text);
      break;
    case 2:
      GetBasicFFTReadoutText(text);
      break;
    case 3:
      if (forms && forms->HistogramReadouts)
        GetHistogramReadoutText(forms->HistogramReadouts, text);
      break;
    case 4:
    case 5:
      if (forms && forms->INLDNLReadouts)
        GetINLDNLReadoutText(forms->INLDNLReadouts, text);
      break;
    case 6:
      GetBasic2ToneFFTReadoutText(text);
      break;
    default:
      known = false;
      break;
    }
    if (known) {
      box.SetText(text);
      box.SetVisible(true);
    } else {
      box.SetVisible(false);
      if (Logger)
        Logger->Error("Unknown PlotType");
    }
  }
  // The cursor box follows its own action, whether or not the fixed readouts are switched on.
  if (CursorReadoutAnnotation)
    CursorReadoutAnnotation->Annotation->SetVisible(ActionCursorReadout->isChecked());
}

void TFormPlot::ActionPlotReadoutsExecute() {
  // Flipping the mark alone does not touch the box, so ReadoutChanged is called to apply it.
  ActionPlotReadouts->setChecked(!ActionPlotReadouts->isChecked());
  ReadoutChanged();
}
