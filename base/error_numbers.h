#pragma once
// The number of a system error as the program shows it: Linux's numbering (ENOENT is 2), which
// DOS shares for its first codes, wherever the C library numbers its errors otherwise (the web
// build's C library follows WASI, where ENOENT is 44).

namespace trenazher::base {

int shownErrorNumber(int errnoValue);

}  // namespace trenazher::base
