// Operating-system error codes and the system's text for them.
#pragma once

#include <cstdint>
#include <string>

namespace os {

// An error code as the system reports it (GetLastError on Win32, errno on POSIX).
using ErrorCode = std::uint32_t;

// What a file error carries when the system gave no code.
constexpr ErrorCode kNoErrorCode = 0xFFFFFFFFu;

// The system's code for a request that found no memory.
ErrorCode OutOfMemoryCode();

ErrorCode LastError();
void SetLastError(ErrorCode code);

// The system's text for `code`, as the system delivers it. Returns false when the system has
// none; `lookup_error` then holds the error that the lookup itself reported. `us_english`
// asks for US English text where the system offers a choice of language.
bool SystemErrorText(ErrorCode code, bool us_english, std::string& text, ErrorCode& lookup_error);

}  // namespace os
