// Data exchange between a dialog's values and its controls, with validation when saving.
#pragma once

#include "resources/messages.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace win {

class Dialog;

// One run of a dialog's DoDataExchange. Towards the controls (`saving` false) every value is
// shown; from them every value is read and checked in turn, and the first refusal tells the
// user, puts the focus on its control and ends the run: later exchanges then do nothing.
class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}

  bool saving() const { return saving_; }
  bool failed() const { return failed_; }

  // An edit control's text.
  void Text(int control_id, std::string& value);
  // The same as UTF-16, for a text in any script.
  void Text(int control_id, std::u16string& value);
  // An edit control's text as a decimal integer.
  void Integer(int control_id, std::int32_t& value);
  // When saving, `value` must lie in [minimum, maximum]; nothing happens towards the controls.
  void IntegerRange(int control_id, std::int32_t value, std::int32_t minimum, std::int32_t maximum);
  // When saving and `refused` holds, the control's value is refused with the message
  // `message_id`, as a bad number is.
  void RefuseIf(bool refused, int control_id, unsigned message_id);
  // A check box: 0 clear, 1 checked, 2 indeterminate.
  void Check(int control_id, int& value);
  // A drop-down list's selected index, -1 for none.
  void ListIndex(int control_id, int& index);
  // Which of `count` radio buttons, with the ids from `first_control_id` on, is checked: its
  // place among them, -1 for none.
  void Radio(int first_control_id, int count, int& index);

  // Refuses what a control holds, for a dialog's own check when saving: the user is told
  // `message_id`, the control takes the focus, and the later exchanges do nothing.
  void Refuse(int control_id, unsigned message_id);

 private:
  HWND Control(int control_id) const;
  void Refuse(int control_id, const std::string& text, unsigned prompt_id);

  Dialog& dialog_;
  bool saving_;
  bool failed_ = false;
};

// Reads a decimal integer, with blanks around it allowed; false for anything else, or for a
// number outside 32 bits.
bool ParseInteger(const std::string& text, std::int32_t& value);

}  // namespace win
