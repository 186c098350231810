// The data exchange of dialogs and its validation messages.
#include "platform/ui/exchange.h"

#include <cctype>
#include <cstdint>

#include "platform/msgbox.h"
#include "platform/strings.h"
#include "platform/ui/dialog.h"
#include "platform/ui/widetext.h"
#include "resources/messages.h"

namespace win {
namespace {

// Moves values between a dialog's controls and the caller's variables, in the direction saving_
// gives, and checks what the user entered. An exchange is a run of calls on one object: the first
// refusal sets failed_, shows a message and puts the focus on the control, and the later calls
// then return at once, so the user gets one message at a time. IntegerRange tests a value already
// read, so it belongs after the Integer call for the same control.
std::string WindowText(HWND control) {
  const int length = ::GetWindowTextLengthA(control);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = ::GetWindowTextA(control, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Each mark is replaced once, %1 before %2: "%1 to %2" with "1" and "99" becomes "1 to 99".
std::string FillTemplate(std::string text, const std::string& first, const std::string& second) {
  for (const auto& [mark, value] : {std::pair{"%1", first}, std::pair{"%2", second}}) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 2, value);
  }
  return text;
}

}  // namespace

// Takes blanks, one optional sign, at least one digit and blanks again: " -12 " gives -12, while
// "", "+" and "1 2" fail. On failure `value` is left as it was.
bool ParseInteger(const std::string& text, std::int32_t& value) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t first_digit = at;
  std::int64_t number = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    number = number * 10 + (text[at] - '0');
    // The limit is one above INT32_MAX so that 2147483648 can still become INT32_MIN after a minus
    // sign. Testing at every digit also keeps a long row of digits from overflowing the 64-bit
    // number.
    if (number > std::int64_t{INT32_MAX} + 1) return false;
  }
  if (at == first_digit) return false;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at != text.size()) return false;
  if (negative) number = -number;
  // Refuses 2147483648 without a minus sign, which the loop let through.
  if (number > INT32_MAX || number < INT32_MIN) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

HWND DataExchange::Control(int control_id) const {
  return ::GetDlgItem(dialog_.hwnd(), control_id);
}

void DataExchange::Refuse(int control_id, const std::string& text, unsigned prompt_id) {
  failed_ = true;
  ShowMessageBox(text, kBoxOk | kBoxIconExclamation, prompt_id);
  // Without such a control the message alone is shown; otherwise its whole text is selected, so
  // that typing replaces it.
  HWND control = Control(control_id);
  if (control == nullptr) return;
  ::SetFocus(control);
  ::SendMessageA(control, EM_SETSEL, 0, -1);
}

void DataExchange::Text(int control_id, std::string& value) {
  if (failed_) return;
  if (saving_)
    value = WindowText(Control(control_id));
  else
    ::SetWindowTextA(Control(control_id), value.c_str());
}

void DataExchange::Text(int control_id, std::u16string& value) {
  if (failed_) return;
  if (saving_)
    value = WideWindowText(Control(control_id));
  else
    ::SetWindowTextW(Control(control_id), WideChars(value));
}

void DataExchange::Refuse(int control_id, unsigned message_id) {
  if (failed_) return;
  Refuse(control_id, LoadStringResource(message_id), message_id);
}

void DataExchange::Integer(int control_id, std::int32_t& value) {
  if (failed_) return;
  if (!saving_) {
    ::SetWindowTextA(Control(control_id), std::to_string(value).c_str());
    return;
  }
  // Read into a local, so refused text leaves the caller's value unchanged.
  std::int32_t read = 0;
  if (!ParseInteger(WindowText(Control(control_id)), read)) {
    Refuse(control_id, LoadStringResource(MSG_ENTER_INTEGER), MSG_ENTER_INTEGER);
    return;
  }
  value = read;
}

void DataExchange::IntegerRange(int control_id, std::int32_t value, std::int32_t minimum,
                                std::int32_t maximum) {
  // Both bounds are allowed values. Nothing is checked on the way to the controls, so an
  // out-of-range value is still displayed.
  if (failed_ || !saving_ || (value >= minimum && value <= maximum)) return;
  const std::string text = FillTemplate(LoadStringResource(MSG_ENTER_INTEGER_RANGE),
                                        std::to_string(minimum), std::to_string(maximum));
  Refuse(control_id, text, MSG_ENTER_INTEGER_RANGE);
}

void DataExchange::RefuseIf(bool refused, int control_id, unsigned message_id) {
  if (failed_ || !saving_ || !refused) return;
  Refuse(control_id, LoadStringResource(message_id), message_id);
}

// An int rather than a bool, so the third state of a three-state box survives the round trip.
void DataExchange::Check(int control_id, int& value) {
  if (failed_) return;
  HWND control = Control(control_id);
  if (saving_)
    value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DataExchange::ListIndex(int control_id, int& index) {
  if (failed_) return;
  HWND control = Control(control_id);
  // These are combo box messages; an index of -1 stands for no selection in both directions.
  if (saving_)
    index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DataExchange::Radio(int first_control_id, int count, int& index) {
  if (failed_) return;
  if (saving_) {
    // The buttons need consecutive ids, and the index counts from 0: with first id 100 and count
    // 3, a checked 102 gives 2. It stays -1 when none is checked.
    index = -1;
    for (int i = 0; i < count && index < 0; ++i)
      if (::SendMessageA(Control(first_control_id + i), BM_GETCHECK, 0, 0) == BST_CHECKED)
        index = i;
    return;
  }
  // Every button is set, not just the chosen one, so an earlier choice is cleared; an index of -1
  // clears them all.
  for (int i = 0; i < count; ++i)
    ::SendMessageA(Control(first_control_id + i), BM_SETCHECK, i == index ? BST_CHECKED : 0, 0);
}

}  // namespace win
