/*
 * Declares the C entry points of the shared library, then repeats their names in an X-macro list
 * so that tables can be generated from it. Calls on one board take its handle first, followed by a
 * dut handle where a DUT is concerned, and hand data back through pointer parameters, since the
 * return word carries only the outcome. A name must be spelled the same in its declaration and in
 * the list, because a lookup by symbol text compares it exactly. The preprocessor cannot derive
 * one from the other, so a new export needs an edit in both places.
 */
#ifndef KRDLL_API_H
#define KRDLL_API_H

// The board library's exported API: the one declaration that libkrdll.so
// defines and the host binds. Every parameter and result is one word of the
// records in krdll_defs.h; 1 is success, 0 failure unless a comment says
// otherwise.

#include "krdll/api/krdll_defs.h"

#ifdef __cplusplus
// C linkage switches off C++ name mangling, so the symbol in the library is exactly the function's
// name and a generated table can look it up as text. It also rules out overloading: two exports
// can never share a name. Default visibility keeps the symbol exported even when the library is
// built with hidden visibility.
#define KR_EXPORT extern "C" __attribute__((visibility("default")))
#else
// C already links by the plain name, so only the visibility has to be stated.
#define KR_EXPORT __attribute__((visibility("default")))
#endif

// Set-up and debug log.
KR_EXPORT KrBool KrDebugModuleModify(Kr_Debug_Module module, KrBool on);
// Takes no module, unlike KrDebugModuleModify, whose module argument is one of the values 0 to 20.
// KR_DEBUG_MODULE_MAX is 21 and names no module.
KR_EXPORT KrBool KrDebugModuleModifyAll(KrBool on);
// KrString is a char pointer without const, so a C++ caller that holds a literal or the result of
// c_str() needs a writable copy or a cast. The same holds for the directory, image and file names
// passed below.
KR_EXPORT KrBool KrDebugModuleSetOutputFilename(KrString fileName);
KR_EXPORT KrBool KrChangeImageDirectory(KrString directory);
KR_EXPORT KrBool KrEnableSimulator(KrBool enable);
KR_EXPORT KrBool KrAllowUnnamedDUTs(KrBool allow);
// The argument is named unused but belongs to the signature. C linkage does not record parameter
// types, so removing it on one side would change the call without a link error.
KR_EXPORT KrBool KrSetSimulatorScript(KrWord unused);

// Host callbacks.
KR_EXPORT KrBool KrBoardConfigureGuiChangeCallback(KrGuiChangeCallback callback);
// The callback runs on the library's thread, so host data that it touches needs the same locking
// as data shared between the host's own threads.
KR_EXPORT KrBool KrBoardConfigureDllEventCallback(KrDllEventCallback callback);
// Takes a different function pointer type from the event callback, although the two records have
// the same fields, so the compiler rejects a handler registered with the wrong call.
KR_EXPORT KrBool KrBoardInstallDllDataCallback(KrDllDataCallback callback);
// The flag is a full 32-bit word like the other KrBool values. A binding from another language
// must not declare it as a one-byte boolean.
KR_EXPORT KrBool KrEnableCallbacks(KrBool enable);

// Boards, opening and closing.
KR_EXPORT KrBool KrBoardEnum(KrWord* boardCount, char*** boardNames, KrVersionNumber* libraryVersion);
// The outcome arrives in several places: the return word, the status word and the version record.
// status is signed, unlike the KrWord results, so storing it in a KrWord would turn -1 into
// 4294967295 and defeat a test for negative values.
KR_EXPORT KrBool KrBoardOpen(KrHandle board, KrString cpuImageName, int32_t* status, KrVersionNumber* firmwareVersion);
// The three pointer levels let the call set the caller's own char** variable to a table of names:
// pass the address of that variable and of a count, then read only entries below the count.
KR_EXPORT KrBool KrBoardDUTEnum(KrHandle board, KrWord* dutCount, char*** dutNames);
KR_EXPORT KrBool KrBoardClose(KrHandle board);
KR_EXPORT KrBool KrBoardReset(KrHandle board);
// The explicit void matters to C callers: before C23 an empty list leaves the arguments unchecked.
// In C++ the two forms mean the same.
KR_EXPORT KrBool KrBoardResetAll(void);
KR_EXPORT KrBool KrBoardCheckFirmwareActive(KrHandle board);
// One pointer level less than the name tables above: text is the address of a single char*, not a
// character buffer supplied by the caller.
KR_EXPORT KrBool KrBoardReadLastError(KrHandle board, char** text);
KR_EXPORT KrBool KrShutdown(void);

// DUT, FPGA and versions.
KR_EXPORT KrBool KrBoardLoadFPGA(KrHandle board, KrHandle dut, KrString fpgaFileName, KrVersionNumber* fpgaVersion);
// info holds pointers to its configuration arrays, so copying the record copies the pointers and
// not the arrays. The revision has two forms: a string inside the record and four numeric words in
// dutRevision.
KR_EXPORT KrBool KrBoardReadDUTInfo(KrHandle board, KrHandle dut, KrDUTInfo* info, KrVersionNumber* dutRevision);
// The exported symbol is spelled Verions, here and in the list below, and a lookup needs that
// spelling.
KR_EXPORT KrBool KrGetScriptVerions(KrHandle board, KrHandle dut, KrVersionNumber* settingsVersion,
                                    KrVersionNumber* scriptVersion);
// The enumeration starts at 0, so a variable cleared beforehand already reads as
// KR_DUT_EEPROM_STANDARD. Only the return value tells a real answer from an untouched one.
KR_EXPORT KrBool KrGetDutEepromType(KrHandle board, KrHandle dut, Kr_Dut_Eeprom_Type* type);
// There is no count here, and the outputs have one pointer level less than dutNames in
// KrBoardDUTEnum, so the results of the two calls cannot be read by the same code.
KR_EXPORT KrBool KrGetSupportedDuts(KrHandle board, char** dutNames, char** dutDescriptions);
KR_EXPORT KrBool KrSetDut(KrHandle board, KrHandle dut, KrString dutName);

// Capture.
KR_EXPORT KrBool KrBoardWriteCaptureStart(KrHandle board, KrHandle dut, Kr_Capture_Request* request);
// Samples are 32-bit words, unlike the byte buffers of the EEPROM and bulk calls. done is an
// output separate from the return value, so a caller has to look at both.
KR_EXPORT KrBool KrBoardReadCaptureData(KrHandle board, KrHandle dut, uint32_t* samples, KrWord resultSize,
                                        uint32_t* done);
// No capture identifier is passed, so the board and dut pair is all that tells which capture is
// meant.
KR_EXPORT KrBool KrBoardWriteCaptureEnd(KrHandle board, KrHandle dut);
// A double does not fit the 32-bit return word, so the frequency comes back through the pointer
// and should be used only after a return of 1.
KR_EXPORT KrBool KrGetSamplingFrequency(KrHandle board, KrHandle dut, KrWord configIndex, KrDouble* frequency);
// Uses the same record type as KrBoardWriteCaptureStart, so one variable fits both calls.
KR_EXPORT KrBool KrBoardCurrentCaptureConfig(KrHandle board, KrHandle dut, Kr_Capture_Request* request);
KR_EXPORT KrBool KrBoardCaptureSelect(KrWord unused1, KrWord unused2, KrWord unused3);

// EEPROMs and I2C devices.
KR_EXPORT KrBool KrBoardReadCypressEEPROM(KrHandle board, KrWord unused, KrByte* buffer, KrWord length);
// The unused word stands where the DUT EEPROM calls take their dut handle, so the four calls share
// one shape. The buffer is not const even for a write, so a caller with constant data needs a cast
// or a copy.
KR_EXPORT KrBool KrBoardWriteCypressEEPROM(KrHandle board, KrWord unused, KrByte* buffer, KrWord length);
KR_EXPORT KrBool KrBoardReadDUTEEPROM(KrHandle board, KrHandle dut, KrByte* buffer, KrWord length);
KR_EXPORT KrBool KrBoardWriteDUTEEPROM(KrHandle board, KrHandle dut, KrByte* buffer, KrWord length);
// The symbol has a double P, as does its list entry; a lookup under the usual spelling would not
// find it.
KR_EXPORT KrBool KrBoardLoadDUTEEPPROMImage(KrHandle board, KrHandle dut, KrString imageFileName);
KR_EXPORT KrBool KrBoardReadI2CDEVICE(KrHandle board, KrWord deviceAddress, KrWord dataAddress, KrByte* buffer,
                                      KrWord count, KrWord dataWidth);
// The sixth argument is addressWidth here but dataWidth in the read call, which has no address
// width. Both are plain words, so the types give no hint when an argument list is copied from one
// to the other.
KR_EXPORT KrBool KrBoardWriteI2CDEVICE(KrHandle board, KrWord deviceAddress, KrWord dataAddress, KrByte* buffer,
                                       KrWord count, KrWord addressWidth, KrWord dataWidth);

// Register panel.
KR_EXPORT KrBool KrBoardRegisterTabEnum(KrHandle board, KrHandle dut, char** title, KrWord* tabCount,
                                        Kr_Gui_Tab** tabs);
// definitions receives the address of an array of KrControlDefinition. The caller must step
// through it with the packed record size, 76 bytes on 64-bit builds, or the second element is
// misread.
KR_EXPORT KrBool KrBoardRegisterControlEnum(KrHandle board, KrHandle dut, KrWord tabIndex, KrWord* controlCount,
                                            KrControlDefinition** definitions);
// The parameters are those of KrGuiChangeCallback in the same order, so a control change has one
// form in both directions. Type in the definition must match the union member that was filled in.
KR_EXPORT KrBool KrBoardRegisterControlChange(KrHandle board, KrHandle dut, KrWord tabIndex, KrWord controlIndex,
                                              KrControlDefinition* definition);
KR_EXPORT KrBool KrBoardMessageBoxResponse(KrWord unused);

// Register access (debug access).
KR_EXPORT KrBool KrHardwareRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address,
                                KrWord* value);
// Shares its signature with KrHardwareRead, but is a symbol of its own, so a host that binds by
// name needs both to be present.
KR_EXPORT KrBool KrDebugAccessRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address,
                                   KrWord* value);
KR_EXPORT KrBool KrHardwareWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address,
                                 KrWord value);
// The last argument is the value itself, where the read calls take a pointer for it.
KR_EXPORT KrBool KrDebugAccessWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord address,
                                    KrWord value);
// Extends the plain read with a device address and two widths. They are not simply appended:
// address moves from the fourth argument to the sixth, so calls cannot be converted by adding
// words at the end.
KR_EXPORT KrBool KrNewHardwareRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord deviceAddress,
                                   KrWord addressWidth, KrWord address, KrWord dataWidth, KrWord* value);
KR_EXPORT KrBool KrNewHardwareWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord deviceAddress,
                                    KrWord addressWidth, KrWord address, KrWord dataWidth, KrWord value);
// Inserts busIndex after method, which shifts the later arguments by one, so address is now the
// seventh. As C linkage allows no overloads, the longer form needs a new name, and the older
// symbols keep their signatures for hosts that bind them.
KR_EXPORT KrBool KrNewestHardwareRead(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord busIndex,
                                      KrWord deviceAddress, KrWord addressWidth, KrWord address, KrWord dataWidth,
                                      KrWord* value);
KR_EXPORT KrBool KrNewestHardwareWrite(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord busIndex,
                                       KrWord deviceAddress, KrWord addressWidth, KrWord address, KrWord dataWidth,
                                       KrWord value);

// Bulk transfers, command sequences and DAC.
KR_EXPORT KrBool KrBoardBulkRead(KrHandle board, KrWord endpointIndex, KrByte* buffer, KrWord length);
// Addresses an endpoint of the board and takes no dut. The signature equals that of the bulk read,
// so the compiler cannot notice a mix-up of direction.
KR_EXPORT KrBool KrBoardBulkWrite(KrHandle board, KrWord endpointIndex, KrByte* buffer, KrWord length);
// Each buffer is followed directly by its own length, so the sent and received parts may differ in
// size.
KR_EXPORT KrBool KrBoardExecuteCommandSequence(KrHandle board, KrHandle dut, KrByte* tx, KrWord txLength, KrByte* rx,
                                               KrWord rxLength);
// One record type serves the download, start and stop commands. It contains a pointer to the
// sample words, so those are not part of the record itself.
KR_EXPORT KrBool KrDacExecCommand(KrHandle board, KrHandle dut, Kr_Dac_Cmd command, Kr_Dac_Cmd_Data* data);

// Every export by name, in the order above: X(name) once for each. The host's
// binding table and the export test are both generated from this list, so
// neither can miss a function.
#define KR_API_FUNCTIONS(X)                                                                                            \
  X(KrDebugModuleModify)                                                                                               \
  X(KrDebugModuleModifyAll)                                                                                            \
  X(KrDebugModuleSetOutputFilename)                                                                                    \
  X(KrChangeImageDirectory)                                                                                            \
  X(KrEnableSimulator)                                                                                                 \
  X(KrAllowUnnamedDUTs)                                                                                                \
  X(KrSetSimulatorScript)                                                                                              \
  X(KrBoardConfigureGuiChangeCallback)                                                                                 \
  X(KrBoardConfigureDllEventCallback)                                                                                  \
  X(KrBoardInstallDllDataCallback)                                                                                     \
  X(KrEnableCallbacks)                                                                                                 \
  X(KrBoardEnum)                                                                                                       \
  X(KrBoardOpen)                                                                                                       \
  X(KrBoardDUTEnum)                                                                                                    \
  X(KrBoardClose)                                                                                                      \
  X(KrBoardReset)                                                                                                      \
  X(KrBoardResetAll)                                                                                                   \
  X(KrBoardCheckFirmwareActive)                                                                                        \
  X(KrBoardReadLastError)                                                                                              \
  X(KrShutdown)                                                                                                        \
  X(KrBoardLoadFPGA)                                                                                                   \
  X(KrBoardReadDUTInfo)                                                                                                \
  X(KrGetScriptVerions)                                                                                                \
  X(KrGetDutEepromType)                                                                                                \
  X(KrGetSupportedDuts)                                                                                                \
  X(KrSetDut)                                                                                                          \
  X(KrBoardWriteCaptureStart)                                                                                          \
  X(KrBoardReadCaptureData)                                                                                            \
  X(KrBoardWriteCaptureEnd)                                                                                            \
  X(KrGetSamplingFrequency)                                                                                            \
  X(KrBoardCurrentCaptureConfig)                                                                                       \
  X(KrBoardCaptureSelect)                                                                                              \
  X(KrBoardReadCypressEEPROM)                                                                                          \
  X(KrBoardWriteCypressEEPROM)                                                                                         \
  X(KrBoardReadDUTEEPROM)                                                                                              \
  X(KrBoardWriteDUTEEPROM)                                                                                             \
  X(KrBoardLoadDUTEEPPROMImage)                                                                                        \
  X(KrBoardReadI2CDEVICE)                                                                                              \
  X(KrBoardWriteI2CDEVICE)                                                                                             \
  X(KrBoardRegisterTabEnum)                                                                                            \
  X(KrBoardRegisterControlEnum)                                                                                        \
  X(KrBoardRegisterControlChange)                                                                                      \
  X(KrBoardMessageBoxResponse)                                                                                         \
  X(KrHardwareRead)                                                                                                    \
  X(KrDebugAccessRead)                                                                                                 \
  X(KrHardwareWrite)                                                                                                   \
  X(KrDebugAccessWrite)                                                                                                \
  X(KrNewHardwareRead)                                                                                                 \
  X(KrNewHardwareWrite)                                                                                                \
  X(KrNewestHardwareRead)                                                                                              \
  X(KrNewestHardwareWrite)                                                                                             \
  X(KrBoardBulkRead)                                                                                                   \
  X(KrBoardBulkWrite)                                                                                                  \
  X(KrBoardExecuteCommandSequence)                                                                                     \
  X(KrDacExecCommand)

#endif
