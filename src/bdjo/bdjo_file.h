#pragma once
// Reading BD-J object files. There is no writer: the files are shown, never changed.
#include <string>
#include <string_view>

#include "bdjo/bdjo_model.h"
#include "core/error.h"
#include "core/field_span.h"

namespace navelo {

class FieldReader;

// Reads a whole BD-J object. Every failure is an Error naming the file, the
// byte offset and the structure: a wrong type indicator or version ("Invalid
// format: 00000.bdjo"), a start address, length or count that reaches beyond
// the file, an absurd number of applications, and names or parameters that
// overrun the length of their area. Nothing is sized by a count before the
// file is known to hold what the count announces.
Expected<TBDJO> readBdjo(FieldReader& in);
// The same, noting where each block, cache entry, accessible PlayList and
// application lies.
Expected<TBDJO> readBdjoWithSpans(FieldReader& in, FieldSpans& spans);

// ---- Log texts (name: the file name without extension) ----
std::string readingBdjoMessage(std::string_view name);  // "Reading [bl]00000.bdjo[/bl]"
std::string invalidBdjoMessage(std::string_view name);  // "Invalid format: 00000.bdjo"

}  // namespace navelo
