// Reports of broken rules (assertions) and of failed operations, worded from the message table.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/os/error.h"
#include "resources/messages.h"

// Fills "%1" to "%9" of `message_template` with `values`: a digit beyond the values given
// becomes "?", a null value becomes nothing. A template is cut at 255 characters first.
std::string QrSubstitute(const std::string& message_template,
                         std::initializer_list<const char*> values);

// Reports a broken rule: logs it, then asks Abort, Retry or Ignore. Returns unless the user
// aborts, which ends the process at once with exit status 3.
void QrAssertFailed(unsigned kind_id, const char* expression, const char* file, int line);

// Reports a failed operation: `code` is the system's error code or 0, `resource_string_id`
// the template, `argument` the name the operation concerned (or null).
void QrReportError(os::ErrorCode code, unsigned resource_string_id, const char* argument = nullptr);
void QrReportError(os::ErrorCode code, unsigned resource_string_id, const std::string& argument);
// The same for a template that names several things: they fill "%2", "%3", ... after the
// system's text, or "%1", "%2", ... when `code` is 0.
void QrReportErrorNaming(os::ErrorCode code, unsigned resource_string_id,
                         std::initializer_list<std::string> arguments);

// What Retry in an assertion box opens: the feedback dialog, once the window layer sets it.
using QrAssertRetryHook = void (*)();
QrAssertRetryHook QrSetAssertRetryHook(QrAssertRetryHook hook);

#define QR_CHECK_(kind_id, condition) \
  ((condition) ? static_cast<void>(0) : QrAssertFailed((kind_id), #condition, __FILE__, __LINE__))

#define QR_ASSERT(condition) QR_CHECK_(MSG_ASSERTION, condition)
#define QR_PRECONDITION(condition) QR_CHECK_(MSG_PRECONDITION, condition)
#define QR_POSTCONDITION(condition) QR_CHECK_(MSG_POSTCONDITION, condition)
#define QR_INVARIANT(condition) QR_CHECK_(MSG_INVARIANT, condition)
