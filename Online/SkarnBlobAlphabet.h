#pragma once

// The 64 characters of a request blob, as ranges of character codes: each pair is the
// first and the last character of a range, and values run through the ranges in order
// (0..25 'A'-'Z', 26..51 'a'-'z', 52..61 '0'-'9', 62 '-', 63 '_'). None of them needs URL
// escaping. The web services read requests with the same table: the test server takes
// it from this line, so keep it a single string literal.
#define SKN_BLOB_ALPHABET_RANGES "AZaz09--__"
