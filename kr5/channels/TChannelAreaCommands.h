#pragma once

#include <vector>

struct TFFTArea;
class TFormPlotChannel;

// The FFT exclusion and inclusion areas of one plot channel as its commands
// handle them: a new one is a band over the middle tenth of the visible X
// range; a moved limit reprocesses the block when it is one of the channel's
// areas; the Update pair converts the areas' positions to the X units the
// FFT controls show.
class TChannelAreaCommands {
public:
  explicit TChannelAreaCommands(TFormPlotChannel& channel);

  void AddFFTExclusionArea();
  void AddFFTInclusionArea();
  void RemoveFFTExclusionAreas();
  void RemoveFFTInclusionAreas();
  void ShowFFTExclusionAreas();
  void HideFFTExclusionAreas();
  void ShowFFTInclusionAreas();
  void HideFFTInclusionAreas();
  int GetExclusionMaskCount() const;
  int GetInclusionMaskCount() const;
  bool GetExclusionMasksVisible() const;
  bool GetInclusionMasksVisible() const;
  void LimitLineMoved(int limitIndex);
  void UpdateExclusionAreas();
  void UpdateInclusionAreas();
  // An area of the kind between the two positions, in the channel's colour.
  TFFTArea* AddArea(bool exclusion, double line1, double line2);

private:
  int xUnits() const;
  void addUserArea(bool exclusion);
  void removeAreas(std::vector<TFFTArea*>& areas);
  void convertAreas(std::vector<TFFTArea*>& areas, bool exclusion);

  TFormPlotChannel& channel_;
};
