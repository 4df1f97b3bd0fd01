// Exports of the EEPROMs and I2C devices.
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Command.h"
#include "krdll/api/krdll_api.h"
#include "krdll/log/Debug_Log.h"

#include <limits>

namespace {

// Moves bytes between a host buffer and the capture board's EEPROM, the DUT's EEPROM or an I2C
// device. These transfers share Buffer_Command, which keeps the host's pointer and length and
// checks them before the board is called. Loading an EEPROM image works from a file name instead
// and so derives straight from Board_Command. The I2C commands also check their count, because it
// is a number of data items whose size in bytes depends on the data width.
Debug_Log_Line cmd_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD); }

// An EEPROM or I2C transfer of a byte buffer.
class Buffer_Command : public Board_Command {
protected:
  Buffer_Command(KrHandle board, KrByte* buffer, KrWord length)
      : Board_Command(board), buffer_(buffer), length_(length) {}
  // A null buffer is accepted only together with length 0, where there is no byte to touch. With
  // length 4 the pointer is checked, and a null one stops the transfer before the board is called.
  bool check_buffer(Board& board) { return length_ == 0 || check_pointer(board, buffer_, "byte buffer"); }

  // The memory stays the host's; the command only borrows it for the length of the call. The same
  // non-const pointer serves both directions: reads fill it and writes take from it.
  KrByte* const buffer_;
  const KrWord length_;
};

// The buffer is filled by the board, so it needs room for length_ bytes. Its real size cannot be
// seen here; only a null pointer is caught.
class Dll_Read_Cypress_Eeprom : public Buffer_Command {
public:
  Dll_Read_Cypress_Eeprom(KrHandle board, KrByte* buffer, KrWord length) : Buffer_Command(board, buffer, length) {}
  void execute() override {
    cmd_log() << "Dll_Read_Cypress_Eeprom" << '\n';
    Board& board = this->board();
    if (check_buffer(board))
      set_result(board.read_cypress_eeprom(buffer_, length_));
  }
};

class Dll_Write_Cypress_Eeprom : public Buffer_Command {
public:
  Dll_Write_Cypress_Eeprom(KrHandle board, KrByte* buffer, KrWord length) : Buffer_Command(board, buffer, length) {}
  void execute() override {
    cmd_log() << "Dll_Write_Cypress_Eeprom" << '\n';
    Board& board = this->board();
    if (check_buffer(board))
      set_result(board.write_cypress_eeprom(buffer_, length_));
  }
};

// The one buffer transfer that reports through set_code; its write counterpart uses set_result. In
// both, the DUT handle goes to the board without a check here.
class Dll_Read_Dut_Eeprom : public Buffer_Command {
public:
  Dll_Read_Dut_Eeprom(KrHandle board, KrHandle dut, KrByte* buffer, KrWord length)
      : Buffer_Command(board, buffer, length), dut_(dut) {}
  void execute() override {
    cmd_log() << "Dll_Read_Dut_Eeprom" << '\n';
    Board& board = this->board();
    if (check_buffer(board))
      set_code(board.read_dut_eeprom(dut_, buffer_, length_));
  }

private:
  const KrHandle dut_;
};

class Dll_Write_Dut_Eeprom : public Buffer_Command {
public:
  Dll_Write_Dut_Eeprom(KrHandle board, KrHandle dut, KrByte* buffer, KrWord length)
      : Buffer_Command(board, buffer, length), dut_(dut) {}
  void execute() override {
    cmd_log() << "Dll_Write_Dut_Eeprom" << '\n';
    Board& board = this->board();
    if (check_buffer(board))
      set_result(board.write_dut_eeprom(dut_, buffer_, length_));
  }

private:
  const KrHandle dut_;
};

// No host bytes are involved, only the name of an image file. A null name is refused; opening and
// reading the file is up to the board, and its answer becomes the result.
class Dll_Load_Dut_Eeprom : public Board_Command {
public:
  Dll_Load_Dut_Eeprom(KrHandle board, KrHandle dut, KrString file_name)
      : Board_Command(board), dut_(dut), file_name_(file_name) {}
  void execute() override {
    cmd_log() << "Dll_Load_Dut_Eeprom." << '\n';
    Board& board = this->board();
    if (check_pointer(board, file_name_, "EEPROM image file name"))
      set_result(board.load_dut_eeprom_image(dut_, file_name_));
  }

private:
  const KrHandle dut_;
  const KrString file_name_;
};

// A 16-bit data width doubles the byte count; a count whose double does not
// fit in a word is refused rather than wrapped.
bool check_count(Board& board, KrWord count, KrWord data_width) {
  // With a 32-bit word the limit is 2147483647: doubled, that gives 4294967294 and still fits,
  // while 2147483648 would wrap to 0. Other widths pass with any count, since only 16 leads to
  // doubling.
  if (data_width != 16 || count <= std::numeric_limits<KrWord>::max() / 2)
    return true;
  return board.set_error("Invalid argument: count %u too large", count);
}

// count is in items of data_width, not in bytes: a count of 8 at width 16 moves 16 bytes, and the
// host's buffer must have room for all of them.
class Dll_Read_I2c_Device : public Buffer_Command {
public:
  Dll_Read_I2c_Device(KrHandle board, KrWord device_address, KrWord data_address, KrByte* buffer, KrWord count,
                      KrWord data_width)
      : Buffer_Command(board, buffer, count), device_address_(device_address), data_address_(data_address),
        data_width_(data_width) {}
  void execute() override {
    cmd_log() << "Dll_Read_I2c_Device" << '\n';
    Board& board = this->board();
    if (!check_buffer(board))
      return;
    // check_count only records the error on the board, so the command's own result has to be set
    // to false here.
    if (!check_count(board, length_, data_width_))
      return set_result(false);
    // board_handle_ is inherited from Board_Command; this board method takes the host's handle in
    // addition to the object it is called on.
    set_result(board.read_i2c_device(board_handle_, device_address_, data_address_, buffer_, length_, data_width_));
  }

private:
  const KrWord device_address_;
  const KrWord data_address_;
  const KrWord data_width_;
};

// Differs from the read in taking an address width as well, which goes to the board unchecked. The
// read has no such argument, so the two constructors do not line up parameter for parameter.
class Dll_Write_I2c_Device : public Buffer_Command {
public:
  Dll_Write_I2c_Device(KrHandle board, KrWord device_address, KrWord data_address, KrByte* buffer, KrWord count,
                       KrWord address_width, KrWord data_width)
      : Buffer_Command(board, buffer, count), device_address_(device_address), data_address_(data_address),
        address_width_(address_width), data_width_(data_width) {}
  void execute() override {
    cmd_log() << "Dll_Write_I2c_Device" << '\n';
    Board& board = this->board();
    if (!check_buffer(board))
      return;
    // The doubling applies to writes too, so the limit is the same as for reads: a count that
    // would wrap never reaches the board.
    if (!check_count(board, length_, data_width_))
      return set_result(false);
    set_result(board.write_i2c_device(board_handle_, device_address_, data_address_, buffer_, length_, address_width_,
                                      data_width_));
  }

private:
  const KrWord device_address_;
  const KrWord data_address_;
  const KrWord address_width_;
  const KrWord data_width_;
};

} // namespace

// The second word is not used: there is one capture-board EEPROM.
KrBool KrBoardReadCypressEEPROM(KrHandle board, KrWord, KrByte* buffer, KrWord length) {
  return Dll_Read_Cypress_Eeprom(board, buffer, length).run();
}

KrBool KrBoardWriteCypressEEPROM(KrHandle board, KrWord, KrByte* buffer, KrWord length) {
  return Dll_Write_Cypress_Eeprom(board, buffer, length).run();
}

KrBool KrBoardReadDUTEEPROM(KrHandle board, KrHandle dut, KrByte* buffer, KrWord length) {
  return Dll_Read_Dut_Eeprom(board, dut, buffer, length).run();
}

KrBool KrBoardWriteDUTEEPROM(KrHandle board, KrHandle dut, KrByte* buffer, KrWord length) {
  return Dll_Write_Dut_Eeprom(board, dut, buffer, length).run();
}

// The doubled letter in the name is part of the exported interface, and hosts that link to it
// depend on it.
KrBool KrBoardLoadDUTEEPPROMImage(KrHandle board, KrHandle dut, KrString imageFileName) {
  return Dll_Load_Dut_Eeprom(board, dut, imageFileName).run();
}

KrBool KrBoardReadI2CDEVICE(KrHandle board, KrWord deviceAddress, KrWord dataAddress, KrByte* buffer, KrWord count,
                            KrWord dataWidth) {
  return Dll_Read_I2c_Device(board, deviceAddress, dataAddress, buffer, count, dataWidth).run();
}

KrBool KrBoardWriteI2CDEVICE(KrHandle board, KrWord deviceAddress, KrWord dataAddress, KrByte* buffer, KrWord count,
                             KrWord addressWidth, KrWord dataWidth) {
  return Dll_Write_I2c_Device(board, deviceAddress, dataAddress, buffer, count, addressWidth, dataWidth).run();
}
