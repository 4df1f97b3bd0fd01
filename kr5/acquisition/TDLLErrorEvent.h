#pragma once

#include "kr5/acquisition/TFormMessageTarget.h"

#include <QEvent>
#include <QString>

// WM_USER_DLL_ERROR: the board whose call failed and the failed call's name,
// posted to the message target.
class TDLLErrorEvent : public QEvent {
public:
  TDLLErrorEvent(int board, const QString& call) : QEvent(WM_USER_DLL_ERROR), Board(board), Call(call) {}
  const int Board;
  const QString Call;
};
