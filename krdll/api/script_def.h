// Script definitions: the result of every script entry and script-callable
// function, the capture stages, and the records by which a script's sequence
// builders and hardware requests reach the board. Natural alignment.
#ifndef _SCRIPT_DEF_H_
#define _SCRIPT_DEF_H_

#include "krdll_defs.h"

// Carries a script's work to the board and the outcome back. Builders fill a Sequence_Request and
// readers walk the matching Sequence_Response. A hardware request travels as a Request_Message,
// whose id selects the payload, through one Request_Handler callback that answers with an
// Interface_Ret and a Request_Response. The layouts are pinned at the end because the library and
// separately built script modules exchange these records by pointer.
enum Interface_Ret {
  INTERFACE_RET_OK = 0,
  INTERFACE_RET_SKIP_DATA_HANDSHAKE = 1,
  INTERFACE_RET_ERROR = 2,
  INTERFACE_RET_ERROR_BUFFER_TOO_SMALL = 3,
  INTERFACE_RET_ERROR_BITWIDTH_INVALID = 4,
  INTERFACE_RET_ERROR_NOT_SUPPORTED = 5,
  INTERFACE_RET_ERROR_INTERNAL = 6,
  INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET = 7,
  INTERFACE_RET_ERROR_FATAL = 8
};

enum Script_Device_Type { SCRIPT_DEVICE_ADC = 0, SCRIPT_DEVICE_DAC = 1 };

enum Script_Capture_Stage {
  SCRIPT_CHANGE_CAPTURE_CONFIG = 0,
  SCRIPT_CAPTURE_STAGE_FPGA_INIT = 1,
  SCRIPT_CAPTURE_STAGE_INIT = 2,
  SCRIPT_CAPTURE_STAGE_START = 3,
  SCRIPT_CAPTURE_STAGE_REQUEST_SEND_DATA = 4,
  SCRIPT_CAPTURE_STAGE_DATA = 5,
  SCRIPT_CAPTURE_STAGE_DATA_COMPLETE = 6,
  SCRIPT_CAPTURE_STAGE_UNKNOWN = 7
};

// There are nine ids but seven payload members, because both I2C requests travel in exec_cmd_seq.
// A new id needs either its own union member or such a sharing rule.
enum Request_Id {
  REQUEST_EXEC_CMD_SEQ = 0,
  REQUEST_BULK_USB_TX = 1,
  REQUEST_BULK_USB_RX = 2,
  REQUEST_GET_CLOCK_COUNTS = 3,
  REQUEST_RESET = 4,
  REQUEST_PROPAGATE_EVENT = 5,
  REQUEST_PROPAGATE_GUI_CHANGED = 6,
  REQUEST_READ_I2C = 7,
  REQUEST_WRITE_I2C = 8
};

// A script's own sequence buffers, filled by the sequence builders.
struct Sequence_Request {
  uint8_t* tx_buf;
  KrWord tx_buf_size;
  // Bytes of tx_buf filled so far, and so the offset where the next item is appended; an item that
  // does not fit leaves it unchanged.
  KrWord tx_used;
  // Sum of the reply bytes the queued items will produce. The response's rx_buf_size must be at
  // least this large, or executing the sequence is refused.
  KrWord rx_required;
  KrWord num_cmds;
};

struct Sequence_Response {
  uint8_t* rx_buf;
  KrWord rx_buf_size;
  // Read cursor, not a received length: each reader starts here and advances it by its item's
  // reply size, so readers must run in the order the items were added.
  KrWord rx_used;
};

// Request payloads, one per request kind.
struct Request_Payload_Exec_Cmd_Seq {
  KrHandle handle_board;
  KrHandle handle_dut;
  KrWord tx_len;
  const KrStreamElement* tx_data;
  KrWord rx_len;
  KrStream rx_data;
};

struct Request_Payload_Bulk_Usb_Tx {
  KrHandle handle_board;
  KrHandle handle_dut;
  KrWord endpoint;
  KrWord tx_len;
  const KrStreamElement* tx_data;
};

struct Request_Payload_Bulk_Usb_Rx {
  KrHandle handle_board;
  KrHandle handle_dut;
  KrWord endpoint;
  KrWord rx_len;
  KrStream rx_data;
};

// The two handles are the whole question; the count comes back in Request_Response.
struct Request_Payload_Get_Clock_Counts {
  KrHandle handle_board;
  KrHandle handle_dut;
};

struct Request_Payload_Reset {
  KrHandle handle_board;
  KrHandle handle_dut;
};

struct Request_Payload_Propagate_Event {
  KrHandle handle_board;
  KrHandle handle_dut;
  const Kr_Dll_Event_Param* param;
};

struct Request_Payload_Propagate_Gui_Changed {
  KrHandle handle_board;
  KrHandle handle_dut;
  KrWord tab_index;
  KrWord control_index;
  const KrControlDefinition* control_def;
};

union Request_Payload {
  Request_Payload_Exec_Cmd_Seq exec_cmd_seq;
  Request_Payload_Bulk_Usb_Tx bulk_usb_tx;
  Request_Payload_Bulk_Usb_Rx bulk_usb_rx;
  Request_Payload_Get_Clock_Counts get_clock_counts;
  Request_Payload_Reset reset;
  Request_Payload_Propagate_Event propagate_event;
  Request_Payload_Propagate_Gui_Changed propagate_gui_changed;
};

// id says which member of data is valid (the I2C requests use exec_cmd_seq).
struct Request_Message {
  Request_Id id;
  Request_Payload data;
};

struct Request_Response {
  bool response;
  KrDouble fpga_clock_counts;
};

// Opaque context, registered together with the handler and handed back as its first argument.
typedef void* Request_Handler_Data;
typedef Interface_Ret (*Request_Handler)(Request_Handler_Data, Request_Message*, Request_Response*);

static_assert(sizeof(Interface_Ret) == 4 && sizeof(Script_Device_Type) == 4 && sizeof(Script_Capture_Stage) == 4 &&
                  sizeof(Request_Id) == 4,
              "enumerations must be 32 bits wide");

#if defined(__LP64__)
static_assert(sizeof(Sequence_Request) == 24);
static_assert(sizeof(Sequence_Response) == 16);
static_assert(sizeof(Request_Payload_Exec_Cmd_Seq) == 40);
// Three 4-byte fields end at 12, and 4 bytes of padding align the pointer to 16.
static_assert(offsetof(Request_Payload_Exec_Cmd_Seq, tx_data) == 16);
static_assert(offsetof(Request_Payload_Exec_Cmd_Seq, rx_data) == 32);
static_assert(sizeof(Request_Payload_Bulk_Usb_Tx) == 24);
static_assert(sizeof(Request_Payload_Bulk_Usb_Rx) == 24);
static_assert(sizeof(Request_Payload_Get_Clock_Counts) == 8);
static_assert(sizeof(Request_Payload_Reset) == 8);
static_assert(sizeof(Request_Payload_Propagate_Event) == 16);
static_assert(sizeof(Request_Payload_Propagate_Gui_Changed) == 24);
// The union is as large as its biggest member, exec_cmd_seq. With the 4-byte id and 4 bytes of
// padding before it, a message takes 8 + 40 = 48 bytes.
static_assert(sizeof(Request_Payload) == 40);
static_assert(sizeof(Request_Message) == 48);
static_assert(offsetof(Request_Message, data) == 8);
static_assert(sizeof(Request_Response) == 16);
static_assert(offsetof(Request_Response, fpga_clock_counts) == 8);
#endif

#endif
