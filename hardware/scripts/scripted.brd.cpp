// The simulated capture board driven by a device script. The board side
// needs nothing of the script but its object; the script keeps the board's
// identity for its DUT.
#include "script_api.h"

struct Scripted_Board {
  Cypress_Eeprom identity;
  bool initialized;
};

void* scripted_create() {
  const Cypress_Eeprom* identity = nullptr;
  script_get_params_board_create(&identity);
  Scripted_Board* board = new Scripted_Board{};
  if (identity)
    board->identity = *identity;
  return board;
}

Interface_Ret scripted_destroy(void* object) {
  delete static_cast<Scripted_Board*>(object);
  return INTERFACE_RET_OK;
}

Interface_Ret scripted_execute_board_initialization(void* object) {
  Scripted_Board* board = static_cast<Scripted_Board*>(object);
  if (!board)
    return INTERFACE_RET_ERROR;
  board->initialized = true;
  return INTERFACE_RET_OK;
}
