// Environment variables of the process.
#pragma once

#include <string>

namespace os {

// False when the variable is not set; an empty value counts as set.
bool GetEnv(const std::string& name, std::string& value);
bool SetEnv(const std::string& name, const std::string& value);
bool UnsetEnv(const std::string& name);

}  // namespace os
