/*
 * Checks the text that the stream insertion operators write for the library's enumerations. Each
 * row of one table holds a label, a callable that produces the text and the text expected, and a
 * single loop runs the rows. For each enumeration the rows pair named values with one that has no
 * name, which must give a fallback text. Covering a new enumerator therefore takes a new row and
 * no new test.
 */
#include "krdll/log/Debug_Log_Names.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// The writer runs when the returned callable is invoked, not here, and the value is captured by
// copy so the callable can outlive this call. E cannot be deduced from the argument and must be
// spelled out in each row.
template <typename E> std::function<std::string()> name_of(long long value) {
  return [value] {
    std::ostringstream out;
    out << static_cast<E>(value);
    return out.str();
  };
}

// std::function hides the enumeration type, which lets rows for different enumerations share one
// array.
struct Name_Case {
  const char* what;
  std::function<std::string()> write;
  const char* expected;
};

TEST(Debug_Log_Names, EveryWriterNamesItsValuesAndFallsBack) {
  // Fallback texts are not unique: KrRegisterControl and KrRegisterType both answer "UNKNOWN
  // REGISTER TYPE". A closing enumerator may have a name, as KR_DEBUG_ACCESS_MAX does, or fall
  // back, as module 21 does.
  const Name_Case cases[] = {
      {"return first", name_of<Kr_Return>(0), "KR_RETURN_OK"},
      {"return last", name_of<Kr_Return>(2), "KR_RETURN_ERROR"},
      {"return other", name_of<Kr_Return>(3), "UNKNOWN RETURN"},
      {"data format first", name_of<KrDataFormat>(0x1000000), "KrBinaryFormat"},
      {"data format last", name_of<KrDataFormat>(0x1000002), "KrTwosComplementFormat"},
      {"data format zero", name_of<KrDataFormat>(0), "UNKNOWN DATA FORMAT"},
      {"eeprom type", name_of<Kr_Dut_Eeprom_Type>(1), "KR_DUT_EEPROM_FMC"},
      {"eeprom type other", name_of<Kr_Dut_Eeprom_Type>(2), "UNKNOWN TYPE"},
      {"dac cmd", name_of<Kr_Dac_Cmd>(2), "KR_DAC_CMD_STOP_SOURCING"},
      {"dac cmd other", name_of<Kr_Dac_Cmd>(3), "UNKNOWN DAC CMD"},
      {"control first", name_of<KrRegisterControl>(0x1000000), "KrNumericEdit"},
      {"control last", name_of<KrRegisterControl>(0x1000008), "KrLevel1Register"},
      {"control past the end", name_of<KrRegisterControl>(0x1000009), "UNKNOWN REGISTER TYPE"},
      {"num value", name_of<KrNumValueType>(0x1000002), "KrFloat"},
      {"num value other", name_of<KrNumValueType>(0x1000003), "UNKNOWN NUM VALUE"},
      {"bit size", name_of<KrBitSize>(0x1000001), "KR_BIT_SIZE_16"},
      {"bit size other", name_of<KrBitSize>(0xFFFFFF), "UNKNOWN BIT SIZE"},
      {"register type", name_of<KrRegisterType>(0x1000002), "KR_REGISTER_TYPE_WRITE_ONLY"},
      {"register type other", name_of<KrRegisterType>(7), "UNKNOWN REGISTER TYPE"},
      {"register action", name_of<KrRegisterAction>(0x1000000), "KR_REGISTER_ACTION_READ"},
      {"register action other", name_of<KrRegisterAction>(0x1000002), "UNKNOWN REGISTER ACTION"},
      {"hw change", name_of<Kr_Hw_Change_Id>(0x1000005), "KR_HW_CHANGE_POWER_OFF"},
      {"hw change other", name_of<Kr_Hw_Change_Id>(0x1000006), "UNKNOWN CHANGE ID"},
      {"message box", name_of<Kr_Mesage_Box_Id>(0x1000003), "KR_MESSAGE_BOX_CONFIRMATION"},
      {"message box other", name_of<Kr_Mesage_Box_Id>(0x1000004), "UNKNOWN MESSAGE BOX ID"},
      {"event", name_of<Kr_Dll_Event_Id>(0x1000003), "KR_DLL_EVENT_CYPRESS_EEPROM_RELOADED"},
      {"event without a name", name_of<Kr_Dll_Event_Id>(0x1000004), "UNKNOWN EVENT ID"},
      {"access method", name_of<Kr_Debug_Access_Method>(0x1000004), "KR_DEBUG_ACCESS_CYPRESS_SFR"},
      {"access method count", name_of<Kr_Debug_Access_Method>(0x1000006), "KR_DEBUG_ACCESS_MAX"},
      {"access method other", name_of<Kr_Debug_Access_Method>(0x1000007), "UNKNOWN ACCESS METHOD"},
      {"module", name_of<Kr_Debug_Module>(19), "XML_LIB"},
      {"module count", name_of<Kr_Debug_Module>(21), "UNKNOWN MODULE"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong name.
  for (const auto& c : cases)
    EXPECT_EQ(c.write(), c.expected) << c.what;
}

} // namespace
