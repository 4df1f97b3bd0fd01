#pragma once

class TRegisterControl;

// The change handlers of the register-panel controls: the register window
// sends each change to the board library. A control calls them only for a
// change the user made, never while an update from the library or a data
// file runs with its events detached.
class TRegisterControlHandlers {
public:
  virtual ~TRegisterControlHandlers() = default;
  virtual void EditExited(TRegisterControl& control) = 0;
  virtual void SpinEditChanged(TRegisterControl& control) = 0;
  virtual void ComboBoxChanged(TRegisterControl& control) = 0;
  virtual void ButtonClicked(TRegisterControl& control) = 0;
  virtual void CheckBoxClicked(TRegisterControl& control) = 0;
  virtual void RadioButtonClicked(TRegisterControl& control) = 0;
  virtual void SliderChanged(TRegisterControl& control) = 0;
  virtual void Level1ReadClicked(TRegisterControl& control) = 0;
  // Answers whether the value reached the register.
  virtual bool Level1WriteClicked(TRegisterControl& control) = 0;
};
