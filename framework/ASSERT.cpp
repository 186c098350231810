// The assertion report and the error report.
#include "framework/ASSERT.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/QRLOG.h"
#include "framework/SYSINFO.h"
#include "platform/msgbox.h"
#include "platform/strings.h"
#include "resources/messages.h"

namespace {

// Words assertion and error reports from templates, logs them and shows them in message boxes.
// Both kinds fill their template through SubstituteValues; for errors, ErrorText gathers the
// values first and ShowErrorReport logs and displays the result. An error box that returns no
// answer is itself reported as an assertion, while an assertion box without an answer is only
// logged, so the chain ends there. The shared state is retry_hook, null until QrSetAssertRetryHook
// sets it and called by QrAssertFailed on Retry.
QrAssertRetryHook retry_hook = nullptr;

std::string SystemTextFor(os::ErrorCode code) {
  std::string text;
  os::ErrorCode lookup_error = 0;
  if (os::SystemErrorText(code, runningUnderWin32s, text, lookup_error)) return text;
  char fallback[128];
  std::snprintf(fallback, sizeof fallback,
                "Could not retrieve error message %d.\nFormatMessage error is %d.",
                static_cast<int>(code), static_cast<int>(lookup_error));
  return fallback;
}

// Scans the template once, so a "%1" inside a substituted value is not expanded again. With two
// values, "%1-%3%" gives the first value and then "-?%": position 2 is out of range, and the last
// "%" has no digit after it.
std::string SubstituteValues(const std::string& message_template, const char* const* values,
                             std::size_t count) {
  const std::string text = message_template.substr(0, 255);
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] != '%' || next < '1' || next > '9') {
      result += text[i];
      continue;
    }
    const std::size_t position = static_cast<std::size_t>(next - '1');
    if (position >= count) {
      result += '?';
    } else if (const char* value = values[position]; value != nullptr) {
      result += value;
    }
    ++i;
  }
  return result;
}

std::string ErrorText(os::ErrorCode code, unsigned resource_string_id,
                      std::initializer_list<std::string> arguments) {
  const std::string message_template = win::LoadStringResource(resource_string_id);
  std::string system_text;
  std::vector<const char*> values;
  // A nonzero code gives "%1" to the system's text and moves the arguments to "%2" onward.
  // `system_text` lives outside this block because `values` keeps a pointer into it until the
  // substitution.
  if (code != 0) {
    system_text = SystemTextFor(code);
    values.push_back(system_text.c_str());
  }
  for (const std::string& argument : arguments) values.push_back(argument.c_str());
  // With nothing to fill in, the template comes back whole: placeholders stay as written and the
  // 255-character cut does not apply.
  if (values.empty()) return message_template;
  return SubstituteValues(message_template, values.data(), values.size());
}

void ShowErrorReport(const std::string& text, unsigned resource_string_id) {
  AddMessage(text);
  const int answer = win::ShowMessageBox(
      text, win::kBoxOk | win::kBoxIconExclamation | win::kBoxApplicationModal, resource_string_id);
  if (answer == win::kAnswerNone)
    QrAssertFailed(MSG_ASSERTION,
                   "AfxMessageBox(message, 0x00000000L | 0x00000030L, resource_string_id)",
                   __FILE__, __LINE__);
}

}  // namespace

std::string QrSubstitute(const std::string& message_template,
                         std::initializer_list<const char*> values) {
  return SubstituteValues(message_template, values.begin(), values.size());
}

QrAssertRetryHook QrSetAssertRetryHook(QrAssertRetryHook hook) {
  const QrAssertRetryHook previous = retry_hook;
  retry_hook = hook;
  return previous;
}

void QrAssertFailed(unsigned kind_id, const char* expression, const char* file, int line) {
  // The line number is appended after substitution, so the template's cut cannot remove it.
  const std::string text =
      QrSubstitute(win::LoadStringResource(kind_id), {expression, file}) + std::to_string(line);
  AddMessage(text);

  const std::string shown = text + win::LoadStringResource(MSG_RETRY_PROMPT);
  const int answer = win::ShowMessageBox(
      shown,
      win::kBoxAbortRetryIgnore | win::kBoxIconStop | win::kBoxDefaultButton2 | win::kBoxTaskModal,
      kind_id);
  switch (answer) {
    // _Exit runs no destructors or atexit handlers, so the report has to be logged before the box
    // opens.
    case win::kAnswerAbort: std::_Exit(3);
    case win::kAnswerRetry:
      if (retry_hook != nullptr) retry_hook();
      return;
    case win::kAnswerIgnore: return;
    case win::kAnswerNone: AddMessage("Not enough memory to display assertion message"); return;
    default: AddMessage("AfxMessageBox returned invalid value " + std::to_string(answer)); return;
  }
}

void QrReportError(os::ErrorCode code, unsigned resource_string_id, const char* argument) {
  // A std::string must not be built from a null pointer, so null becomes an empty list; with a
  // nonzero code, "%2" then shows as "?".
  if (argument == nullptr)
    ShowErrorReport(ErrorText(code, resource_string_id, {}), resource_string_id);
  else
    ShowErrorReport(ErrorText(code, resource_string_id, {argument}), resource_string_id);
}

void QrReportError(os::ErrorCode code, unsigned resource_string_id, const std::string& argument) {
  ShowErrorReport(ErrorText(code, resource_string_id, {argument}), resource_string_id);
}

void QrReportErrorNaming(os::ErrorCode code, unsigned resource_string_id,
                         std::initializer_list<std::string> arguments) {
  ShowErrorReport(ErrorText(code, resource_string_id, arguments), resource_string_id);
}
