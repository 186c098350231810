// The newsgroup that the next step of the daily round opens.
#pragma once

#include <vector>

// The first line after `current` whose newsgroup is not viewed yet, going round past the end
// to the first line; `current` is -1 when no line is the current one. -1 when every newsgroup
// has been viewed.
int QrNextUnviewedLine(const std::vector<bool>& viewed, int current);
