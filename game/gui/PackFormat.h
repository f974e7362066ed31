#pragma once

// Texts of the string pack used as formats. A pack text is data: it may hold any number of
// '%' sequences, so it is never handed to a varargs formatter. These expand exactly the
// caller's one argument at the first conversion of the expected kind ("%S" or "%s" for a
// text, "%d" for a number); "%%" gives '%' and every other sequence is copied as it stands.
// The output is cut to outSize units and always terminated (outSize >= 1); returns the
// units written without the terminator. A null format or argument counts as empty.
int FormatPackText(unsigned short* out, int outSize, unsigned short const* format, unsigned short const* arg);
int FormatPackNumber(unsigned short* out, int outSize, unsigned short const* format, int value);
