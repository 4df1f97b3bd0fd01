#pragma once

#include <QValidator>

#include <cstdint>

// A header number of an EEPROM image as the user types it: decimal digits
// whose value fits the field. A text that would not fit is refused as it is
// typed or pasted, so the field never holds a value the image would cut
// down; an empty field stands for 0.
class EEPROMNumberValidator : public QValidator {
public:
  EEPROMNumberValidator(std::uint64_t maximum, QObject* parent);
  State validate(QString& input, int& position) const override;

private:
  std::uint64_t maximum_;
};
