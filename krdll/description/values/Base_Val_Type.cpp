/*
 * Keeps the text and the change callback that the typed values have in common.
 */
#include "krdll/description/values/Base_Val_Type.h"

void Base_Val_Type::set_text(const std::string& text) { text_ = text; }

void Base_Val_Type::set_change_callback(Change_Callback callback, void* user_data) {
  change_callback_ = callback;
  user_data_ = user_data;
}

// Does nothing when no callback was set.
void Base_Val_Type::notify_change() const {
  if (change_callback_)
    change_callback_(user_data_);
}
