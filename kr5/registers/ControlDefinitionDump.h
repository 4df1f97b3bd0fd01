#pragma once

#include "krdll/api/krdll_defs.h"

#include <QString>

class TMyCodeSiteObject;

// Which module writes a control-definition dump: the register window sends
// the kind lines as ordinary messages, the board manager with its message
// type 30 (all but the check box's header line).
enum class DumpMessageType { RegisterWindow, BoardManager };

// Writes one register-panel control definition to logger: the title, the
// record's raw bytes, and one labelled line per field of its control kind
// (an unknown kind gives an error line instead). skipItems leaves out the
// per-item lines of a combo box. Reads the record only; a null logger
// writes nothing.
void DumpControlDefinition(TMyCodeSiteObject* logger, const KrControlDefinition& definition, const QString& title,
                           bool skipItems, DumpMessageType type);
